#include "TamveloMac/presenting/FloatingControlWindowController.h"

#include "TamveloMac/presenting/FloatingControlBarViewModel.h"
#include "TamveloServices/PresentationControlService.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegion>
#include <QScreen>
#include <QVariantAnimation>

namespace tamvelo {

FloatingControlWindowController::FloatingControlWindowController(QQmlEngine& engine, QUrl barView, Clock& clock,
                                                                 QObject* parent)
    : QObject(parent), m_engine(&engine), m_barView(std::move(barView)), m_clock(clock) {}

FloatingControlWindowController::~FloatingControlWindowController() {
    delete m_panel;
    delete m_bar;
}

FloatingControlBarViewModel* FloatingControlWindowController::bar() const { return m_bar; }

QRect FloatingControlWindowController::initialFrame(const std::optional<QRect>& availableGeometry) {
    if (!availableGeometry) return QRect(0, 0, kCollapsedWidth, kHeight);
    const QRect& area = *availableGeometry;
    // Screen coordinates grow downwards here: "40 above the bottom" is measured from the bottom.
    const int right = area.x() + area.width() - 30;
    const int bottom = area.y() + area.height() - 40;
    return QRect(right - kCollapsedWidth, bottom - kHeight, kCollapsedWidth, kHeight);
}

QRect FloatingControlWindowController::resizedFrame(const QRect& current, bool expanded) {
    const int width = expanded ? kExpandedWidth : kCollapsedWidth;
    const int right = current.x() + current.width();
    return QRect(right - width, current.y() + current.height() - kHeight, width, kHeight);
}

void FloatingControlWindowController::show(QObject* service) {
    if (auto* control = qobject_cast<PresentationControlService*>(service)) show(*control);
}

void FloatingControlWindowController::show(PresentationControlService& service) {
    // A bubble that is meant to be showing but is not on screen (closed behind our back) is
    // built again: asked to show, the bar appears.
    if (m_isShowing && m_panel && m_panel->isVisible()) return;
    m_service = &service;
    buildPanel(service);
    if (!m_isShowing) {
        m_isShowing = true;
        emit isShowingChanged();
    }
}

void FloatingControlWindowController::buildPanel(PresentationControlService& service) {
    if (m_animation) m_animation->stop();
    if (m_panel) {
        m_panel->close();
        m_panel->deleteLater();
    }
    if (m_bar) m_bar->deleteLater();
    if (!m_engine) return;

    auto* bar = new FloatingControlBarViewModel(*this, service, m_clock);
    QQmlComponent component(m_engine, m_barView);
    QObject* object = component.createWithInitialProperties({{QStringLiteral("bar"), QVariant::fromValue<QObject*>(bar)}});
    auto* window = qobject_cast<QQuickWindow*>(object);
    if (!window) {
        qWarning("The floating control bar could not be created: %s", qPrintable(component.errorString()));
        delete object;
        delete bar;
        return;
    }
    // Never focused, above other windows (full-screen ones too where the window manager lets
    // us), no frame, and no entry in the task bar.
    window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    window->setColor(Qt::transparent);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect frame = initialFrame(screen ? std::optional<QRect>(screen->availableGeometry()) : std::nullopt);
    window->setGeometry(frame);
    m_panel = window;
    m_bar = bar;
    m_targetFrame = frame;
    applyMask(frame.size());
    window->show();  // shown, not activated: the slideshow keeps the keyboard
}

void FloatingControlWindowController::hide() {
    if (m_animation) m_animation->stop();
    if (m_panel) {
        m_panel->close();
        m_panel->deleteLater();
    }
    // The bar may be the caller (its end button): it goes once its click has been handled.
    if (m_bar) m_bar->deleteLater();
    m_panel = nullptr;
    m_bar = nullptr;
    if (m_isShowing) {
        m_isShowing = false;
        emit isShowingChanged();
    }
}

void FloatingControlWindowController::applyMask(const QSize& size) {
    // Offscreen windows have no shape to set; the view draws the round body itself.
    if (!m_panel || QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    // The round ends stay round at any width: a circle at 48 wide, a capsule when wider.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), kCornerRadius, kCornerRadius);
    m_panel->setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void FloatingControlWindowController::setExpanded(bool expanded) {
    if (!m_panel) return;
    const QRect from = m_panel->geometry();
    const QRect to = resizedFrame(from, expanded);
    m_targetFrame = to;
    applyMask(to.size());
    if (m_animation) m_animation->stop();
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(kAnimationMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(from);
    animation->setEndValue(to);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (!m_panel) return;
        const QRect frame = value.toRect();
        m_panel->setGeometry(frame);
        applyMask(frame.size());
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace tamvelo
