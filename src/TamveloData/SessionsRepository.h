#pragma once
// The practice history in the backend: sessions, the slide visits inside them and the
// figures computed over them. Stateless; main thread; failures are thrown unchanged.
#include "TamveloData/PresentationSessionDTO.h"
#include "TamveloData/RepositoryBase.h"
#include "TamveloData/SessionAnalytics.h"
#include "TamveloData/SessionSlideTimingDTO.h"

#include <QList>
#include <optional>
#include <utility>

namespace tamvelo {

class Clock;

class SessionsRepository final : public RepositoryBase {
public:
    // `clock` gives the entry and exit times of slide visits (the shared clock when null).
    // With `owner`, its requests are tied to the owner's lifetime (RepositoryBase).
    explicit SessionsRepository(BackendClient& client, Clock* clock = nullptr,
                           std::optional<CancellationToken> owner = std::nullopt);

    QCoro::Task<PresentationSessionDTO> startSession(std::optional<QUuid> presentationId, std::optional<QUuid> scriptId,
                                                     SessionType sessionType, std::optional<DeviceType> deviceType);
    QCoro::Task<> endSession(QUuid sessionId, std::optional<qint64> durationSeconds);
    // The newest 100 rehearsals and live runs of the presentation.
    QCoro::Task<QList<PresentationSessionDTO>> fetchSessions(QUuid presentationId);
    QCoro::Task<QList<PresentationSessionDTO>> fetchRecentSessions(qint64 limit);
    QCoro::Task<SessionSlideTimingDTO> recordSlideEnter(QUuid sessionId, qint64 slideNumber);
    QCoro::Task<> recordSlideExit(QUuid timingId);
    // In entry order.
    QCoro::Task<QList<SessionSlideTimingDTO>> fetchSlideTimings(QUuid sessionId);
    // Both reads at once.
    QCoro::Task<std::pair<PresentationSessionDTO, QList<SessionSlideTimingDTO>>> fetchSessionWithTimings(
        QUuid sessionId);
    // The empty figures when the backend answers with no row.
    QCoro::Task<UserAnalytics> fetchUserAnalytics();
    QCoro::Task<PresentationAnalytics> fetchPresentationAnalytics(QUuid presentationId);
    // The newest 100 speech deliveries of the script.
    QCoro::Task<QList<PresentationSessionDTO>> fetchScriptSessions(QUuid scriptId);
    QCoro::Task<ScriptAnalytics> fetchScriptAnalytics(QUuid scriptId);

private:
    QCoro::Task<PresentationSessionDTO> fetchSessionRow(QUuid sessionId);
    QDateTime now() const;

    Clock* m_clock;
};

}  // namespace tamvelo
