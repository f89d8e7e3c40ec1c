#include "TamveloMac/library/speeches/LinkExistingScriptSheetModel.h"

#include "TamveloMac/library/LibraryViewModel.h"

namespace tamvelo {

LinkExistingScriptSheetModel::LinkExistingScriptSheetModel(QObject* parent)
    : QObject(parent), m_scriptsModel(new RecordListModel<ScriptDTO>(this)) {}

QObject* LinkExistingScriptSheetModel::viewModelObject() const { return m_viewModel.data(); }

void LinkExistingScriptSheetModel::setViewModelObject(QObject* value) {
    auto* library = qobject_cast<LibraryViewModel*>(value);
    if (library == m_viewModel) return;
    m_viewModel = library;
    emit viewModelChanged();
}

void LinkExistingScriptSheetModel::setPresentationId(const QString& value) {
    if (value == m_presentationId) return;
    m_presentationId = value;
    emit presentationIdChanged();
}

void LinkExistingScriptSheetModel::load() {
    if (!m_viewModel || m_isLoading) return;
    m_isLoading = true;
    emit stateChanged();
    LibraryLists::startDetached([this, library = m_viewModel]() -> QCoro::Task<> {
        if (!library) co_return;
        QList<ScriptDTO> standalone = co_await m_lifetime.guard(library->scriptManagement().fetchStandaloneScripts());
        LinkExistingScriptSheetModel* sheet = this;
        sheet->m_scripts = std::move(standalone);
        sheet->m_scriptsModel->setItems(sheet->m_scripts);
        sheet->m_isLoading = false;
        emit sheet->stateChanged();
    });
}

void LinkExistingScriptSheetModel::link(const QString& scriptId, bool duplicate, bool makePrimary) {
    const std::optional<QUuid> presentation = libraryIdFromText(m_presentationId);
    const std::optional<QUuid> id = libraryIdFromText(scriptId);
    if (!m_viewModel || m_isLinking || !presentation || !id) return;
    const auto chosen = std::find_if(m_scripts.cbegin(), m_scripts.cend(), [&](const ScriptDTO& s) { return s.id == *id; });
    if (chosen == m_scripts.cend()) return;
    m_isLinking = true;
    emit stateChanged();
    LibraryLists::startDetached([this, library = m_viewModel, script = *chosen, presentationId = *presentation, duplicate, makePrimary]() -> QCoro::Task<> {
        if (!library) co_return;
        std::optional<ScriptDTO> linked;
        if (duplicate)
            linked = co_await m_lifetime.guard(library->scriptManagement().duplicateAndLinkScript(script, presentationId, makePrimary));
        else linked = co_await m_lifetime.guard(library->scriptManagement().linkScript(script, presentationId, makePrimary));
        LinkExistingScriptSheetModel* sheet = this;
        sheet->m_isLinking = false;
        emit sheet->stateChanged();
        emit sheet->finished(!linked.has_value());
    });
}

}  // namespace tamvelo
