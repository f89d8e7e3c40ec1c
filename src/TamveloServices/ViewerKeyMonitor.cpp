#include "TamveloServices/ViewerKeyMonitor.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace tamvelo {

ViewerKeyMonitor::ViewerKeyMonitor(Handler handler) : m_handler(std::move(handler)) {
    if (auto* application = QCoreApplication::instance()) application->installEventFilter(this);
}

ViewerKeyMonitor::~ViewerKeyMonitor() { stop(); }

void ViewerKeyMonitor::stop() {
    if (auto* application = QCoreApplication::instance()) application->removeEventFilter(this);
}

std::optional<VirtualKeyCode> ViewerKeyMonitor::keyCodeFor(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    switch (event.key()) {
    case Qt::Key_B: return VirtualKey::b;
    case Qt::Key_W: return VirtualKey::w;
    case Qt::Key_P: return VirtualKey::p;
    case Qt::Key_Space: return VirtualKey::space;
    case Qt::Key_Right: return VirtualKey::rightArrow;
    case Qt::Key_Left: return VirtualKey::leftArrow;
    case Qt::Key_Escape: return VirtualKey::escape;
    case Qt::Key_PageUp: return VirtualKey::pageUp;
    case Qt::Key_PageDown: return VirtualKey::pageDown;
    case Qt::Key_Home: return VirtualKey::home;
    case Qt::Key_End: return VirtualKey::end;
    default: break;
    }
    // Only the digit row: the numeric keypad has key codes of its own.
    if (keypad) return std::nullopt;
    static constexpr VirtualKeyCode digits[] = {VirtualKey::digit0, VirtualKey::digit1, VirtualKey::digit2,
                                                VirtualKey::digit3, VirtualKey::digit4, VirtualKey::digit5,
                                                VirtualKey::digit6, VirtualKey::digit7, VirtualKey::digit8,
                                                VirtualKey::digit9};
    if (event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9) return digits[event.key() - Qt::Key_0];
    return std::nullopt;
}

bool ViewerKeyMonitor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    // Application-wide filters see a press once per object it travels through; offering
    // only the window's copy keeps one press from acting twice.
    if (!watched->isWindowType()) return false;
    const auto code = keyCodeFor(*static_cast<QKeyEvent*>(event));
    return code && m_handler(*code, *watched);
}

}  // namespace tamvelo
