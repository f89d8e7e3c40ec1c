#include "TamveloMac/settings/SystemPermissions.h"

#include <chrono>

namespace tamvelo {

SystemPermissions::SystemPermissions(Sources sources, Clock& clock, QObject* parent)
    : QObject(parent), m_sources(std::move(sources)), m_poll(clock) {}

void SystemPermissions::refresh() {
    const bool keys = m_sources.keyEventsAllowed && m_sources.keyEventsAllowed();
    const bool bluetooth = m_sources.bluetoothAllowed && m_sources.bluetoothAllowed();
    if (keys == m_keyEventsAllowed && bluetooth == m_bluetoothAllowed) return;
    m_keyEventsAllowed = keys;
    m_bluetoothAllowed = bluetooth;
    emit changed();
}

void SystemPermissions::watch() {
    refresh();
    if (m_watchers++ > 0) return;
    m_poll.start(std::chrono::seconds(1), [this] { refresh(); });
    emit isWatchingChanged();
}

void SystemPermissions::unwatch() {
    if (m_watchers == 0 || --m_watchers > 0) return;
    m_poll.stop();
    emit isWatchingChanged();
}

void SystemPermissions::checkAgain() {
    if (m_sources.checkBluetooth) m_sources.checkBluetooth();
    refresh();
}

}  // namespace tamvelo
