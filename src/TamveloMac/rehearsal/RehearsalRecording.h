#pragma once
// The backend record of one rehearsal: a session of kind rehearsal from this computer, one
// slide-timing row per stretch on a slide (closed on a slide change and a pause, opened again
// on resume), and the session ended with the rehearsed seconds. Best effort: every failure is
// logged and dropped, nothing is retried. All steps run one after another on one chain, in the
// order they were asked for, so a slow reply can never close or replace a row that a later
// step opened. Each running step keeps the recording alive, so a run stopped as its window
// closes is still ended in the backend. GUI thread.
#include "Platform/Log.h"
#include "TamveloData/PresentationSessionDTO.h"

#include <QCoroTask>
#include <QUuid>
#include <deque>
#include <memory>
#include <optional>

namespace tamvelo {

class SessionsRepository;

class RehearsalRecording : public std::enable_shared_from_this<RehearsalRecording> {
public:
    // `repository` must outlive every step (the caller shares it with the recording).
    RehearsalRecording(std::shared_ptr<SessionsRepository> repository, QUuid presentationId, const Logger& logger);

    // Starts the session; with `firstSlide` (1 or more) also opens that slide's row.
    void start(std::optional<qint64> firstSlide);
    // Closes the open row, then opens one for `slide` (only while a session exists).
    void changeSlide(qint64 slide);
    // Closes the open row (a pause).
    void closeRow();
    // Opens a row for `slide` again (a resume).
    void reopenRow(qint64 slide);
    // Closes the open row and ends the session with `durationSeconds`.
    void end(qint64 durationSeconds);

    // Whether any step is queued or running.
    bool isBusy() const { return m_running; }
    const std::optional<PresentationSessionDTO>& session() const { return m_session; }
    const std::optional<QUuid>& openRowId() const { return m_openRow; }

private:
    enum class Kind { start, changeSlide, closeRow, reopenRow, end };
    struct Step {
        Kind kind;
        qint64 value = 0;  // a slide number or, for the end, the seconds
    };

    void enqueue(Step step);
    static QCoro::Task<> drain(std::shared_ptr<RehearsalRecording> self);
    QCoro::Task<> run(Step step);
    QCoro::Task<> startSession(qint64 firstSlide);
    QCoro::Task<> enterSlide(qint64 slide, const char16_t* failureMessage);
    QCoro::Task<> exitOpenRow();
    QCoro::Task<> endSession(qint64 seconds);

    std::shared_ptr<SessionsRepository> m_repository;
    QUuid m_presentationId;
    Logger m_logger;
    std::deque<Step> m_steps;
    bool m_running = false;
    std::optional<PresentationSessionDTO> m_session;
    std::optional<QUuid> m_openRow;
};

}  // namespace tamvelo
