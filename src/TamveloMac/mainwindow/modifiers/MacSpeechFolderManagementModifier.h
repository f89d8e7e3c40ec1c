#pragma once
// Turns the library's speech-folder requests into the main window's new-folder sheet, rename
// sheet and delete confirmation (MacSpeechFolderManagementModifier.qml), and runs the deletion
// chosen there. A new speech folder goes into the open speech folder; the section plays no part.
// GUI thread.
#include "Platform/Lifetime.h"
#include "TamveloData/FolderDTO.h"

#include <QObject>

namespace tamvelo {

class MacMainView;
class LibraryViewModel;

class MacSpeechFolderManagementModifier : public QObject {
    Q_OBJECT
public:
    // The delete confirmation's message for `folder`: the speeches its deletion concerns.
    static QString deleteMessageFor(const LibraryViewModel& library, const FolderDTO& folder);

    explicit MacSpeechFolderManagementModifier(MacMainView& window, QObject* parent = nullptr);

    Q_INVOKABLE QString newFolderParentId() const;  // the open speech folder, empty at the top
    Q_INVOKABLE void newFolderSheetDismissed();
    // Each ends with folderSaved once the library answered, whether or not it succeeded.
    Q_INVOKABLE void createFolder(const QString& name, const QString& icon);
    Q_INVOKABLE void renameFolder(const QString& name, const QString& icon);
    Q_INVOKABLE QString deleteTitle() const;
    Q_INVOKABLE QString deleteMessage() const;
    // "moveToRoot" or "deleteScripts"; the dialog closes at once, the deletion runs on.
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
