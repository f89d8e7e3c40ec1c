#pragma once
// The floating control bubble for slideshows running in other programs: a small round window
// that floats above other windows near the bottom-right corner of the screen and never takes
// keyboard focus from the slideshow. Under the pointer it widens to the left into a bar with
// end, previous and next buttons and the slide counter; its right edge stays put. One per
// application; main thread only.
#include "TamveloServices/PresentationControlService.h"
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QUrl>
#include <optional>

class QQmlEngine;
class QVariantAnimation;

namespace tamvelo {

class Clock;
class FloatingControlBarViewModel;

class FloatingControlWindowController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isShowing READ isShowing NOTIFY isShowingChanged)

public:
    static constexpr int kCollapsedWidth = 48;
    static constexpr int kExpandedWidth = 240;
    static constexpr int kHeight = 48;
    static constexpr int kCornerRadius = 24;
    static constexpr int kAnimationMs = 250;

    // The bar's view is loaded from `barView` (FloatingControlBarView.qml) with `engine`.
    FloatingControlWindowController(QQmlEngine& engine, QUrl barView, Clock& clock, QObject* parent = nullptr);
    ~FloatingControlWindowController() override;

    bool isShowing() const { return m_isShowing; }
    // Shows the bubble for `service` at its default place; ignored while a bubble is on screen.
    void show(PresentationControlService& service);
    Q_INVOKABLE void show(QObject* service);
    // Closes the bubble; harmless when nothing is shown.
    Q_INVOKABLE void hide();
    // Widens to the bar or shrinks to the bubble, keeping the right and bottom edges.
    Q_INVOKABLE void setExpanded(bool expanded);

    QQuickWindow* floatingPanel() const { return m_panel; }
    FloatingControlBarViewModel* bar() const;
    PresentationControlService* presentationService() const { return m_service; }
    // Where the running resize animation ends (the panel's frame when none runs).
    QRect targetFrame() const { return m_targetFrame; }

    // 30 points in from the right and 40 above the bottom of the screen's free area; the
    // origin without a screen.
    static QRect initialFrame(const std::optional<QRect>& availableGeometry);
    static QRect resizedFrame(const QRect& current, bool expanded);

signals:
    void isShowingChanged();

private:
    void buildPanel(PresentationControlService& service);
    void applyMask(const QSize& size);

    QPointer<QQmlEngine> m_engine;
    QUrl m_barView;
    Clock& m_clock;
    bool m_isShowing = false;
    QPointer<QQuickWindow> m_panel;
    QPointer<FloatingControlBarViewModel> m_bar;
    QPointer<PresentationControlService> m_service;
    QPointer<QVariantAnimation> m_animation;
    QRect m_targetFrame;
};

}  // namespace tamvelo
