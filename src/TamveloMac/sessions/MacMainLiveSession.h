#pragma once
// The presenter's live audience session from the main window: opened (or an open one of the
// same presenter adopted) when the built-in viewer starts presenting, ended when it stops.
// Viewers join with the session's code, follow the slides and raise hands.
//
// Starts and ends run one after another, never interleaved: an end asked for while a start
// still waits for the backend runs right after it, so a start that finishes after the
// presenter left presenting is ended at once. GUI thread.
#include "Platform/Lifetime.h"
#include "Platform/Log.h"
#include "Platform/SerialChain.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

class AuthState;
class HandRaisingService;
class LiveSessionRepository;
class PresentViewerService;
class PresentationControlService;
class ViewerSessionService;
struct LiveSessionDTO;

class MacMainLiveSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString presenterSessionCode READ presenterSessionCodeText NOTIFY sessionChanged)
public:
    MacMainLiveSession(PresentationControlService& presentation, PresentViewerService* viewer, AuthState& auth,
                       LiveSessionRepository& repository, ViewerSessionService& viewerSessions,
                       HandRaisingService& hands, QObject* parent = nullptr);

    const std::optional<QUuid>& presenterSessionId() const { return m_sessionId; }
    const std::optional<QString>& presenterSessionCode() const { return m_sessionCode; }
    QString presenterSessionCodeText() const { return m_sessionCode.value_or(QString()); }

    // Each waits for the starts and ends queued before it; neither throws.
    QCoro::Task<> startLiveSession();
    QCoro::Task<> endLiveSession();

signals:
    void sessionChanged();

private:
    QCoro::Task<> start();
    QCoro::Task<> end();
    QCoro::Task<> activateLiveSession(const LiveSessionDTO& session, const QString& code);
    QCoro::Task<> syncLiveSessionState(QUuid sessionId);
    void setSession(std::optional<QUuid> id, std::optional<QString> code);

    PresentationControlService& m_presentation;
    PresentViewerService* m_viewer;
    AuthState& m_auth;
    LiveSessionRepository& m_repository;
    ViewerSessionService& m_viewerSessions;
    HandRaisingService& m_hands;
    SerialChain m_chain;
    std::optional<QUuid> m_sessionId;
    std::optional<QString> m_sessionCode;
    Logger m_logger{QStringLiteral("com.tamvelo"), QStringLiteral("MacMainActions")};
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
