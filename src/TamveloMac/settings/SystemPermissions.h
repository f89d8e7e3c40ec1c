#pragma once
// What remote control needs of this computer, read for real: key events to other programs
// (an X11 session whose server has the XTest extension) and Bluetooth (BlueZ with an adapter
// that is switched on). Pages that show them watch while visible: both are read at once and
// then every second on the given clock, until the last watcher leaves. Nothing here can grant
// either; "check again" reads them at once (and asks the Bluetooth layer to look again).
// GUI thread.
#include "Platform/RepeatingTimer.h"

#include <QObject>
#include <functional>

namespace tamvelo {

class Clock;

class SystemPermissions : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool keyEventsAllowed READ keyEventsAllowed NOTIFY changed)
    Q_PROPERTY(bool bluetoothAllowed READ bluetoothAllowed NOTIFY changed)
    Q_PROPERTY(bool isWatching READ isWatching NOTIFY isWatchingChanged)

public:
    struct Sources {
        std::function<bool()> keyEventsAllowed;  // the key event poster may post
        std::function<bool()> bluetoothAllowed;  // the radio is powered on
        std::function<void()> checkBluetooth;    // makes the Bluetooth layer read its radio
    };

    SystemPermissions(Sources sources, Clock& clock, QObject* parent = nullptr);

    bool keyEventsAllowed() const { return m_keyEventsAllowed; }
    bool bluetoothAllowed() const { return m_bluetoothAllowed; }
    bool isWatching() const { return m_watchers > 0; }

    Q_INVOKABLE void refresh();
    // A page came on screen / went away; polling runs while at least one page watches.
    Q_INVOKABLE void watch();
    Q_INVOKABLE void unwatch();
    Q_INVOKABLE void checkAgain();

signals:
    void changed();
    void isWatchingChanged();

private:
    Sources m_sources;
    RepeatingTimer m_poll;
    int m_watchers = 0;
    bool m_keyEventsAllowed = false;
    bool m_bluetoothAllowed = false;
};

}  // namespace tamvelo
