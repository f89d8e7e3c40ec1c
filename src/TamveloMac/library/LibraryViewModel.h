#pragma once
// The library state of one main window, the entry the views reach through `Library.viewModel`.
// It is made of one object per area, each holding its own state and operations; views and
// callers bind to the area they show:
//   lists             LibraryLists: the lists, selection, folder navigation, search and loading
//   detail            PresentationDetail: the selected presentation's slides, links and scripts
//   folderManagement  LibraryFolders: folder changes and the folder sheets
//   scriptManagement  LibraryScripts: script changes and the script editor's sheet
//   webDecks          LibraryWebDecks: saved web decks and the detail's links
//
// Every operation asks the backend first and changes the lists only after it answered, in
// place and by id. Operations never throw: a failure is logged ("Failed to ...") and, for most,
// kept in the lists' `error`. GUI thread only.
#include "TamveloMac/library/deckpage/PresentationDetail.h"
#include "TamveloMac/library/folders/LibraryFolders.h"
#include "TamveloMac/library/lists/LibraryLists.h"
#include "TamveloMac/library/speeches/LibraryScripts.h"
#include "TamveloMac/library/webdecks/LibraryWebDecks.h"

namespace tamvelo {

class LibraryViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tamvelo::LibraryLists* lists READ listsArea CONSTANT)
    Q_PROPERTY(tamvelo::PresentationDetail* detail READ detailArea CONSTANT)
    Q_PROPERTY(tamvelo::LibraryFolders* folderManagement READ folderManagementArea CONSTANT)
    Q_PROPERTY(tamvelo::LibraryScripts* scriptManagement READ scriptManagementArea CONSTANT)
    Q_PROPERTY(tamvelo::LibraryWebDecks* webDecks READ webDecksArea CONSTANT)

public:
    LibraryViewModel(LibraryRepositories repositories, LibraryCache& cache, QObject* parent = nullptr);
    ~LibraryViewModel() override;

    LibraryLists& lists() const { return *m_lists; }
    PresentationDetail& detail() const { return *m_detail; }
    LibraryFolders& folderManagement() const { return *m_folders; }
    LibraryScripts& scriptManagement() const { return *m_scripts; }
    LibraryWebDecks& webDecks() const { return *m_webDecks; }

    // Empties every area; running loads publish nothing.
    void resetLibrary();

    LibraryLists* listsArea() const { return m_lists; }
    PresentationDetail* detailArea() const { return m_detail; }
    LibraryFolders* folderManagementArea() const { return m_folders; }
    LibraryScripts* scriptManagementArea() const { return m_scripts; }
    LibraryWebDecks* webDecksArea() const { return m_webDecks; }

private:
    LibraryLists* m_lists;
    PresentationDetail* m_detail;
    LibraryWebDecks* m_webDecks;
    LibraryFolders* m_folders;
    LibraryScripts* m_scripts;
};

}  // namespace tamvelo
