#pragma once
// The speech-script operations (star, delete, create, update, talking points, duplicate, link,
// unlink, primary) and the script editor's sheet. Changed scripts are written into
// LibraryLists and, for the selected presentation's scripts, into PresentationDetail.
// GUI thread only.
#include "Platform/Lifetime.h"
#include "TamveloData/ScriptDTO.h"
#include "TamveloData/ScriptSectionDTO.h"
#include "TamveloMac/library/lists/LibraryListModel.h"
#include "TamveloMac/scripts/BulletItem.h"

#include <QCoroTask>
#include <QObject>
#include <QUuid>
#include <optional>

namespace tamvelo {

class LibraryLists;
class PresentationDetail;

class LibraryScripts : public QObject {
    Q_OBJECT
    // The editor's script as a record map (null for a new one or none).
    Q_PROPERTY(QVariant editingScript READ editingScriptValue WRITE setEditingScriptValue NOTIFY editingScriptChanged)
    Q_PROPERTY(bool isShowingNewScript READ isShowingNewScript WRITE setIsShowingNewScript NOTIFY isShowingNewScriptChanged)
    Q_PROPERTY(QString newScriptPresentationId READ newScriptPresentationIdText NOTIFY newScriptPresentationIdChanged)
    Q_PROPERTY(bool openEditorInAddBulletMode READ openEditorInAddBulletMode WRITE setOpenEditorInAddBulletMode NOTIFY openEditorInAddBulletModeChanged)

public:
    LibraryScripts(LibraryLists& lists, PresentationDetail& detail, QObject* parent = nullptr);

    // --- The editor's sheet (each setter notifies, also for an equal value) ---
    const std::optional<ScriptDTO>& editingScript() const { return m_editingScript; }
    void setEditingScript(std::optional<ScriptDTO> value);
    bool isShowingNewScript() const { return m_isShowingNewScript; }
    void setIsShowingNewScript(bool value);
    std::optional<QUuid> newScriptPresentationId() const { return m_newScriptPresentationId; }
    bool openEditorInAddBulletMode() const { return m_openEditorInAddBulletMode; }
    void setOpenEditorInAddBulletMode(bool value);

    // --- Operations ---
    QCoro::Task<> toggleScriptStar(QUuid id);
    QCoro::Task<> deleteScript(QUuid id);
    QCoro::Task<std::optional<ScriptDTO>> createScript(QString name, QString content, std::optional<QUuid> presentationId);
    QCoro::Task<> updateScript(QUuid id, std::optional<QString> name, std::optional<QString> content);
    QCoro::Task<QList<ScriptSectionDTO>> loadScriptSections(QUuid id);
    QCoro::Task<> saveScriptBullets(QUuid id, QList<BulletItem> bullets);
    QCoro::Task<> duplicateScript(QUuid id);
    QCoro::Task<QList<ScriptDTO>> fetchStandaloneScripts();
    QCoro::Task<std::optional<ScriptDTO>> linkScript(ScriptDTO script, QUuid presentationId, bool makePrimary);
    QCoro::Task<std::optional<ScriptDTO>> duplicateAndLinkScript(ScriptDTO script, QUuid presentationId, bool makePrimary);
    QCoro::Task<std::optional<ScriptDTO>> unlinkScript(ScriptDTO script);
    QCoro::Task<std::optional<ScriptDTO>> setPrimaryScript(ScriptDTO script);
    void beginNewScript(std::optional<QUuid> presentationId);
    void upsertScript(const ScriptDTO& script);
    // The script's content as composed from its talking points.
    static QString composeScriptContent(const QList<BulletItem>& bullets);
    static QList<ScriptSectionDTO::Insert> sectionsFromBullets(const QUuid& scriptId, const QList<BulletItem>& bullets);

    // --- For the views: by identifier text, started and not awaited ---
    Q_INVOKABLE void toggleScriptStar(const QString& id);
    Q_INVOKABLE void deleteScript(const QString& id);
    Q_INVOKABLE void createScript(const QString& name, const QString& content, const QString& presentationId);
    Q_INVOKABLE void duplicateScript(const QString& id);
    // A null name or content is left as stored.
    Q_INVOKABLE void updateScript(const QString& id, const QVariant& name, const QVariant& content);
    Q_INVOKABLE void duplicateAndLinkScript(const QString& scriptId, const QString& presentationId, bool makePrimary);
    Q_INVOKABLE void linkScript(const QString& scriptId, const QString& presentationId, bool makePrimary);
    Q_INVOKABLE void unlinkScript(const QString& scriptId);
    Q_INVOKABLE void setPrimaryScript(const QString& scriptId);
    Q_INVOKABLE void beginNewScript(const QString& presentationId);

    // QML adapters of the properties above.
    QVariant editingScriptValue() const { return libraryRecordVariant(m_editingScript); }
    // A script of the lists or of the detail by its id (or record); null closes the editor.
    void setEditingScriptValue(const QVariant& value);
    QString newScriptPresentationIdText() const;

signals:
    void editingScriptChanged();
    void isShowingNewScriptChanged();
    void newScriptPresentationIdChanged();
    void openEditorInAddBulletModeChanged();

private:
    void setNewScriptPresentationId(std::optional<QUuid> value);

    LibraryLists& m_lists;
    PresentationDetail& m_detail;
    std::optional<ScriptDTO> m_editingScript;
    bool m_isShowingNewScript = false;
    std::optional<QUuid> m_newScriptPresentationId;
    bool m_openEditorInAddBulletMode = false;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
