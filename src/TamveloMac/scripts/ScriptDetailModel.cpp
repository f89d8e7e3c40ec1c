#include "TamveloMac/scripts/ScriptDetailModel.h"

#include "Platform/Clock.h"
#include "TamveloCore/L10n.h"
#include "TamveloDomain/ScriptSection.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/scripts/ScriptText.h"

namespace tamvelo {

ScriptDetailModel::ScriptDetailModel(QObject* parent) : ScriptDetailModel(Clock::shared(), parent) {}

ScriptDetailModel::ScriptDetailModel(Clock& clock, QObject* parent) : QObject(parent), m_delivery(clock) {}

void ScriptDetailModel::setLibrary(LibraryViewModel* library) {
    if (m_library == library) return;
    disconnect(m_listsConnection);
    m_library = library;
    if (library)
        m_listsConnection = connect(&library->lists(), &LibraryLists::listsChanged, this, &ScriptDetailModel::scriptChanged);
    emit libraryChanged();
    emit scriptChanged();
}

QString ScriptDetailModel::scriptId() const { return libraryTextOfId(m_scriptId); }

void ScriptDetailModel::setScriptId(const QString& id) {
    const std::optional<QUuid> value = libraryIdFromText(id);
    if (value == m_scriptId) return;
    m_scriptId = value;
    emit scriptChanged();
}

std::optional<ScriptDTO> ScriptDetailModel::script() const {
    if (!m_library || !m_scriptId) return std::nullopt;
    for (const ScriptDTO& script : m_library->lists().scripts())
        if (script.id == *m_scriptId) return script;
    for (const ScriptDTO& script : m_library->detail().selectedPresentationScripts())
        if (script.id == *m_scriptId) return script;
    return std::nullopt;
}

QString ScriptDetailModel::name() const {
    const auto s = script();
    return s ? s->name : QString();
}

QString ScriptDetailModel::content() const {
    const auto s = script();
    return s ? s->content : QString();
}

bool ScriptDetailModel::isLinked() const {
    const auto s = script();
    return s && s->presentationId;
}

bool ScriptDetailModel::isStarred() const {
    const auto s = script();
    return s && s->isStarred;
}

QString ScriptDetailModel::badgeText() const {
    const auto s = script();
    if (!s || !s->presentationId) return L10n::localized(QStringLiteral("scripts.detail.standalone"));
    for (const PresentationDTO& presentation : m_library->lists().presentations())
        if (presentation.id == *s->presentationId)
            return L10n::localized(QStringLiteral("scripts.detail.linkedTo"), {presentation.name});
    return L10n::localized(QStringLiteral("scripts.detail.linked"));
}

// Counted here from the text, as the sheets count it while it is typed: the stored row's own
// count splits at spaces only and so disagrees with them.
QString ScriptDetailModel::wordCountText() const { return QString::number(countWords(content())); }

QString ScriptDetailModel::estimatedTime() const { return ScriptText::speakingTimeText(countWords(content())); }

QString ScriptDetailModel::paragraphCountText() const { return QString::number(ScriptText::paragraphCount(content())); }

QString ScriptDetailModel::deleteMessage() const {
    return L10n::localized(QStringLiteral("scripts.delete.confirmation"), {name()});
}

void ScriptDetailModel::startSpeechDelivery() {
    const auto s = script();
    if (!s || !m_library) return;
    LibraryLists::startDetached([this, library = m_library.data(), script = *s]() -> QCoro::Task<> {
        const QList<ScriptSectionDTO> sections = co_await m_lifetime.guard(library->scriptManagement().loadScriptSections(script.id));
        std::vector<SpeechBullet> bullets = ScriptText::speechBullets(sections, script.content);
        if (bullets.empty()) co_return;
        m_delivery.engine().load(script.name, std::move(bullets));
        emit deliveryReady();
    });
}

void ScriptDetailModel::endSpeechDelivery() {
    m_delivery.engine().end();
    emit deliveryEnded();
}

void ScriptDetailModel::toggleStar() {
    if (m_library && m_scriptId) m_library->scriptManagement().toggleScriptStar(scriptId());
}

void ScriptDetailModel::deleteScript() {
    if (m_library && m_scriptId) m_library->scriptManagement().deleteScript(scriptId());
}

void ScriptDetailModel::edit() {
    if (const auto s = script(); s && m_library) m_library->scriptManagement().setEditingScript(*s);
}

void ScriptDetailModel::addTalkingPoints() {
    const auto s = script();
    if (!s || !m_library) return;
    m_library->scriptManagement().setOpenEditorInAddBulletMode(true);
    m_library->scriptManagement().setEditingScript(*s);
}

}  // namespace tamvelo
