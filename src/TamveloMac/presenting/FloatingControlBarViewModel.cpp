#include "TamveloMac/presenting/FloatingControlBarViewModel.h"

#include "Platform/Clock.h"
#include "TamveloCore/L10nAccessors.h"
#include "TamveloMac/presenting/FloatingControlWindowController.h"
#include "TamveloServices/PresentationControlService.h"

#include <algorithm>

namespace tamvelo {

FloatingControlBarViewModel::FloatingControlBarViewModel(FloatingControlWindowController& controller,
                                                         PresentationControlService& service, Clock& clock,
                                                         QObject* parent)
    : QObject(parent), m_controller(&controller), m_service(&service), m_clock(clock) {
    connect(&service, &PresentationControlService::currentSlideChanged, this, &FloatingControlBarViewModel::slidesChanged);
    connect(&service, &PresentationControlService::totalSlidesChanged, this, &FloatingControlBarViewModel::slidesChanged);
}

FloatingControlBarViewModel::~FloatingControlBarViewModel() {
    for (quint64 id : m_pendingCollapses) m_clock.cancelScheduled(id);
}

qint64 FloatingControlBarViewModel::currentSlide() const { return m_service ? m_service->currentSlide() : 0; }
qint64 FloatingControlBarViewModel::totalSlides() const { return m_service ? m_service->totalSlides() : 0; }

void FloatingControlBarViewModel::setExpanded(bool expanded) {
    if (m_isExpanded == expanded) return;
    m_isExpanded = expanded;
    emit isExpandedChanged();
    if (m_controller) m_controller->setExpanded(expanded);
}

void FloatingControlBarViewModel::setHovering(bool hovering) {
    if (m_isHovering == hovering) return;
    m_isHovering = hovering;
    emit isHoveringChanged();
}

void FloatingControlBarViewModel::pointerEntered() {
    setHovering(true);
    if (!m_isExpanded) setExpanded(true);
}

void FloatingControlBarViewModel::pointerExited() {
    setHovering(false);
    auto id = std::make_shared<quint64>(0);
    *id = m_clock.schedule(kCollapseDelay, [this, id] {
        std::erase(m_pendingCollapses, *id);
        if (!m_isHovering) setExpanded(false);
    });
    m_pendingCollapses.push_back(*id);
}

void FloatingControlBarViewModel::endPresentation() {
    QPointer<PresentationControlService> service = m_service;
    if (m_controller) m_controller->hide();
    if (service) service->endPresentation();
}

void FloatingControlBarViewModel::previousSlide() {
    if (m_service) m_service->previousSlide();
}

void FloatingControlBarViewModel::nextSlide() {
    if (m_service) m_service->nextSlide();
}

QString FloatingControlBarViewModel::arrowButtonLabel(const QString& symbol) {
    return symbol == QLatin1String("chevron.backward") ? L10n::Common::previous() : L10n::Common::next();
}

QString FloatingControlBarViewModel::endButtonLabel() { return L10n::Main::endPresentation(); }

}  // namespace tamvelo
