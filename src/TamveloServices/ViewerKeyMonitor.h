#pragma once
// The viewer's application-wide key-down monitor: while it exists, every key press of the
// application is offered to its handler first, as a classic virtual key code. Presses that
// carry Control, Alt or Meta are never offered, so application shortcuts keep working.
#include "Platform/VirtualKeyCode.h"

#include <QObject>
#include <functional>
#include <optional>

class QKeyEvent;

namespace tamvelo {

class ViewerKeyMonitor final : public QObject {
public:
    // Returns true when it handled the key; a handled press goes no further. `window` is the
    // window the key was pressed in.
    using Handler = std::function<bool(VirtualKeyCode, const QObject& window)>;

    explicit ViewerKeyMonitor(Handler handler);
    ~ViewerKeyMonitor() override;

    // Stops offering presses at once; safe to call from inside the handler, where the
    // monitor itself must not be destroyed yet.
    void stop();

    // The key code of a press the handler may see; none for keys it never handles and for
    // presses with Control, Alt or Meta held.
    static std::optional<VirtualKeyCode> keyCodeFor(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler m_handler;
};

}  // namespace tamvelo
