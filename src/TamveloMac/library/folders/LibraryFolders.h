#pragma once
// Changes to both folder trees (create, rename, delete, move) and to which folder a
// presentation or script is in, with the targets of the folder sheets and confirmations.
// The changed trees and items are written into LibraryLists. GUI thread only.
#include "Platform/Lifetime.h"
#include "TamveloData/FolderDTO.h"
#include "TamveloMac/library/lists/LibraryListModel.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QUuid>
#include <memory>
#include <optional>

namespace tamvelo {

class LibraryLists;
class LibraryWebDecks;

class LibraryFolders : public QObject {
    Q_OBJECT
    // Sheets and their targets; identifiers as text, records as maps (null for none).
    Q_PROPERTY(bool isShowingNewFolder READ isShowingNewFolder WRITE setIsShowingNewFolder NOTIFY isShowingNewFolderChanged)
    Q_PROPERTY(QString newFolderParentId READ newFolderParentIdText WRITE setNewFolderParentIdText NOTIFY newFolderParentIdChanged)
    Q_PROPERTY(QVariant folderToDelete READ folderToDeleteValue WRITE setFolderToDeleteValue NOTIFY folderToDeleteChanged)
    Q_PROPERTY(QVariant folderToRename READ folderToRenameValue WRITE setFolderToRenameValue NOTIFY folderToRenameChanged)
    Q_PROPERTY(bool isShowingNewSpeechFolder READ isShowingNewSpeechFolder WRITE setIsShowingNewSpeechFolder NOTIFY isShowingNewSpeechFolderChanged)
    Q_PROPERTY(QVariant speechFolderToDelete READ speechFolderToDeleteValue WRITE setSpeechFolderToDeleteValue NOTIFY speechFolderToDeleteChanged)
    Q_PROPERTY(QVariant speechFolderToRename READ speechFolderToRenameValue WRITE setSpeechFolderToRenameValue NOTIFY speechFolderToRenameChanged)

public:
    LibraryFolders(LibraryLists& lists, LibraryWebDecks& webDecks, QObject* parent = nullptr);

    // --- Sheet targets (each setter notifies, also for an equal value) ---
    bool isShowingNewFolder() const { return m_isShowingNewFolder; }
    void setIsShowingNewFolder(bool value);
    std::optional<QUuid> newFolderParentId() const { return m_newFolderParentId; }
    void setNewFolderParentId(std::optional<QUuid> value);
    const std::optional<FolderDTO>& folderToDelete() const { return m_folderToDelete; }
    void setFolderToDelete(std::optional<FolderDTO> value);
    const std::optional<FolderDTO>& folderToRename() const { return m_folderToRename; }
    void setFolderToRename(std::optional<FolderDTO> value);
    bool isShowingNewSpeechFolder() const { return m_isShowingNewSpeechFolder; }
    void setIsShowingNewSpeechFolder(bool value);
    const std::optional<FolderDTO>& speechFolderToDelete() const { return m_speechFolderToDelete; }
    void setSpeechFolderToDelete(std::optional<FolderDTO> value);
    const std::optional<FolderDTO>& speechFolderToRename() const { return m_speechFolderToRename; }
    void setSpeechFolderToRename(std::optional<FolderDTO> value);

    // --- Folder management ---
    QCoro::Task<> createFolder(QString name, QString icon, std::optional<QUuid> parentId);
    QCoro::Task<> renameFolder(FolderDTO folder, QString name, std::optional<QString> icon);
    QCoro::Task<> deleteFolder(FolderDTO folder, PresentationFolderDeleteMode mode);
    QCoro::Task<> movePresentationToFolder(QUuid presentationId, std::optional<QUuid> folderId);
    QCoro::Task<> moveFolderToFolder(QUuid folderId, std::optional<QUuid> targetId);
    QCoro::Task<> createSpeechFolder(QString name, QString icon, std::optional<QUuid> parentId);
    QCoro::Task<> renameSpeechFolder(FolderDTO folder, QString name, std::optional<QString> icon);
    QCoro::Task<> deleteSpeechFolder(FolderDTO folder, SpeechFolderDeleteMode mode);
    QCoro::Task<> moveScriptToFolder(QUuid scriptId, std::optional<QUuid> folderId);
    QCoro::Task<> moveSpeechFolderToFolder(QUuid folderId, std::optional<QUuid> targetId);

