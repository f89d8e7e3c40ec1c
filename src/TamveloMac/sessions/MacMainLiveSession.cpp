#include "TamveloMac/sessions/MacMainLiveSession.h"

#include "Platform/Error.h"
#include "TamveloData/HandRaisingService.h"
#include "TamveloData/LiveSessionDTO.h"
#include "TamveloData/LiveSessionRepository.h"
#include "TamveloData/ViewerSessionService.h"
#include "TamveloMac/account/AuthState.h"
#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationControlService.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

namespace tamvelo {

namespace {
// The log names the failure's kind, never its text, which may carry a code or a name.
QString failureKind(const std::exception& e) { return QString::fromLatin1(typeid(e).name()); }
}  // namespace

MacMainLiveSession::MacMainLiveSession(PresentationControlService& presentation, PresentViewerService* viewer,
                                       AuthState& auth, LiveSessionRepository& repository,
                                       ViewerSessionService& viewerSessions, HandRaisingService& hands, QObject* parent)
    : QObject(parent), m_presentation(presentation), m_viewer(viewer), m_auth(auth), m_repository(repository),
      m_viewerSessions(viewerSessions), m_hands(hands) {}

QCoro::Task<> MacMainLiveSession::startLiveSession() {
    // The chain's jobs run only while this object is there: it cancels them as it goes.
    const TaskHandle job = m_chain.enqueue([this](CancellationToken) -> QCoro::Task<> {
        co_await start();
    });
    co_await job.finished();
}

QCoro::Task<> MacMainLiveSession::endLiveSession() {
    const TaskHandle job = m_chain.enqueue([this](CancellationToken) -> QCoro::Task<> {
        co_await end();
    });
    co_await job.finished();
}

void MacMainLiveSession::setSession(std::optional<QUuid> id, std::optional<QString> code) {
    if (m_sessionId == id && m_sessionCode == code) return;
    m_sessionId = id;
    m_sessionCode = code;
    emit sessionChanged();
}

QCoro::Task<> MacMainLiveSession::start() {
    if (m_sessionId) co_return;
    const QUuid userId(m_auth.userId());
    if (userId.isNull()) co_return;
    if (!m_viewer || !m_presentation.isBuiltInViewerActive() || !m_viewer->isPresentationMode() || !m_viewer->presentation())
        co_return;
    const TamveloPresentation& deck = *m_viewer->presentation();
    LiveSessionDTO::Insert insert;
    insert.presentationId = deck.id;
    insert.startedBy = userId;
    insert.presentationName = deck.name;
    if (m_presentation.totalSlides() >= 1) insert.totalSlides = m_presentation.totalSlides();
    insert.handRaisingEnabled = true;
    insert.questionsAllowed = false;
    try {
        std::optional<LiveSessionDTO> existing = co_await m_lifetime.guard(m_repository.fetchActiveSession(insert.presentationId));
        LiveSessionDTO session;
        QString code;
        if (existing) {
            if (existing->startedBy != userId) {
                m_logger.error(u"Active live session for presentation belongs to another presenter");
                co_return;
            }
            session = *existing;
            if (session.sessionCode) code = *session.sessionCode;
            else code = co_await m_lifetime.guard(m_repository.generateSessionCode(session.id));
        } else {
            session = co_await m_lifetime.guard(m_repository.createSession(insert));
            code = co_await m_lifetime.guard(m_repository.generateSessionCode(session.id));
        }
        co_await m_lifetime.guard(activateLiveSession(session, code));
        co_await m_lifetime.guard(syncLiveSessionState(session.id));
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& e) {
        m_logger.error(u"Failed to start live session: %@", failureKind(e));
    }
}

QCoro::Task<> MacMainLiveSession::activateLiveSession(const LiveSessionDTO& session, const QString& code) {
    setSession(session.id, code);
    co_await m_lifetime.guard(m_viewerSessions.subscribeAsPresenter(session));
    co_await m_lifetime.guard(m_hands.subscribe(session.id));
}

QCoro::Task<> MacMainLiveSession::syncLiveSessionState(QUuid sessionId) {
    const qint64 viewerSlide = m_viewer ? m_viewer->currentSlide() : 0;
    const qint64 viewerTotal = m_viewer ? m_viewer->totalSlides() : 0;
    const qint64 slide = std::max<qint64>(1, m_presentation.currentSlide() >= 1 ? m_presentation.currentSlide() : viewerSlide);
    const qint64 total = m_presentation.totalSlides() >= 1 ? m_presentation.totalSlides() : viewerTotal;
    const bool playing = m_viewer && m_viewer->isPresentationMode() && !m_viewer->isPaused();
    std::optional<QString> name;
    if (m_viewer && m_viewer->presentation()) name = m_viewer->presentation()->name;
    const std::optional<qint64> knownTotal = total >= 1 ? std::optional<qint64>(total) : std::nullopt;
    try {
        co_await m_lifetime.guard(m_repository.updatePresenterState(sessionId, slide, playing, knownTotal, name));
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& e) {
        m_logger.error(u"Failed to sync live session state: %@", failureKind(e));
    }
}

QCoro::Task<> MacMainLiveSession::end() {
    if (!m_sessionId) co_return;
    const QUuid sessionId = *m_sessionId;
    co_await m_lifetime.guard(m_hands.unsubscribe());
    m_hands.reset();
    co_await m_lifetime.guard(m_viewerSessions.unsubscribePresenter());
    try {
        co_await m_lifetime.guard(m_repository.endSession(sessionId));
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& e) {
        m_logger.error(u"Failed to end live session: %@", failureKind(e));
    }
    setSession(std::nullopt, std::nullopt);
}

}  // namespace tamvelo
