// The speech-script operations: star, delete, create, update, talking points, duplicate,
// link, unlink, primary, and opening the editor for a new script.
#include "TamveloMac/library/LibraryViewModel.h"

#include "Platform/OwnerGuard.h"
#include "TamveloData/ScriptsRepositoryProtocol.h"
#include "TamveloData/TeleprompterSettingsDTO.h"
#include "TamveloData/UUIDString.h"


namespace tamvelo {
namespace {

std::optional<QUuid> scriptIdFromText(const QString& text) {
    const QUuid id = QUuid::fromString(text);
    return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
}

// Unicode space separators and tabs; line breaks stay.
QString trimSpacesAndTabs(const QString& text) {
    auto isBlank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype start = 0, end = text.size();
    while (start < end && isBlank(text[start])) ++start;
    while (end > start && isBlank(text[end - 1])) --end;
    return text.mid(start, end - start);
}

}  // namespace

QString LibraryViewModel::composeScriptContent(const QList<BulletItem>& bullets) {
    QStringList pieces;
    for (const BulletItem& bullet : bullets) {
        const QString title = trimSpacesAndTabs(bullet.title);
        const QString content = trimSpacesAndTabs(bullet.content);
        if (title.isEmpty()) pieces << content;
        else if (content.isEmpty()) pieces << title;
        else pieces << title + QLatin1Char('\n') + content;
    }
    return pieces.join(QStringLiteral("\n\n"));
}

QList<ScriptSectionDTO::Insert> LibraryViewModel::sectionsFromBullets(const QUuid& scriptId,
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

QCoro::Task<> LibraryViewModel::toggleScriptStar(QUuid id) {
    const auto repo = m_repos.scripts;
    setError(nullptr);
    bool starred = false;
    const Request call = [&]() -> QCoro::Task<> { starred = co_await repo->toggleStar(id); };
    const bool succeeded = co_await request(call, u"Failed to toggle script star: %@", true);
    if (!succeeded) co_return;
    QList<ScriptDTO> list = m_scripts;
    for (ScriptDTO& script : list)
        if (script.id == id) {
            script.isStarred = starred;
            setScripts(list);
            break;
        }
}

QCoro::Task<> LibraryViewModel::deleteScript(QUuid id) {
    const auto repo = m_repos.scripts;
    // The script's presentation, read before the call.
    std::optional<QUuid> presentationId;
    for (const ScriptDTO& script : m_scripts)
        if (script.id == id) {
            presentationId = script.presentationId;
            break;
        }
    if (!presentationId) {
        for (const ScriptDTO& script : m_selectedPresentationScripts)
            if (script.id == id) {
                presentationId = script.presentationId;
                break;
            }
    }
    setError(nullptr);
    const Request call = [&]() -> QCoro::Task<> { co_await repo->softDelete(id); };
    const bool succeeded = co_await request(call, u"Failed to delete script: %@", true);
    if (!succeeded) co_return;
    auto isGone = [&](const ScriptDTO& script) { return script.id == id; };
    QList<ScriptDTO> scripts = m_scripts;
    scripts.removeIf(isGone);
    setScripts(scripts);
    QList<ScriptDTO> linked = m_selectedPresentationScripts;
    linked.removeIf(isGone);
    setSelectedPresentationScripts(linked);
    if (m_selectedScriptId == id) setSelectedScriptId(std::nullopt);
    if (presentationId) co_await loadPresentationDetail(presentationId);
}

QCoro::Task<std::optional<ScriptDTO>> LibraryViewModel::createScript(QString name, QString content,
                                                                     std::optional<QUuid> presentationId) {
    const auto repo = m_repos.scripts;
    setError(nullptr);
    ScriptDTO stored;
    const Request call = [&]() -> QCoro::Task<> {
        const TeleprompterSettingsDTO settings = TeleprompterSettingsDTO::defaultSettings();
        stored = co_await repo->createScript(name, content, presentationId, settings);
    };
    const bool succeeded = co_await request(call, u"Failed to create script: %@");
    if (!succeeded) co_return std::nullopt;
    setScripts(QList{stored} + m_scripts);
    // A standalone script never joins the detail list, also when nothing is selected.
    if (m_selectedPresentationId && stored.presentationId == m_selectedPresentationId)
        setSelectedPresentationScripts(QList{stored} + m_selectedPresentationScripts);
    m_logger.info(u"Created script: %s", stored.name);
    co_return stored;
}

QCoro::Task<> LibraryViewModel::updateScript(QUuid id, std::optional<QString> name, std::optional<QString> content) {
    const auto repo = m_repos.scripts;
    setError(nullptr);
    ScriptDTO::Update changes;
    changes.name = name;
    changes.content = content;
    ScriptDTO stored;
    const Request call = [&]() -> QCoro::Task<> { stored = co_await repo->update(id, changes); };
    const bool succeeded = co_await request(call, u"Failed to update script: %@");
    if (!succeeded) co_return;
    QList<ScriptDTO> list = m_scripts;
    for (ScriptDTO& script : list)
        if (script.id == id) {
            script = stored;
            setScripts(list);
            break;
        }
    m_logger.info(u"Updated script: %s", stored.name);
}

QCoro::Task<QList<ScriptSectionDTO>> LibraryViewModel::loadScriptSections(QUuid id) {
    const OwnerGuard<LibraryViewModel> self(this);
    const auto repo = m_repos.scripts;
    std::exception_ptr failure;
    QList<ScriptSectionDTO> sections;
    try {
        sections = co_await repo->fetchSections(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self.isAlive()) co_return {};
    if (failure) {
        // The editor shows no talking points; `error` stays as it was.
        m_logger.error(u"Failed to load sections: %@", errorDescriptionOf(failure));
        co_return {};
    }
    m_logger.info(u"Loaded %ld sections for script %s", sections.size(), upperUUIDString(id));
    co_return sections;
}

QCoro::Task<> LibraryViewModel::saveScriptBullets(QUuid id, QList<BulletItem> bullets) {
    const auto repo = m_repos.scripts;
    const QString content = composeScriptContent(bullets);
    const Request call = [&]() -> QCoro::Task<> {
        const QList<ScriptSectionDTO::Insert> sections = sectionsFromBullets(id, bullets);
        co_await repo->replaceSections(id, sections);
        co_await repo->updateContent(id, content);
    };
    const bool succeeded = co_await request(call, u"Failed to save bullets: %@");
    if (!succeeded) co_return;
    QList<ScriptDTO> list = m_scripts;
    for (ScriptDTO& script : list)
        if (script.id == id) {
            script.content = content;
            setScripts(list);
            break;
        }
    m_logger.info(u"Saved %ld bullets for script %s", bullets.size(), upperUUIDString(id));
}

QCoro::Task<> LibraryViewModel::duplicateScript(QUuid id) {
    const auto repo = m_repos.scripts;
    setError(nullptr);
    QUuid copyId;
    std::optional<ScriptDTO> copy;
    const Request call = [&]() -> QCoro::Task<> {
        copyId = co_await repo->duplicate(id);
        copy = co_await repo->fetchScript(copyId);
    };
    const bool succeeded = co_await request(call, u"Failed to duplicate script: %@");
    if (!succeeded) co_return;
    if (copy) {
        setScripts(QList{*copy} + m_scripts);
        if (m_selectedPresentationId && copy->presentationId == m_selectedPresentationId)
            setSelectedPresentationScripts(QList{*copy} + m_selectedPresentationScripts);
        setSelectedScriptId(copyId);
    }
    m_logger.info(u"Duplicated script");
}

QCoro::Task<QList<ScriptDTO>> LibraryViewModel::fetchStandaloneScripts() {
    const auto repo = m_repos.scripts;
    QList<ScriptDTO> scripts;
    const Request call = [&]() -> QCoro::Task<> { scripts = co_await repo->fetchStandaloneScripts(); };
    const bool succeeded = co_await request(call, u"Failed to fetch standalone scripts: %@");
    if (!succeeded) co_return {};
    co_return scripts;
}

void LibraryViewModel::upsertScript(const ScriptDTO& script) {
    QList<ScriptDTO> list = m_scripts;
    for (ScriptDTO& entry : list)
        if (entry.id == script.id) {
            entry = script;
            setScripts(list);
            return;
        }
    setScripts(QList{script} + list);
}

QCoro::Task<std::optional<ScriptDTO>> LibraryViewModel::linkScript(ScriptDTO script, QUuid presentationId,
                                                                   bool makePrimary) {
    const OwnerGuard<LibraryViewModel> self(this);
    const auto repo = m_repos.scripts;
    setError(nullptr);
    ScriptDTO linked;
    const Request call = [&]() -> QCoro::Task<> { linked = co_await repo->linkScript(script.id, presentationId, makePrimary); };
    const bool succeeded = co_await request(call, u"Failed to link script: %@");
    if (!succeeded) co_return std::nullopt;
    upsertScript(linked);
    co_await loadPresentationDetail(presentationId);
    if (!self.isAlive()) co_return linked;
    m_logger.info(u"Linked script %s to presentation %s", script.name, upperUUIDString(presentationId));
    co_return linked;
}

QCoro::Task<std::optional<ScriptDTO>> LibraryViewModel::duplicateAndLinkScript(ScriptDTO script, QUuid presentationId,
                                                                               bool makePrimary) {
    const OwnerGuard<LibraryViewModel> self(this);
    const auto repo = m_repos.scripts;
    setError(nullptr);
    ScriptDTO linked;
    const Request call = [&]() -> QCoro::Task<> {
        const QUuid copyId = co_await repo->duplicate(script.id);
        linked = co_await repo->linkScript(copyId, presentationId, makePrimary);
    };
    const bool succeeded = co_await request(call, u"Failed to duplicate and link script: %@");
    if (!succeeded) co_return std::nullopt;
    upsertScript(linked);
    co_await loadPresentationDetail(presentationId);
    if (!self.isAlive()) co_return linked;
    m_logger.info(u"Duplicated and linked script %s to presentation %s", script.name, upperUUIDString(presentationId));
    co_return linked;
}

QCoro::Task<std::optional<ScriptDTO>> LibraryViewModel::unlinkScript(ScriptDTO script) {
    const OwnerGuard<LibraryViewModel> self(this);
    const auto repo = m_repos.scripts;
    setError(nullptr);
    ScriptDTO unlinked;
    const Request call = [&]() -> QCoro::Task<> { unlinked = co_await repo->unlinkScript(script.id); };
    const bool succeeded = co_await request(call, u"Failed to unlink script: %@");
    if (!succeeded) co_return std::nullopt;
    upsertScript(unlinked);
    if (script.presentationId) co_await loadPresentationDetail(script.presentationId);
    if (!self.isAlive()) co_return unlinked;
    m_logger.info(u"Unlinked script: %s", script.name);
    co_return unlinked;
}

QCoro::Task<std::optional<ScriptDTO>> LibraryViewModel::setPrimaryScript(ScriptDTO script) {
    const OwnerGuard<LibraryViewModel> self(this);
    const auto repo = m_repos.scripts;
    setError(nullptr);
    ScriptDTO primary;
    const Request call = [&]() -> QCoro::Task<> { primary = co_await repo->setPrimaryScript(script.id); };
    const bool succeeded = co_await request(call, u"Failed to set primary script: %@");
    if (!succeeded) co_return std::nullopt;
    if (script.presentationId) co_await loadPresentationDetail(script.presentationId);
    else upsertScript(primary);
    if (!self.isAlive()) co_return primary;
    m_logger.info(u"Set primary script: %s", script.name);
    co_return primary;
}

void LibraryViewModel::beginNewScript(std::optional<QUuid> presentationId) {
    setNewScriptPresentationId(presentationId);
    setEditingScript(std::nullopt);
    setIsShowingNewScript(true);
}

// --- For the views ---

void LibraryViewModel::beginNewScript(const QString& presentationId) { beginNewScript(scriptIdFromText(presentationId)); }

void LibraryViewModel::createScript(const QString& name, const QString& content, const QString& presentationId) {
    startDetached([self = OwnerGuard<LibraryViewModel>(this), name, content,
                   presentation = scriptIdFromText(presentationId)]() -> QCoro::Task<> {
        co_await self->createScript(name, content, presentation);
    });
}

namespace {
std::optional<ScriptDTO> findScript(const QList<ScriptDTO>& first, const QList<ScriptDTO>& second, const QString& idText) {
    const std::optional<QUuid> id = scriptIdFromText(idText);
    if (!id) return std::nullopt;
    for (const QList<ScriptDTO>* list : {&first, &second})
        for (const ScriptDTO& script : *list)
            if (script.id == *id) return script;
    return std::nullopt;
}
}  // namespace

void LibraryViewModel::linkScript(const QString& scriptId, const QString& presentationId, bool makePrimary) {
    const auto script = findScript(m_scripts, m_selectedPresentationScripts, scriptId);
    const auto presentation = scriptIdFromText(presentationId);
    if (!script || !presentation) return;
    startDetached([self = OwnerGuard<LibraryViewModel>(this), script = *script, presentation = *presentation,
                   makePrimary]() -> QCoro::Task<> {
        co_await self->linkScript(script, presentation, makePrimary);
    });
}

void LibraryViewModel::duplicateAndLinkScript(const QString& scriptId, const QString& presentationId, bool makePrimary) {
    const auto script = findScript(m_scripts, m_selectedPresentationScripts, scriptId);
    const auto presentation = scriptIdFromText(presentationId);
    if (!script || !presentation) return;
    startDetached([self = OwnerGuard<LibraryViewModel>(this), script = *script, presentation = *presentation,
                   makePrimary]() -> QCoro::Task<> {
        co_await self->duplicateAndLinkScript(script, presentation, makePrimary);
    });
}

void LibraryViewModel::updateScript(const QString& id, const QVariant& name, const QVariant& content) {
    const auto scriptId = scriptIdFromText(id);
    if (!scriptId) return;
    const auto text = [](const QVariant& value) {
        return value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
    };
    startDetached([self = OwnerGuard<LibraryViewModel>(this), scriptId = *scriptId, name = text(name),
                   content = text(content)]() -> QCoro::Task<> {
        co_await self->updateScript(scriptId, name, content);
    });
}

void LibraryViewModel::setEditingScriptValue(const QVariant& value) {
    const QString id = value.typeId() == QMetaType::QVariantMap ? value.toMap().value("id").toString() : value.toString();
    setEditingScript(findScript(m_scripts, m_selectedPresentationScripts, id));
}

void LibraryViewModel::unlinkScript(const QString& scriptId) {
    const auto script = findScript(m_selectedPresentationScripts, m_scripts, scriptId);
    if (!script) return;
    startDetached([self = OwnerGuard<LibraryViewModel>(this), script = *script]() -> QCoro::Task<> {
        co_await self->unlinkScript(script);
    });
}

void LibraryViewModel::setPrimaryScript(const QString& scriptId) {
    const auto script = findScript(m_selectedPresentationScripts, m_scripts, scriptId);
    if (!script) return;
    startDetached([self = OwnerGuard<LibraryViewModel>(this), script = *script]() -> QCoro::Task<> {
        co_await self->setPrimaryScript(script);
    });
}

}  // namespace tamvelo
