#include "TamveloMac/sessions/MacJoinSessionSheetModel.h"

#include "Platform/TaskHandle.h"
#include "TamveloCore/DeepLinkParser.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/RepositoryError.h"
#include "TamveloData/ViewerSessionService.h"

#include <QPointer>

namespace tamvelo {

MacJoinSessionSheetModel::MacJoinSessionSheetModel(ViewerSessionService& viewer, QObject* parent)
    : QObject(parent), m_viewer(viewer), m_lastServiceError(viewer.errorText()), m_wasJoined(viewer.isJoined()) {
    connect(&m_viewer, &ViewerSessionService::stateChanged, this, &MacJoinSessionSheetModel::viewerChanged);
}

QString MacJoinSessionSheetModel::failureText() const {
    // The backend finds no session for a mistyped code, one that ended or one closed to
    // joining: the user's to check, not an item that was deleted.
    try {
        if (const std::exception_ptr failure = m_viewer.error()) std::rethrow_exception(failure);
    } catch (const RepositoryError& error) {
        if (error.kind() == RepositoryError::Kind::notFound) return L10n::localized(QStringLiteral("session.invalidCode"));
    } catch (...) {
    }
    return m_viewer.errorText();
}

bool MacJoinSessionSheetModel::isValidSessionCode(const QString& code) {
    return DeepLinkParser::isValidSessionCode(code);
}

void MacJoinSessionSheetModel::setCode(const QString& code) {
    if (code == m_code) return;
    m_code = code;
    emit changed();
}

void MacJoinSessionSheetModel::appear(const QString& initialCode) {
    ++m_generation;  // a join of an earlier presentation no longer speaks for this one
    m_code = initialCode;
    m_isJoining = false;
    m_errorMessage.reset();
    m_lastServiceError = m_viewer.errorText();
    m_wasJoined = m_viewer.isJoined();
    emit changed();
}

void MacJoinSessionSheetModel::join() {
    if (!canJoin()) return;
    m_errorMessage.reset();
    m_isJoining = true;
    emit changed();
    const int generation = m_generation;
    const QString code = m_code.toUpper();
    QPointer<ViewerSessionService> viewer(&m_viewer);
    startTask([this, viewer, generation, code](CancellationToken) -> QCoro::Task<> {
        if (!viewer) co_return;
        co_await m_lifetime.guard(viewer->join(code, QStringLiteral("macos")));
        if (m_generation != generation) co_return;
        m_isJoining = false;
        // Every failed attempt shows the service's text, also when it is the same as before.
        if (viewer && !viewer->isJoined() && !viewer->errorText().isEmpty()) m_errorMessage = failureText();
        emit changed();
    });
}

void MacJoinSessionSheetModel::viewerChanged() {
    const QString error = m_viewer.errorText();
    if (error != m_lastServiceError) {
        m_lastServiceError = error;
        if (!error.isEmpty()) {
            m_errorMessage = failureText();
            emit changed();
        }
    }
    const bool joined = m_viewer.isJoined();
    if (joined == m_wasJoined) return;
    m_wasJoined = joined;
    if (joined) emit dismissRequested();
}

}  // namespace tamvelo