    // --- For the views: by identifier text, started and not awaited ---
    Q_INVOKABLE void createFolder(const QString& name, const QString& icon, const QString& parentId);
    Q_INVOKABLE void renameFolder(const QString& id, const QString& name, const QString& icon);
    // `mode` is the raw value ("move_to_root", "delete_presentations" / "delete_scripts").
    Q_INVOKABLE void deleteFolder(const QString& id, const QString& mode);
    Q_INVOKABLE void movePresentationToFolder(const QString& presentationId, const QString& folderId);
    Q_INVOKABLE void moveFolderToFolder(const QString& folderId, const QString& targetId);
    Q_INVOKABLE void createSpeechFolder(const QString& name, const QString& icon, const QString& parentId);
    Q_INVOKABLE void renameSpeechFolder(const QString& id, const QString& name, const QString& icon);
    Q_INVOKABLE void deleteSpeechFolder(const QString& id, const QString& mode);
    Q_INVOKABLE void moveScriptToFolder(const QString& scriptId, const QString& folderId);
    Q_INVOKABLE void moveSpeechFolderToFolder(const QString& folderId, const QString& targetId);

    // QML adapters of the properties above.
    QString newFolderParentIdText() const;
    void setNewFolderParentIdText(const QString& value);
    QVariant folderToDeleteValue() const { return libraryRecordVariant(m_folderToDelete); }
    void setFolderToDeleteValue(const QVariant& value);
    QVariant folderToRenameValue() const { return libraryRecordVariant(m_folderToRename); }
    void setFolderToRenameValue(const QVariant& value);
    QVariant speechFolderToDeleteValue() const { return libraryRecordVariant(m_speechFolderToDelete); }
    void setSpeechFolderToDeleteValue(const QVariant& value);
    QVariant speechFolderToRenameValue() const { return libraryRecordVariant(m_speechFolderToRename); }
    void setSpeechFolderToRenameValue(const QVariant& value);

signals:
    void isShowingNewFolderChanged();
    void newFolderParentIdChanged();
    void folderToDeleteChanged();
    void folderToRenameChanged();
    void isShowingNewSpeechFolderChanged();
    void speechFolderToDeleteChanged();
    void speechFolderToRenameChanged();

private:
    // One of the two folder trees: how its folders are read and written and the texts its
    // changes log.
    struct FolderTree {
        const QList<FolderDTO>& (LibraryLists::*folders)() const;
        void (LibraryLists::*setFolders)(QList<FolderDTO>);
        QStringView createFailed, created, renameFailed, renamed, moveFailed, moved;
    };
    static const FolderTree presentationFolderTree;
    static const FolderTree speechFolderTree;
    template <typename Repository>
    QCoro::Task<> createFolderIn(const FolderTree& tree, std::shared_ptr<Repository> repo, QString name, QString icon,
                                 std::optional<QUuid> parentId);
    template <typename Repository>
    QCoro::Task<> renameFolderIn(const FolderTree& tree, std::shared_ptr<Repository> repo, FolderDTO folder, QString name,
                                 std::optional<QString> icon);
    template <typename Repository>
    QCoro::Task<> moveFolderIn(const FolderTree& tree, std::shared_ptr<Repository> repo, QUuid folderId,
                               std::optional<QUuid> targetId);

    // The decks of the lists that deleting folder `folderId` takes with it (none unless `withDecks`).
    QSet<QUuid> decksDeletedWith(const QUuid& folderId, bool withDecks) const;

    LibraryLists& m_lists;
    LibraryWebDecks& m_webDecks;
    bool m_isShowingNewFolder = false;
    std::optional<QUuid> m_newFolderParentId;
    std::optional<FolderDTO> m_folderToDelete;
    std::optional<FolderDTO> m_folderToRename;
    bool m_isShowingNewSpeechFolder = false;
    std::optional<FolderDTO> m_speechFolderToDelete;
    std::optional<FolderDTO> m_speechFolderToRename;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
