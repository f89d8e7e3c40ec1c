#include "TamveloMac/library/deckpage/PresentationDetailPage.h"

#include "Platform/TaskHandle.h"
#include "TamveloCore/L10n.h"
#include "TamveloMac/library/webdecks/AddPresentationURLSheetModel.h"
#include "TamveloMac/library/LibraryViewModel.h"

#include <QUrl>

namespace tamvelo {

QList<PresentationDetailPage::OpenEntry> PresentationDetailPage::openEntriesFor(const PresentationDTO& presentation) {
    QList<OpenEntry> entries;
    const SourceFormatDTO format = presentation.sourceFormat;
    if (SourceFormatDTOInfo::isDesktopAppFormat(format)) {
        const QString program = format == SourceFormatDTO::keynote ? QStringLiteral("format.keynote")
                                                                    : QStringLiteral("format.powerPoint");
        entries << OpenEntry{OpenAction::nativeApp, QStringLiteral("library.openIn"), program,
                             QStringLiteral("arrow.up.forward.square")};
    }
    if (SourceFormatDTOInfo::isBuiltInViewerFormat(format) ||
        (SourceFormatDTOInfo::isDesktopAppFormat(format) && presentation.slideCount > 0))
        entries << OpenEntry{OpenAction::viewer, QStringLiteral("library.openInViewer"), {}, QStringLiteral("play.rectangle")};
    if (presentation.externalUrl && !presentation.externalUrl->isEmpty())
        entries << OpenEntry{OpenAction::browser, QStringLiteral("library.openInBrowser"), {}, QStringLiteral("macwindow")};
    return entries;
}

QString PresentationDetailPage::actionName(OpenAction action) {
    switch (action) {
    case OpenAction::viewer: return QStringLiteral("viewer");
    case OpenAction::nativeApp: return QStringLiteral("nativeApp");
    case OpenAction::browser: return QStringLiteral("browser");
    }
    return {};
}

std::optional<QString> PresentationDetailPage::renamedName(const QString& edited, const QString& current) {
    const QString name = edited.trimmed();
    if (name.isEmpty() || name == current) return std::nullopt;
    return name;
}

PresentationDetailPage::PresentationDetailPage(QObject* parent) : QObject(parent) {}

QObject* PresentationDetailPage::viewModelObject() const { return m_viewModel.data(); }

void PresentationDetailPage::setViewModelObject(QObject* value) {
    auto* model = qobject_cast<LibraryViewModel*>(value);
    if (m_viewModel == model) return;
    if (m_viewModel) disconnect(&m_viewModel->detail(), nullptr, this, nullptr);
    m_viewModel = model;
    if (model)
        connect(&model->detail(), &PresentationDetail::selectedPresentationChanged, this, [this] {
            // Another presentation starts with an empty page; the same one keeps an edit going,
            // also when a reload left the page without it for a moment.
            const QString shown = presentationId();
            if (!shown.isEmpty() && shown != m_shownId) {
                cancelEditingName();
                m_linkAdds.dropRunning();
                setLinkForm({});
            }
            if (!shown.isEmpty()) m_shownId = shown;
            emit presentationChanged();
        });
    m_shownId = presentationId();
    emit presentationChanged();
}

std::optional<PresentationDTO> PresentationDetailPage::presentation() const {
    return m_viewModel ? m_viewModel->detail().selectedPresentation() : std::nullopt;
}

QString PresentationDetailPage::presentationId() const {
    const auto shown = presentation();
    return shown ? libraryTextOfId(shown->id) : QString();
}

QString PresentationDetailPage::name() const {
    const auto shown = presentation();
    return shown ? shown->name : QString();
}

int PresentationDetailPage::slideCount() const {
    const auto shown = presentation();
    return shown ? int(shown->slideCount) : 0;
}

QString PresentationDetailPage::sourceFormat() const {
    const auto shown = presentation();
    return shown ? json::rawValue(shown->sourceFormat) : QString();
}

QVariantList PresentationDetailPage::openActions() const {
    QVariantList list;
    const auto shown = presentation();
    if (!shown) return list;
    for (const OpenEntry& entry : openEntriesFor(*shown))
        list << QVariantMap{{QStringLiteral("action"), actionName(entry.action)},
                            {QStringLiteral("titleKey"), entry.titleKey},
                            {QStringLiteral("titleArgumentKey"), entry.titleArgumentKey},
                            {QStringLiteral("symbol"), entry.symbol}};
    return list;
}

void PresentationDetailPage::setEditedName(const QString& value) {
    if (m_editedName == value) return;
    m_editedName = value;
    emit editingChanged();
}

void PresentationDetailPage::beginEditingName() {
    if (!hasPresentation()) return;
    m_editedName = name();
    m_isEditingName = true;
    emit editingChanged();
}

void PresentationDetailPage::commitName() {
    if (!m_isEditingName) return;
    const auto shown = presentation();
    const auto renamed = shown ? renamedName(m_editedName, shown->name) : std::nullopt;
    if (renamed) m_viewModel->lists().renamePresentation(libraryTextOfId(shown->id), *renamed);
    cancelEditingName();
}

void PresentationDetailPage::cancelEditingName() {
    if (!m_isEditingName && m_editedName.isEmpty()) return;
    m_isEditingName = false;
    m_editedName.clear();
    emit editingChanged();
}

void PresentationDetailPage::setLinkAddress(const QString& value) {
    LinkForm form = m_linkForm;
    form.address = value;
    setLinkForm(form);
}

void PresentationDetailPage::setLinkTitle(const QString& value) {
    LinkForm form = m_linkForm;
    form.title = value;
    setLinkForm(form);
}

bool PresentationDetailPage::addLink() {
    const auto shown = presentation();
    if (!shown || m_linkForm.isAdding) return false;
    LinkForm form = m_linkForm;
    const QString url = AddPresentationURLSheetModel::normalize(form.address);
    if (!AddPresentationURLSheetModel::isValid(url)) {
        form.error = L10n::localized(QStringLiteral("library.detail.addLink.invalid"));
        setLinkForm(form);
        return false;
    }
    form.error.clear();
    form.isAdding = true;
    setLinkForm(form);
    const QString name = AddPresentationURLSheetModel::nameFor(url, form.title);
    startTask([this, lifetime = m_lifetime.token(), viewModel = m_viewModel, add = m_linkAdds.start(), id = shown->id, url, name,
               sent = form.address](CancellationToken) -> QCoro::Task<> {
        if (!viewModel) co_return;
        const bool added = co_await viewModel->webDecks().addLink(id, url, name);
        if (!lifetime.isCancelled() && add.isCurrent()) finishLinkAdd(added, sent);
    });
    return true;
}

void PresentationDetailPage::finishLinkAdd(bool added, const QString& sentAddress) {
    LinkForm form = m_linkForm;
    form.isAdding = false;
    if (!added) form.error = L10n::localized(QStringLiteral("library.detail.addLink.failed"));
    else if (form.address == sentAddress) form = {};
    setLinkForm(form);
}

void PresentationDetailPage::setLinkForm(const LinkForm& form) {
    if (form == m_linkForm) return;
    m_linkForm = form;
    emit linkFormChanged();
}

}  // namespace tamvelo
