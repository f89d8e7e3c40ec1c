#include "TamveloMac/library/webdecks/AddPresentationURLSheetModel.h"

#include "TamveloMac/library/LibraryViewModel.h"

#include <QUrl>

namespace tamvelo {

AddPresentationURLSheetModel::AddPresentationURLSheetModel(QObject* parent) : QObject(parent) {
    // Every input also moves what the add button allows.
    connect(this, &AddPresentationURLSheetModel::inputsChanged, this, &AddPresentationURLSheetModel::stateChanged);
}

QString AddPresentationURLSheetModel::normalize(const QString& typed) {
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1String("://"))) return trimmed;
    return QStringLiteral("https://") + trimmed;
}

bool AddPresentationURLSheetModel::isValid(const QString& normalized) {
    if (normalized.isEmpty()) return false;
    const QUrl url(normalized, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QString AddPresentationURLSheetModel::nameFor(const QString& address, const QString& title) {
    return LibraryWebDecks::webPresentationName(address, title.trimmed());
}

void AddPresentationURLSheetModel::setUrlString(const QString& value) {
    if (m_urlString == value) return;
    m_urlString = value;
    emit inputsChanged();
}

void AddPresentationURLSheetModel::setTitle(const QString& value) {
    if (m_title == value) return;
    m_title = value;
    emit inputsChanged();
}

QObject* AddPresentationURLSheetModel::viewModelObject() const { return m_viewModel.data(); }

void AddPresentationURLSheetModel::setViewModelObject(QObject* value) {
    auto* model = qobject_cast<LibraryViewModel*>(value);
    if (m_viewModel == model) return;
    if (m_viewModel) disconnect(&m_viewModel->lists(), nullptr, this, nullptr);
    m_viewModel = model;
    // A deck saved elsewhere meanwhile turns the address into a duplicate.
    if (model) connect(&model->lists(), &LibraryLists::listsChanged, this, &AddPresentationURLSheetModel::inputsChanged);
    emit inputsChanged();
}

QString AddPresentationURLSheetModel::platformName() const { return PresentationPlatformInfo::displayName(platform()); }

QString AddPresentationURLSheetModel::platformIcon() const { return PresentationPlatformInfo::iconName(platform()); }

bool AddPresentationURLSheetModel::isAlreadySaved() const {
    return m_viewModel && m_viewModel->webDecks().hasPresentationWithExternalURL(normalizedURL());
}

void AddPresentationURLSheetModel::add() {
    if (!canAdd() || !m_viewModel) return;
    m_isAdding = true;
    m_errorMessage.clear();
    emit stateChanged();
    const QString address = normalizedURL();
    const QString name = nameFor(address, m_title);
    const PresentationPlatform detected = platform();
    LibraryLists::startDetached(
        [this, model = m_viewModel, address, name, detected]() -> QCoro::Task<> {
            if (!model) co_return;
            const bool ok = co_await m_lifetime.guard(model->webDecks().saveWebPresentation(address, name, detected));
            if (ok) {
                emit saved();
                co_return;
            }
            if (model && model->lists().hasError()) {
                m_errorMessage = model->lists().errorText();
                model->lists().setError(nullptr);
            }
            m_isAdding = false;
            emit stateChanged();
        });
}

}  // namespace tamvelo
