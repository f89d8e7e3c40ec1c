#pragma once
// What the floating control bar shows and does: expanded while the pointer is over it and for
// 0.8 s after it leaves, the slide counter of the running presentation, and the end, previous
// and next commands, all through the presentation control service. Main thread only.
#include "TamveloMac/presenting/FloatingControlWindowController.h"
#include "TamveloServices/PresentationControlService.h"
#include <QObject>
#include <QPointer>
#include <chrono>
#include <vector>

namespace tamvelo {

class Clock;

class FloatingControlBarViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isExpanded READ isExpanded NOTIFY isExpandedChanged)
    Q_PROPERTY(bool isHovering READ isHovering NOTIFY isHoveringChanged)
    Q_PROPERTY(qint64 currentSlide READ currentSlide NOTIFY slidesChanged)
    Q_PROPERTY(qint64 totalSlides READ totalSlides NOTIFY slidesChanged)
    Q_PROPERTY(bool showsCounter READ showsCounter NOTIFY slidesChanged)
    Q_PROPERTY(bool showsTotal READ showsTotal NOTIFY slidesChanged)

public:
    static constexpr std::chrono::milliseconds kCollapseDelay{800};

    FloatingControlBarViewModel(FloatingControlWindowController& controller, PresentationControlService& service,
                                Clock& clock, QObject* parent = nullptr);
    ~FloatingControlBarViewModel() override;

    bool isExpanded() const { return m_isExpanded; }
    bool isHovering() const { return m_isHovering; }
    qint64 currentSlide() const;
    qint64 totalSlides() const;
    bool showsCounter() const { return currentSlide() >= 1; }
    bool showsTotal() const { return totalSlides() >= 1; }

    Q_INVOKABLE void pointerEntered();
    // Each exit waits on its own; coming back within the delay keeps the bar open.
    Q_INVOKABLE void pointerExited();
    // Hides the bubble first, then ends the presentation.
    Q_INVOKABLE void endPresentation();
    Q_INVOKABLE void previousSlide();
    Q_INVOKABLE void nextSlide();
    // The accessibility label of an arrow button by its symbol.
    Q_INVOKABLE static QString arrowButtonLabel(const QString& symbol);
    Q_INVOKABLE static QString endButtonLabel();

signals:
    void isExpandedChanged();
    void isHoveringChanged();
    void slidesChanged();

private:
    void setExpanded(bool expanded);
    void setHovering(bool hovering);

    QPointer<FloatingControlWindowController> m_controller;
    QPointer<PresentationControlService> m_service;
    Clock& m_clock;
    bool m_isExpanded = false;
    bool m_isHovering = false;
    std::vector<quint64> m_pendingCollapses;
};

}  // namespace tamvelo
