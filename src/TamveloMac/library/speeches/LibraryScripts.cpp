// The speech-script operations: star, delete, create, update, talking points, duplicate,
// link, unlink, primary, and opening the editor for a new script.
#include "TamveloMac/library/speeches/LibraryScripts.h"

#include "TamveloData/ScriptsRepositoryProtocol.h"
#include "TamveloData/TeleprompterSettingsDTO.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/library/lists/LibraryLists.h"
#include "TamveloMac/library/deckpage/PresentationDetail.h"
#include "TamveloMac/scripts/ScriptText.h"

namespace tamvelo {

LibraryScripts::LibraryScripts(LibraryLists& lists, PresentationDetail& detail, QObject* parent)
    : QObject(parent), m_lists(lists), m_detail(detail) {}

#define TAMVELO_LIBRARY_SETTER(Type, name, member, signal) \
    void LibraryScripts::name(Type value) {                \
        member = std::move(value);                         \
        emit signal();                                     \
    }
TAMVELO_LIBRARY_SETTER(std::optional<ScriptDTO>, setEditingScript, m_editingScript, editingScriptChanged)
TAMVELO_LIBRARY_SETTER(bool, setIsShowingNewScript, m_isShowingNewScript, isShowingNewScriptChanged)
TAMVELO_LIBRARY_SETTER(std::optional<QUuid>, setNewScriptPresentationId, m_newScriptPresentationId,
                       newScriptPresentationIdChanged)
TAMVELO_LIBRARY_SETTER(bool, setOpenEditorInAddBulletMode, m_openEditorInAddBulletMode,
                       openEditorInAddBulletModeChanged)
#undef TAMVELO_LIBRARY_SETTER

QString LibraryScripts::newScriptPresentationIdText() const { return libraryTextOfId(m_newScriptPresentationId); }

QString LibraryScripts::composeScriptContent(const QList<BulletItem>& bullets) {
    QStringList pieces;
    for (const BulletItem& bullet : bullets) {
        const QString title = ScriptText::trimSpacesAndTabs(bullet.title);
        const QString content = ScriptText::trimSpacesAndTabs(bullet.content);
        if (title.isEmpty()) pieces << content;
        else if (content.isEmpty()) pieces << title;
        else pieces << title + QLatin1Char('\n') + content;
    }
    return pieces.join(QStringLiteral("\n\n"));
}

QList<ScriptSectionDTO::Insert> LibraryScripts::sectionsFromBullets(const QUuid& scriptId,
                                                                      const QList<BulletItem>& bullets) {
    QList<ScriptSectionDTO::Insert> sections;
    for (qsizetype i = 0; i < bullets.size(); ++i) {
        const BulletItem& bullet = bullets[i];
        ScriptSectionDTO::Insert section;
        section.scriptId = scriptId;
        section.sectionOrder = i + 1;
        section.linkedSlideNumber = bullet.linkedSlideNumber;
        if (!bullet.title.isEmpty()) section.title = bullet.title;
        section.content = bullet.content;
        section.estimatedDurationSeconds = bullet.durationSeconds;
        sections << section;
    }
    return sections;
}

QCoro::Task<> LibraryScripts::toggleScriptStar(QUuid id) {
    const auto repo = m_lists.repositories().scripts;
    m_lists.setError(nullptr);
    bool starred = false;
    const LibraryLists::Request call = [&]() -> QCoro::Task<> { starred = co_await repo->toggleStar(id); };
    const bool succeeded = co_await m_lifetime.guard(m_lists.request(call, u"Failed to toggle script star: %@", true));
    if (!succeeded) co_return;
    QList<ScriptDTO> list = m_lists.scripts();
    for (ScriptDTO& script : list)
        if (script.id == id) {
            script.isStarred = starred;
            m_lists.setScripts(list);
            break;
        }
}

QCoro::Task<> LibraryScripts::deleteScript(QUuid id) {
    const auto repo = m_lists.repositories().scripts;
    // The script's presentation, read before the call.
    std::optional<QUuid> presentationId;
    for (const ScriptDTO& script : m_lists.scripts())
        if (script.id == id) {
            presentationId = script.presentationId;
            break;
        }
    if (!presentationId) {
        for (const ScriptDTO& script : m_detail.selectedPresentationScripts())
            if (script.id == id) {
                presentationId = script.presentationId;
                break;
            }
    }
    m_lists.setError(nullptr);
    const LibraryLists::Request call = [&]() -> QCoro::Task<> { co_await repo->softDelete(id); };
    const bool succeeded = co_await m_lifetime.guard(m_lists.request(call, u"Failed to delete script: %@", true));
    if (!succeeded) co_return;
    auto isGone = [&](const ScriptDTO& script) { return script.id == id; };
    QList<ScriptDTO> scripts = m_lists.scripts();
    scripts.removeIf(isGone);
    m_lists.setScripts(scripts);
    QList<ScriptDTO> linked = m_detail.selectedPresentationScripts();
    linked.removeIf(isGone);
    m_detail.setSelectedPresentationScripts(linked);
    if (m_lists.selectedScriptId() == id) m_lists.setSelectedScriptId(std::nullopt);
    if (presentationId) co_await m_lifetime.guard(m_detail.loadPresentationDetail(presentationId));
}

QCoro::Task<std::optional<ScriptDTO>> LibraryScripts::createScript(QString name, QString content,
                                                                     std::optional<QUuid> presentationId) {
    const auto repo = m_lists.repositories().scripts;
    m_lists.setError(nullptr);
    ScriptDTO stored;
    const LibraryLists::Request call = [&]() -> QCoro::Task<> {
        const TeleprompterSettingsDTO settings = TeleprompterSettingsDTO::defaultSettings();
        stored = co_await repo->createScript(name, content, presentationId, settings);
    };
    const bool succeeded = co_await m_lifetime.guard(m_lists.request(call, u"Failed to create script: %@"));
    if (!succeeded) co_return std::nullopt;
    m_lists.setScripts(QList{stored} + m_lists.scripts());
    m_detail.addStoredScript(stored);
    m_lists.logger().info(u"Created script: %s", stored.name);
    co_return stored;
}

QCoro::Task<> LibraryScripts::updateScript(QUuid id, std::optional<QString> name, std::optional<QString> content) {
    const auto repo = m_lists.repositories().scripts;
    m_lists.setError(nullptr);
    ScriptDTO::Update changes;
    changes.name = name;
    changes.content = content;
    ScriptDTO stored;
    const LibraryLists::Request call = [&]() -> QCoro::Task<> { stored = co_await repo->update(id, changes); };
    const bool succeeded = co_await m_lifetime.guard(m_lists.request(call, u"Failed to update script: %@"));
    if (!succeeded) co_return;
    QList<ScriptDTO> list = m_lists.scripts();
    for (ScriptDTO& script : list)
        if (script.id == id) {
            script = stored;
            m_lists.setScripts(list);
            break;
        }
    m_lists.logger().info(u"Updated script: %s", stored.name);
}

QCoro::Task<QList<ScriptSectionDTO>> LibraryScripts::loadScriptSections(QUuid id) {
    const auto repo = m_lists.repositories().scripts;
    TaskOutcome<QList<ScriptSectionDTO>> loaded = co_await m_lifetime.attempt(repo->fetchSections(id));
    const std::exception_ptr failure = loaded.failure;
    QList<ScriptSectionDTO> sections = loaded.value ? std::move(*loaded.value) : QList<ScriptSectionDTO>();
    if (failure) {
        // The editor shows no talking points; `error` stays as it was.
        m_lists.logger().error(u"Failed to load sections: %@", LibraryLists::errorDescriptionOf(failure));
        co_return {};
    }
    m_lists.logger().info(u"Loaded %ld sections for script %s", sections.size(), upperUUIDString(id));
    co_return sections;
}

QCoro::Task<> LibraryScripts::saveScriptBullets(QUuid id, QList<BulletItem> bullets) {
    const auto repo = m_lists.repositories().scripts;
    const QString content = composeScriptContent(bullets);
    const LibraryLists::Request call = [&]() -> QCoro::Task<> {
        const QList<ScriptSectionDTO::Insert> sections = sectionsFromBullets(id, bullets);
        co_await repo->replaceSections(id, sections);
        co_await repo->updateContent(id, content);
    };
    const bool succeeded = co_await m_lifetime.guard(m_lists.request(call, u"Failed to save bullets: %@"));
    if (!succeeded) co_return;
    QList<ScriptDTO> list = m_lists.scripts();
    for (ScriptDTO& script : list)
        if (script.id == id) {
            script.content = content;
            m_lists.setScripts(list);
            break;
        }
    m_lists.logger().info(u"Saved %ld bullets for script %s", bullets.size(), upperUUIDString(id));
}

QCoro::Task<> LibraryScripts::duplicateScript(QUuid id) {
    const auto repo = m_lists.repositories().scripts;
    m_lists.setError(nullptr);
    QUuid copyId;
    std::optional<ScriptDTO> copy;
    const LibraryLists::Request call = [&]() -> QCoro::Task<> {
        copyId = co_await repo->duplicate(id);
        copy = co_await repo->fetchScript(copyId);
    };
    const bool succeeded = co_await m_lifetime.guard(m_lists.request(call, u"Failed to duplicate script: %@"));
    if (!succeeded) co_return;
    if (copy) {
        m_lists.setScripts(QList{*copy} + m_lists.scripts());
        m_detail.addStoredScript(*copy);
        m_lists.setSelectedScriptId(copyId);
    }
    m_lists.logger().info(u"Duplicated script");
}

QCoro::Task<QList<ScriptDTO>> LibraryScripts::fetchStandaloneScripts() {
    const auto repo = m_lists.repositories().scripts;
    QList<ScriptDTO> scripts;
    const LibraryLists::Request call = [&]() -> QCoro::Task<> { scripts = co_await repo->fetchStandaloneScripts(); };
    const bool succeeded = co_await m_lifetime.guard(m_lists.request(call, u"Failed to fetch standalone scripts: %@"));
    if (!succeeded) co_return {};
    co_return scripts;
}

void LibraryScripts::upsertScript(const ScriptDTO& script) {
    QList<ScriptDTO> list = m_lists.scripts();
    for (ScriptDTO& entry : list)
        if (entry.id == script.id) {
            entry = script;
            m_lists.setScripts(list);
            return;
        }
    m_lists.setScripts(QList{script} + list);
}

QCoro::Task<std::optional<ScriptDTO>> LibraryScripts::linkScript(ScriptDTO script, QUuid presentationId,
                                                                   bool makePrimary) {
    const auto repo = m_lists.repositories().scripts;
    m_lists.setError(nullptr);
    ScriptDTO linked;
    const LibraryLists::Request call = [&]() -> QCoro::Task<> { linked = co_await repo->linkScript(script.id, presentationId, makePrimary); };
    const bool succeeded = co_await m_lifetime.guard(m_lists.request(call, u"Failed to link script: %@"));
    if (!succeeded) co_return std::nullopt;
    upsertScript(linked);
    co_await m_lifetime.guard(m_detail.loadPresentationDetail(presentationId));
    m_lists.logger().info(u"Linked script %s to presentation %s", script.name, upperUUIDString(presentationId));
    co_return linked;
}

QCoro::Task<std::optional<ScriptDTO>> LibraryScripts::duplicateAndLinkScript(ScriptDTO script, QUuid presentationId,
                                                                               bool makePrimary) {
    const auto repo = m_lists.repositories().scripts;
    m_lists.setError(nullptr);
    ScriptDTO linked;
    const LibraryLists::Request call = [&]() -> QCoro::Task<> {
        const QUuid copyId = co_await repo->duplicate(script.id);
        linked = co_await repo->linkScript(copyId, presentationId, makePrimary);
    };
    const bool succeeded = co_await m_lifetime.guard(m_lists.request(call, u"Failed to duplicate and link script: %@"));
    if (!succeeded) co_return std::nullopt;
    upsertScript(linked);
    co_await m_lifetime.guard(m_detail.loadPresentationDetail(presentationId));
    m_lists.logger().info(u"Duplicated and linked script %s to presentation %s", script.name, upperUUIDString(presentationId));
    co_return linked;
}

QCoro::Task<std::optional<ScriptDTO>> LibraryScripts::unlinkScript(ScriptDTO script) {
    const auto repo = m_lists.repositories().scripts;
    m_lists.setError(nullptr);
    ScriptDTO unlinked;
    const LibraryLists::Request call = [&]() -> QCoro::Task<> { unlinked = co_await repo->unlinkScript(script.id); };
    const bool succeeded = co_await m_lifetime.guard(m_lists.request(call, u"Failed to unlink script: %@"));
    if (!succeeded) co_return std::nullopt;
    upsertScript(unlinked);
    if (script.presentationId) co_await m_lifetime.guard(m_detail.loadPresentationDetail(script.presentationId));
    m_lists.logger().info(u"Unlinked script: %s", script.name);
    co_return unlinked;
}

QCoro::Task<std::optional<ScriptDTO>> LibraryScripts::setPrimaryScript(ScriptDTO script) {
    const auto repo = m_lists.repositories().scripts;
    m_lists.setError(nullptr);
    ScriptDTO primary;
    const LibraryLists::Request call = [&]() -> QCoro::Task<> { primary = co_await repo->setPrimaryScript(script.id); };
    const bool succeeded = co_await m_lifetime.guard(m_lists.request(call, u"Failed to set primary script: %@"));
    if (!succeeded) co_return std::nullopt;
    if (script.presentationId) co_await m_lifetime.guard(m_detail.loadPresentationDetail(script.presentationId));
    else upsertScript(primary);
    m_lists.logger().info(u"Set primary script: %s", script.name);
    co_return primary;
}

void LibraryScripts::beginNewScript(std::optional<QUuid> presentationId) {
    setNewScriptPresentationId(presentationId);
    setEditingScript(std::nullopt);
    setIsShowingNewScript(true);
}

// --- For the views ---

void LibraryScripts::beginNewScript(const QString& presentationId) { beginNewScript(libraryIdFromText(presentationId)); }

void LibraryScripts::createScript(const QString& name, const QString& content, const QString& presentationId) {
    LibraryLists::startDetached([this, name, content,
                   presentation = libraryIdFromText(presentationId)]() -> QCoro::Task<> {
        co_await m_lifetime.guard(createScript(name, content, presentation));
    });
}

namespace {
std::optional<ScriptDTO> findScript(const QList<ScriptDTO>& first, const QList<ScriptDTO>& second, const QString& idText) {
    const std::optional<QUuid> id = libraryIdFromText(idText);
    if (!id) return std::nullopt;
    for (const QList<ScriptDTO>* list : {&first, &second})
        for (const ScriptDTO& script : *list)
            if (script.id == *id) return script;
    return std::nullopt;
}
}  // namespace

void LibraryScripts::linkScript(const QString& scriptId, const QString& presentationId, bool makePrimary) {
    const auto script = findScript(m_lists.scripts(), m_detail.selectedPresentationScripts(), scriptId);
    const auto presentation = libraryIdFromText(presentationId);
    if (!script || !presentation) return;
    LibraryLists::startDetached([this, script = *script, presentation = *presentation,
                   makePrimary]() -> QCoro::Task<> {
        co_await m_lifetime.guard(linkScript(script, presentation, makePrimary));
    });
}

void LibraryScripts::duplicateAndLinkScript(const QString& scriptId, const QString& presentationId, bool makePrimary) {
    const auto script = findScript(m_lists.scripts(), m_detail.selectedPresentationScripts(), scriptId);
    const auto presentation = libraryIdFromText(presentationId);
    if (!script || !presentation) return;
    LibraryLists::startDetached([this, script = *script, presentation = *presentation,
                   makePrimary]() -> QCoro::Task<> {
        co_await m_lifetime.guard(duplicateAndLinkScript(script, presentation, makePrimary));
    });
}

void LibraryScripts::updateScript(const QString& id, const QVariant& name, const QVariant& content) {
    const auto scriptId = libraryIdFromText(id);
    if (!scriptId) return;
    const auto text = [](const QVariant& value) {
        return value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
    };
    LibraryLists::startDetached([this, scriptId = *scriptId, name = text(name),
                   content = text(content)]() -> QCoro::Task<> {
        co_await m_lifetime.guard(updateScript(scriptId, name, content));
    });
}

void LibraryScripts::setEditingScriptValue(const QVariant& value) {
    const QString id = value.typeId() == QMetaType::QVariantMap ? value.toMap().value("id").toString() : value.toString();
    setEditingScript(findScript(m_lists.scripts(), m_detail.selectedPresentationScripts(), id));
}

void LibraryScripts::unlinkScript(const QString& scriptId) {
    const auto script = findScript(m_detail.selectedPresentationScripts(), m_lists.scripts(), scriptId);
    if (!script) return;
    LibraryLists::startDetached([this, script = *script]() -> QCoro::Task<> {
        co_await m_lifetime.guard(unlinkScript(script));
    });
}

#define TAMVELO_LIBRARY_START_BY_ID(name)                                                          \
    void LibraryScripts::name(const QString& idText) {                                             \
        const std::optional<QUuid> id = libraryIdFromText(idText);                                 \
        if (!id) return;                                                                           \
        LibraryLists::startDetached([this, id = *id]() -> QCoro::Task<> { \
            co_await m_lifetime.guard(name(id));                                                               \
        });                                                                                        \
    }
TAMVELO_LIBRARY_START_BY_ID(toggleScriptStar)
TAMVELO_LIBRARY_START_BY_ID(deleteScript)
TAMVELO_LIBRARY_START_BY_ID(duplicateScript)
#undef TAMVELO_LIBRARY_START_BY_ID

void LibraryScripts::setPrimaryScript(const QString& scriptId) {
    const auto script = findScript(m_detail.selectedPresentationScripts(), m_lists.scripts(), scriptId);
    if (!script) return;
    LibraryLists::startDetached([this, script = *script]() -> QCoro::Task<> {
        co_await m_lifetime.guard(setPrimaryScript(script));
    });
}

}  // namespace tamvelo
