#include "TamveloMac/scripts/NewScriptSheetModel.h"

#include "TamveloCore/L10n.h"
#include "TamveloDomain/ScriptSection.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/scripts/ScriptText.h"

namespace tamvelo {

NewScriptSheetModel::NewScriptSheetModel(QObject* parent) : QObject(parent) {}

void NewScriptSheetModel::setLibrary(LibraryViewModel* library) {
    if (m_library == library) return;
    m_library = library;
    emit libraryChanged();
}

void NewScriptSheetModel::setName(const QString& name) {
    if (m_name == name) return;
    m_name = name;
    emit nameChanged();
}

void NewScriptSheetModel::setContent(const QString& content) {
    if (m_content == content) return;
    m_content = content;
    emit contentChanged();
}

void NewScriptSheetModel::setIsCreating(bool value) {
    if (m_isCreating == value) return;
    m_isCreating = value;
    emit isCreatingChanged();
}

int NewScriptSheetModel::wordCount() const { return int(countWords(m_content)); }

QString NewScriptSheetModel::estimatedTime() const { return ScriptText::speakingTimeText(wordCount()); }

void NewScriptSheetModel::create() {
    if (!canCreate() || m_isCreating || !m_library) return;
    setIsCreating(true);
    const QString name = m_name.trimmed();
    const QString content = m_content.trimmed();
    const std::optional<QUuid> presentation = libraryIdFromText(m_presentationId);
    // The creation runs to its end even when the sheet has closed meanwhile.
    // The library's operations end once it has gone; the sheet's token says whether it still
    // waits for the outcome.
    LibraryLists::startDetached([this, lifetime = m_lifetime.token(), library = m_library.data(), name, content,
                                 presentation]() -> QCoro::Task<> {
        const std::optional<ScriptDTO> script = co_await library->scriptManagement().createScript(name, content, presentation);
        if (script) library->lists().setSelectedScriptId(script->id);
        if (!lifetime.isCancelled()) {
            setIsCreating(false);
            if (script) emit created();
        }
    });
}

void NewScriptSheetModel::loadSample() {
    setContent(L10n::localized(QStringLiteral("scripts.new.sample.content")));
    if (m_name.isEmpty()) setName(L10n::localized(QStringLiteral("scripts.new.sample.name")));
}

}  // namespace tamvelo
