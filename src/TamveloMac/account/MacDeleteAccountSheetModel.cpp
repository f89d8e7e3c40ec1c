#include "TamveloMac/account/MacDeleteAccountSheetModel.h"

#include "Platform/Error.h"
#include "Platform/Log.h"
#include "Platform/TaskHandle.h"
#include "TamveloCore/L10n.h"
#include "TamveloMac/account/MacAuthState.h"


namespace tamvelo {

namespace {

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
    startTask([this](CancellationToken) -> QCoro::Task<> {
        co_await m_lifetime.guard(performDeletion());
    });
}

QCoro::Task<> MacDeleteAccountSheetModel::performDeletion() {
    if (!isConfirmationValid() || m_isDeleting) co_return;
    emit releaseConfirmationField();
    setDeleting(true);
    setError(std::nullopt);
    // The sheet can close while the deletion runs: the task keeps the deletion it awaits and
    // resumes into the sheet only while the sheet's lifetime holds.
    const Deletion deletion = m_deletion;
    std::optional<QString> failure;
    try {
        co_await m_lifetime.guard(deletion());
    } catch (const MacAuthState::DeletionFailure& error) {
        failure = error.localizedDescription();
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        static const Logger logger(QStringLiteral("com.tamvelo.macos"), QStringLiteral("AccountDeletion"));
        logger.error(u"Account deletion failed: %s", describeError(error));
        failure = MacAuthState::DeletionFailure(MacAuthState::DeletionError::serverError).localizedDescription();
    }
    MacDeleteAccountSheetModel* const sheet = this;
    if (failure) {
        sheet->setError(failure);
    } else {
        emit sheet->dismissRequested();
    }
    sheet->setDeleting(false);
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
