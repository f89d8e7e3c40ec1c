// The router's flows over its pending action: the share-link preview and join, the contact
// look-up and the live-session join.
#include "TamveloData/DeepLinkRouter.h"

#include "TamveloData/HandledErrorReporting.h"
#include "TamveloData/LiveSessionRepository.h"
#include "TamveloData/SharesRepository.h"

namespace tamvelo {

bool DeepLinkRouter::canStart(PendingAction::Kind kind) const {
    return m_pendingAction && m_pendingAction->kind == kind && !m_isProcessing;
}

// The error goes up before the confirmation comes down: a sheet that resets the router as it
// closes then takes the error down with it, as it would after the whole update.
void DeepLinkRouter::refuse(DeepLinkError::Kind kind, bool takeDownJoinConfirmation) {
    publish(m_error, std::make_exception_ptr(DeepLinkError(kind)));
    setShowError(true);
    if (takeDownJoinConfirmation) setShowJoinConfirmation(false);
}

void DeepLinkRouter::fail(const std::exception& error, QStringView line, const QString& operation) {
    m_logger.error(line, describeError(error));
    if (!operation.isEmpty()) reportHandledError(error, QStringLiteral("deep-link"), operation);
    publish(m_error, std::current_exception());
    setShowError(true);
    setProcessing(false);
}

QCoro::Task<> DeepLinkRouter::loadJoinPreview(CancellationToken cancel) {
    if (!canStart(PendingAction::Kind::joinPresentation) || m_joinPreview) co_return;
    const QString token = m_pendingAction->token;
    setProcessing(true);
    const CancellationToken lifetime = m_lifetime.token();  // its requests end with it
    const auto shares = m_sharesRepository;
    try {
        std::optional<ShareLinkPreviewDTO> preview = co_await shares->fetchShareLinkPreview(token);
        if (cancel.isCancelled()) co_return setProcessing(false);
        if (preview) publish(m_joinPreview, std::move(preview));
        else refuse(DeepLinkError::Kind::linkExpired, true);
        setProcessing(false);
    } catch (const CancellationError&) {
        if (!lifetime.isCancelled()) setProcessing(false);
    } catch (const std::exception& error) {
        if (cancel.isCancelled()) co_return setProcessing(false);
        fail(error, u"Failed to load share-link preview: %@", QString());
    }
}

QCoro::Task<> DeepLinkRouter::joinPresentation(CancellationToken cancel) {
    if (!canStart(PendingAction::Kind::joinPresentation)) co_return;
    const QString token = m_pendingAction->token;
    setProcessing(true);
    const CancellationToken lifetime = m_lifetime.token();  // its requests end with it
    const auto shares = m_sharesRepository;
    try {
        const std::optional<PresentationShareLinkDTO> link = co_await shares->fetchShareLink(token);
        if (cancel.isCancelled()) co_return setProcessing(false);
        if (!link) {
            m_logger.info(u"Share link not found or expired for token");
            refuse(DeepLinkError::Kind::linkExpired, true);
            co_return setProcessing(false);
        }
        const bool hasAccess = co_await shares->hasAccess(link->presentationId);
        if (cancel.isCancelled()) co_return setProcessing(false);
        if (hasAccess) {
            m_logger.info(u"User already has access to this presentation");
            refuse(DeepLinkError::Kind::alreadyHasAccess, true);
            co_return setProcessing(false);
        }
        JoinShareLinkResultDTO result = co_await shares->joinViaShareLink(token);
        if (cancel.isCancelled()) co_return setProcessing(false);
        publish(m_joinResult, std::optional(std::move(result)));
        publish(m_pendingAction, std::optional<PendingAction>());
        setDidCompleteJoin(true);
        m_logger.info(u"Successfully joined presentation via share link");
        setProcessing(false);
    } catch (const CancellationError&) {
        if (!lifetime.isCancelled()) setProcessing(false);
    } catch (const std::exception& error) {
        if (cancel.isCancelled()) co_return setProcessing(false);
        fail(error, u"Failed to join via share link: %@", QStringLiteral("join-share-link"));
    }
}

QCoro::Task<> DeepLinkRouter::lookupContact(CancellationToken cancel) {
    if (!canStart(PendingAction::Kind::addContact)) co_return;
    const QUuid userId = m_pendingAction->userId;
    setProcessing(true);
    const CancellationToken lifetime = m_lifetime.token();  // its requests end with it
    const auto shares = m_sharesRepository;
    try {
        std::optional<UserSearchResultDTO> user = co_await shares->searchUserById(userId);
        if (cancel.isCancelled()) co_return setProcessing(false);
        if (user) publish(m_contactResult, std::move(user));
        else refuse(DeepLinkError::Kind::contactNotFound, false);
        setProcessing(false);
    } catch (const CancellationError&) {
        if (!lifetime.isCancelled()) setProcessing(false);
    } catch (const std::exception& error) {
        if (cancel.isCancelled()) co_return setProcessing(false);
        fail(error, u"Failed to look up contact: %@", QString());
    }
}

QCoro::Task<> DeepLinkRouter::joinLiveSession(std::optional<QString> deviceType, CancellationToken cancel) {
    if (!canStart(PendingAction::Kind::joinSession)) co_return;
    const QString code = m_pendingAction->code;
    setProcessing(true);
    const CancellationToken lifetime = m_lifetime.token();  // its requests end with it
    // A repository for this call only, released when the join ends.
    const auto repository = std::make_shared<LiveSessionRepository>(m_client, nullptr, lifetime);
    try {
        JoinSessionResultDTO result = co_await repository->joinSession(code.toUpper(), std::move(deviceType));
        if (cancel.isCancelled()) co_return setProcessing(false);
        publish(m_sessionJoinResult, std::optional(std::move(result)));
        publish(m_pendingAction, std::optional<PendingAction>());
        publish(m_didCompleteSessionJoin, true);
        m_logger.info(u"Successfully joined live session via code");
        setProcessing(false);
    } catch (const CancellationError&) {
        if (!lifetime.isCancelled()) setProcessing(false);
    } catch (const std::exception& error) {
        if (cancel.isCancelled()) co_return setProcessing(false);
        fail(error, u"Failed to join live session: %@", QStringLiteral("join-live-session"));
    }
}

void DeepLinkRouter::startJoinPreview() {
    m_previewTask.cancel();
    m_previewTask = startTask([this](CancellationToken cancel) { return loadJoinPreview(cancel); });
}

void DeepLinkRouter::cancelJoinPreview() { m_previewTask.cancel(); }

void DeepLinkRouter::startJoin() {
    startTask([this](CancellationToken) { return joinPresentation(); });
}

}  // namespace tamvelo
