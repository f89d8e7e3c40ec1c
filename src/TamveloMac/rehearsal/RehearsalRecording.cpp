#include "TamveloMac/rehearsal/RehearsalRecording.h"

#include "Platform/Error.h"
#include "Platform/TaskHandle.h"
#include "TamveloCore/PrivacyLogger.h"
#include "TamveloData/SessionsRepository.h"

namespace tamvelo {

namespace {

QString failureText(const std::exception_ptr& failure) { return describeFailure(failure); }

}  // namespace

RehearsalRecording::RehearsalRecording(std::shared_ptr<SessionsRepository> repository, QUuid presentationId,
                                       const Logger& logger)
    : m_repository(std::move(repository)), m_presentationId(presentationId), m_logger(logger) {}

void RehearsalRecording::start(std::optional<qint64> firstSlide) { enqueue({Kind::start, firstSlide.value_or(0)}); }
void RehearsalRecording::changeSlide(qint64 slide) { enqueue({Kind::changeSlide, slide}); }
void RehearsalRecording::closeRow() { enqueue({Kind::closeRow, 0}); }
void RehearsalRecording::reopenRow(qint64 slide) { enqueue({Kind::reopenRow, slide}); }
void RehearsalRecording::end(qint64 durationSeconds) { enqueue({Kind::end, durationSeconds}); }

void RehearsalRecording::enqueue(Step step) {
    m_steps.push_back(step);
    if (m_running) return;
    m_running = true;
    startTask([self = shared_from_this()](CancellationToken) -> QCoro::Task<> { co_await drain(self); });
}

QCoro::Task<> RehearsalRecording::drain(std::shared_ptr<RehearsalRecording> self) {
    while (!self->m_steps.empty()) {
        const Step step = self->m_steps.front();
        self->m_steps.pop_front();
        co_await self->run(step);
    }
    self->m_running = false;
}

QCoro::Task<> RehearsalRecording::run(Step step) {
    switch (step.kind) {
    case Kind::start:
        co_await startSession(step.value);
        break;
    case Kind::changeSlide:
        // Changes made before the session came back leave no rows.
        if (!m_session) break;
        co_await exitOpenRow();
        co_await enterSlide(step.value, u"Failed to record slide enter: %@");
        break;
    case Kind::closeRow:
        co_await exitOpenRow();
        break;
    case Kind::reopenRow:
        if (!m_session || step.value < 1) break;
        co_await enterSlide(step.value, u"Failed to re-open slide timing after resume: %@");
        break;
    case Kind::end:
        co_await exitOpenRow();
        if (m_session) co_await endSession(step.value);
        break;
    }
}

QCoro::Task<> RehearsalRecording::startSession(qint64 firstSlide) {
    std::exception_ptr failure;
    try {
        const std::optional<QUuid> presentation = m_presentationId;
        const std::optional<QUuid> noScript;
        const std::optional<DeviceType> device = DeviceType::macos;
        m_session = co_await m_repository->startSession(presentation, noScript, SessionType::rehearsal, device);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        m_logger.error(u"Failed to start cloud session: %@", failureText(failure));
        co_return;
    }
    m_logger.info(u"Started cloud rehearsal session: %s", PrivacyLogger::redactUuid(m_session->id));
    if (firstSlide >= 1) co_await enterSlide(firstSlide, u"Failed to record initial slide enter: %@");
}

QCoro::Task<> RehearsalRecording::enterSlide(qint64 slide, const char16_t* failureMessage) {
    std::exception_ptr failure;
    try {
        const SessionSlideTimingDTO row = co_await m_repository->recordSlideEnter(m_session->id, slide);
        m_openRow = row.id;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) m_logger.error(QStringView(failureMessage), failureText(failure));
}

QCoro::Task<> RehearsalRecording::exitOpenRow() {
    if (!m_openRow) co_return;
    // A row whose exit failed stays open in the backend and is forgotten here.
    const QUuid row = *m_openRow;
    m_openRow.reset();
    std::exception_ptr failure;
    try {
        co_await m_repository->recordSlideExit(row);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) m_logger.error(u"Failed to record slide exit: %@", failureText(failure));
}

QCoro::Task<> RehearsalRecording::endSession(qint64 seconds) {
    const QUuid id = m_session->id;
    m_session.reset();
    std::exception_ptr failure;
    try {
        co_await m_repository->endSession(id, seconds);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) m_logger.error(u"Failed to end cloud session: %@", failureText(failure));
    else m_logger.info(u"Ended cloud rehearsal session: %s", PrivacyLogger::redactUuid(id));
}

}  // namespace tamvelo
