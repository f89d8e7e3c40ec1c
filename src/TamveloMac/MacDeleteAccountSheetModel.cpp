#include "TamveloMac/MacDeleteAccountSheetModel.h"

#include "Platform/Log.h"
#include "Platform/TaskHandle.h"
#include "TamveloCore/L10n.h"
#include "TamveloMac/MacAuthState.h"

#include <QPointer>

namespace tamvelo {

namespace {

QString describeFailure(const std::exception& error) {
    if (const auto* described = dynamic_cast<const Error*>(&error)) return described->localizedDescription();
    return QString::fromUtf8(error.what());
}

QString normalizedForMatch(const QString& text) {
    return text.trimmed().toLower().normalized(QString::NormalizationForm_C);
}

}  // namespace

MacDeleteAccountSheetModel::MacDeleteAccountSheetModel(Deletion deletion, QObject* parent)
    : QObject(parent), m_deletion(std::move(deletion)) {}

void MacDeleteAccountSheetModel::setConfirmationInput(const QString& input) {
    if (m_input == input) return;
    m_input = input;
    emit confirmationInputChanged();
}

QString MacDeleteAccountSheetModel::confirmationPhrase() {
    return L10n::localized(QStringLiteral("settings.deleteAccount.confirmPhrase"));
}

QString MacDeleteAccountSheetModel::confirmationInstruction() {
    return L10n::localized(QStringLiteral("settings.deleteAccount.typeToConfirm"), {confirmationPhrase()});
}

bool MacDeleteAccountSheetModel::matchesPhrase(const QString& input, const QString& phrase) {
    return normalizedForMatch(input) == normalizedForMatch(phrase);
}

void MacDeleteAccountSheetModel::continueToConfirm() {
    if (m_step != Step::Confirm) {
        m_step = Step::Confirm;
        emit stepChanged();
    }
    emit focusConfirmationField();
}

void MacDeleteAccountSheetModel::submitConfirmation() {
    if (!isConfirmationValid()) return;
    confirmDeletion();
}

void MacDeleteAccountSheetModel::confirmDeletion() {
    startTask([self = QPointer<MacDeleteAccountSheetModel>(this)](CancellationToken) -> QCoro::Task<> {
        if (self) co_await self->performDeletion();
    });
}

QCoro::Task<> MacDeleteAccountSheetModel::performDeletion() {
    if (!isConfirmationValid() || m_isDeleting) co_return;
    emit releaseConfirmationField();
    setDeleting(true);
    setError(std::nullopt);
    QPointer<MacDeleteAccountSheetModel> self(this);
    std::optional<QString> failure;
    try {
        co_await m_deletion();
    } catch (const MacAuthState::DeletionFailure& error) {
        failure = error.localizedDescription();
    } catch (const std::exception& error) {
        static const Logger logger(QStringLiteral("com.tamvelo.macos"), QStringLiteral("AccountDeletion"));
        logger.error(u"Account deletion failed: %s", describeFailure(error));
        failure = MacAuthState::DeletionFailure(MacAuthState::DeletionError::serverError).localizedDescription();
    }
    if (!self) co_return;
    if (failure) {
        setError(failure);
    } else {
        emit dismissRequested();
    }
    setDeleting(false);
}

void MacDeleteAccountSheetModel::setDeleting(bool deleting) {
    if (m_isDeleting == deleting) return;
    m_isDeleting = deleting;
    emit isDeletingChanged();
}

void MacDeleteAccountSheetModel::setError(std::optional<QString> error) {
    if (m_error == error) return;
    m_error = std::move(error);
    emit deletionErrorChanged();
}

}  // namespace tamvelo
