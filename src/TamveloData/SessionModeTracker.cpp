#include "TamveloData/SessionModeTracker.h"

namespace tamvelo {

SessionModeTracker::SessionModeTracker(QObject* parent) : QObject(parent) {}

void SessionModeTracker::startSessionMode(const TamveloPresentation& presentation) {
    m_logger.info(u"Starting session mode with presentation: %s", presentation.name);
    setSessionPresentation(presentation);
}

void SessionModeTracker::replaceSessionPresentation(const TamveloPresentation& presentation) {
    m_logger.info(u"Replacing session presentation with: %s", presentation.name);
    setSessionPresentation(presentation);
}

void SessionModeTracker::endSessionMode() {
    m_logger.info(u"Ending session mode");
    setSessionPresentation(std::nullopt);
}

void SessionModeTracker::setSessionPresentation(std::optional<TamveloPresentation> presentation) {
    m_sessionPresentation = std::move(presentation);
    emit sessionPresentationChanged();
}

}  // namespace tamvelo
