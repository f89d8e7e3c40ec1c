// The notes excerpts of a TVL deck's current and next slide, and the watch snapshot.
#include "TamveloBrowser/TVLBridgeService.h"

#include "TamveloCore/GraphemeText.h"

namespace tamvelo {

namespace {
constexpr qsizetype excerptLength = 200;
}

std::optional<QString> TVLBridgeService::excerpt(const std::optional<QString>& notes) {
    if (!notes || notes->isEmpty()) return std::nullopt;
    return firstGraphemes(*notes, excerptLength);
}

TVLWatchStateSnapshot TVLBridgeService::watchStateSnapshot() const {
    TVLWatchStateSnapshot snapshot;
    snapshot.currentSlide = m_currentSlideState ? m_currentSlideState->slide : 0;
    if (m_currentSlideState && m_currentSlideState->total > 0) snapshot.totalSlides = m_currentSlideState->total;
    else if (m_presentationInfo) snapshot.totalSlides = m_presentationInfo->slideCount;
    snapshot.isPlaying = (m_currentSlideState && m_currentSlideState->isPlaying) ? *m_currentSlideState->isPlaying
                                                                                 : m_isConnected;
    snapshot.currentNotesExcerpt = m_currentNotesExcerpt;
    snapshot.nextNotesExcerpt = m_nextNotesExcerpt;
    if (m_presentationInfo) snapshot.presentationName = m_presentationInfo->name;
    return snapshot;
}

void TVLBridgeService::refreshNotes() {
    if (!m_capabilities || !m_capabilities->contentNotes || !m_currentSlideState || m_currentSlideState->slide < 1) {
        resetNotes(true);
        snapshotChanged();
        return;
    }
    const qint64 current = m_currentSlideState->slide;
    const qint64 total = m_currentSlideState->total;
    TVLNotesRequestKey key{current, (total <= 0 || current < total) ? std::optional<qint64>(current + 1) : std::nullopt};
    if (m_lastRequestedNotesKey == key) return;
    m_lastRequestedNotesKey = key;
    ++m_notesRequestGeneration;
    m_notesRequestTask.cancel();
    m_currentNotesExcerpt.reset();
    m_nextNotesExcerpt.reset();
    ++m_currentNotesRevision;
    ++m_nextNotesRevision;
    m_isLoadingNotes = true;
    m_notesError.reset();
    emit changed();
    const NotesTicket ticket{key, m_notesRequestGeneration, m_currentNotesRevision, m_nextNotesRevision};
    const CancellationToken lifetime = m_lifetime.token();
    m_notesRequestTask = startTask([this, lifetime, ticket](CancellationToken token) -> QCoro::Task<> {
        if (!lifetime.isCancelled()) co_await loadNotes(ticket, token);
    });
}

QCoro::Task<> TVLBridgeService::loadNotes(NotesTicket ticket, CancellationToken token) {
    const CancellationToken lifetime = m_lifetime.token();
    // Both queries are in flight at once; their results are applied current first.
    OneShot<std::optional<TVLNotesResult>> nextResult;
    if (ticket.key.nextSlide) {
        startTask([this, lifetime, slide = *ticket.key.nextSlide, nextResult](CancellationToken) -> QCoro::Task<> {
            std::optional<TVLNotesResult> result;
            if (!lifetime.isCancelled()) result = co_await requestNotes(slide);
            nextResult.deliver(result);
        });
    } else {
        nextResult.deliver(std::nullopt);
    }
    const std::optional<TVLNotesResult> current = co_await requestNotes(ticket.key.currentSlide);
    if (lifetime.isCancelled() || !isCurrentNotesRequest(ticket, token)) co_return;
    if (m_currentNotesRevision == ticket.currentRevision) {
        setNotesExcerpt(false, (current && current->slide == ticket.key.currentSlide) ? excerpt(current->notes)
                                                                                      : std::nullopt);
        snapshotChanged();
    }
    auto nextAwaiter = nextResult.awaiter();
    const std::optional<TVLNotesResult> following = co_await nextAwaiter;
    if (lifetime.isCancelled() || !isCurrentNotesRequest(ticket, token)) co_return;
    if (m_nextNotesRevision == ticket.nextRevision) {
        std::optional<QString> text;
        if (ticket.key.nextSlide && following && following->slide == *ticket.key.nextSlide) text = excerpt(following->notes);
        setNotesExcerpt(true, text);
    }
    m_isLoadingNotes = false;
    if (!current && !following && !m_currentNotesExcerpt && !m_nextNotesExcerpt)
        m_notesError = QStringLiteral("TVL notes unavailable");
    emit changed();
    snapshotChanged();
}

bool TVLBridgeService::isCurrentNotesRequest(const NotesTicket& ticket, const CancellationToken& token) const {
    return !token.isCancelled() && ticket.generation == m_notesRequestGeneration && m_currentSlideState &&
           m_currentSlideState->slide == ticket.key.currentSlide;
}

void TVLBridgeService::setNotesExcerpt(bool next, std::optional<QString> text) {
    if (next) {
        m_nextNotesExcerpt = std::move(text);
        ++m_nextNotesRevision;
    } else {
        m_currentNotesExcerpt = std::move(text);
        ++m_currentNotesRevision;
    }
    emit changed();
}

void TVLBridgeService::resetNotes(bool cancelTask) {
    if (cancelTask) {
        m_notesRequestTask.cancel();
        m_notesRequestTask = TaskHandle();
        ++m_notesRequestGeneration;
    }
    m_currentNotesExcerpt.reset();
    m_nextNotesExcerpt.reset();
    ++m_currentNotesRevision;
    ++m_nextNotesRevision;
    m_lastRequestedNotesKey.reset();
    m_isLoadingNotes = false;
    m_notesError.reset();
    emit changed();
}

void TVLBridgeService::handleNotesNotification(const AnyCodableObject& params) {
    if (!m_capabilities || !m_capabilities->contentNotes || params.empty()) return;
    const auto slideValue = params.find(QStringLiteral("slide"));
    if (slideValue == params.end() || slideValue->second.kind() != AnyCodableValue::Kind::integer) return;
    if (!m_currentSlideState) return;
    const qint64 slide = *slideValue->second.intValue();
    const auto notes = params.find(QStringLiteral("notes"));
    const std::optional<QString> text = excerpt(notes == params.end() ? std::nullopt : notes->second.stringValue());
    const qint64 current = m_currentSlideState->slide;
    const qint64 total = m_currentSlideState->total;
    if (slide == current) setNotesExcerpt(false, text);
    else if (!(total >= 1 && current >= total) && slide == current + 1) setNotesExcerpt(true, text);
    else return;
    snapshotChanged();
}

}  // namespace tamvelo
