#pragma once
// Turns the library's presentation-folder requests into the main window's new-folder sheet,
// rename sheet and delete confirmation (MacPresentationFolderManagementModifier.qml binds to
// the view model's request fields and calls these), and runs the deletion chosen there.
// GUI thread.
#include "Platform/Lifetime.h"
#include "TamveloData/FolderDTO.h"
#include "TamveloMac/mainwindow/MainNavigationSection.h"

#include <QObject>
#include <optional>

namespace tamvelo {

class MacMainView;
class LibraryViewModel;

class MacPresentationFolderManagementModifier : public QObject {
    Q_OBJECT
public:
    // The parent of a new folder: the request's own parent; else in the browser section the
    // open web-link folder; else the open presentation folder; absent: the top level.
    static std::optional<QUuid> parentFolderFor(const std::optional<QUuid>& requestedParent, MainNavigationSection section,
                                                const std::optional<FolderDTO>& currentWebLinksFolder,
                                                const std::optional<FolderDTO>& currentPresentationFolder);
    // The delete confirmation's message for `folder`: the presentations its deletion concerns.
    static QString deleteMessageFor(const LibraryViewModel& library, const FolderDTO& folder);

    explicit MacPresentationFolderManagementModifier(MacMainView& window, QObject* parent = nullptr);

    // For the sheets and the dialog, on the window's library view model.
    Q_INVOKABLE QString newFolderParentId() const;  // upper-case id text, empty for the top level
    Q_INVOKABLE void newFolderSheetDismissed();
    // Each ends with folderSaved once the library answered, whether or not it succeeded.
    Q_INVOKABLE void createFolder(const QString& name, const QString& icon);
    Q_INVOKABLE void renameFolder(const QString& name, const QString& icon);
    Q_INVOKABLE QString deleteTitle() const;
    Q_INVOKABLE QString deleteMessage() const;
    // "moveToRoot" or "deletePresentations"; the dialog closes at once, the deletion runs on.
    Q_INVOKABLE void confirmDelete(const QString& mode);
    Q_INVOKABLE void cancelDelete();

signals:
    // A create or rename asked for by a sheet is over: the sheet closes.
    void folderSaved();

private:
    LibraryViewModel* library() const;

    MacMainView& m_window;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
