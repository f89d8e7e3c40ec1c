#pragma once
// The one gateway of live audience sessions to the backend: the session row its presenter
// writes, the join, leave and heartbeat of viewers, the hand procedures and the reads the two
// live-session services follow. Stateless; main thread. Failures are thrown unchanged and only
// successes are logged; identifiers and codes are logged as private values.
#include "TamveloData/JoinSessionResultDTO.h"
#include "TamveloData/LiveSessionDTO.h"
#include "TamveloData/RaiseHandResultDTO.h"
#include "TamveloData/RaisedHandDTO.h"
#include "TamveloData/RepositoryBase.h"
#include "TamveloData/SessionParticipantDTO.h"

#include <QList>
#include <optional>
#include <utility>

namespace tamvelo {

class Clock;

class LiveSessionRepository final : public RepositoryBase {
public:
    // Logs under "com.tamvelo" / "LiveSession". `clock` gives the times the client writes
    // (the shared clock when null); the backend replaces them with its own.
    // With `owner`, its requests are tied to the owner's lifetime (RepositoryBase).
    explicit LiveSessionRepository(BackendClient& client, Clock* clock = nullptr,
                           std::optional<CancellationToken> owner = std::nullopt);

    // The session row.
    QCoro::Task<LiveSessionDTO> createSession(LiveSessionDTO::Insert insert);
    // The session's six-character join code, made once by the backend.
    QCoro::Task<QString> generateSessionCode(QUuid sessionId);
    // Both of the above as one step: a session whose code cannot be had is ended again before
    // the failure is passed on, so no session is left running without a code.
    QCoro::Task<std::pair<LiveSessionDTO, QString>> createSessionWithCode(LiveSessionDTO::Insert insert);
    QCoro::Task<> updateCurrentSlide(QUuid sessionId, qint64 currentSlide);
    // Absent values leave their columns unchanged.
    QCoro::Task<> updatePresenterState(QUuid sessionId, std::optional<qint64> currentSlide,
                                       std::optional<bool> isPlaying, std::optional<qint64> totalSlides,
                                       std::optional<QString> presentationName);
    QCoro::Task<> setJoiningAllowed(QUuid sessionId, bool allowed);
    QCoro::Task<> setHandRaisingOpen(QUuid sessionId, bool open);
    QCoro::Task<> endSession(QUuid sessionId);

    // A viewer taking part. The code is sent upper-cased. A code that names no open session
    // (or one closed to new viewers) throws RepositoryError::notFound.
    QCoro::Task<JoinSessionResultDTO> joinSession(QString code, std::optional<QString> deviceType);
    QCoro::Task<JoinSessionResultDTO> joinByPresentation(QUuid presentationId, std::optional<QString> deviceType);
    QCoro::Task<> leaveSession(QUuid sessionId);
    QCoro::Task<> heartbeat(QUuid participantId);

    // Raised hands.
    QCoro::Task<RaiseHandResultDTO> raiseHand(QUuid sessionId, std::optional<QString> question,
                                              std::optional<QString> deviceType);
    QCoro::Task<> lowerHand(QUuid sessionId);
    QCoro::Task<> acknowledgeHand(QUuid handId);
    QCoro::Task<> dismissHand(QUuid handId);
    QCoro::Task<> clearAllHands(QUuid sessionId);

    // Reads. A session is found only while it has not ended.
    QCoro::Task<std::optional<LiveSessionDTO>> fetchActiveSession(QUuid presentationId);
    QCoro::Task<std::optional<LiveSessionDTO>> fetchSession(QUuid sessionId);
    // In joining order.
    QCoro::Task<QList<SessionParticipantDTO>> fetchParticipants(QUuid sessionId);
    // The session's participants, for its presenter and participants (0 for anybody else).
    QCoro::Task<qint64> countParticipants(QUuid sessionId);
    // Every hand whatever its status, by ascending position.
    QCoro::Task<QList<RaisedHandDTO>> fetchRaisedHands(QUuid sessionId);

private:
    QCoro::Task<> callProcedure(QLatin1String name, QJsonObject params) const;
    QCoro::Task<JoinSessionResultDTO> join(QLatin1String name, QJsonObject params) const;
    QDateTime now() const;

    Clock* m_clock;
};

}  // namespace tamvelo
