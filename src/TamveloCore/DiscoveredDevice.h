#pragma once
// A Mac found by the controller role while scanning.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <memory>
#include <optional>

namespace tamvelo {

struct DiscoveredDevice {
    enum class SignalStrength { excellent, good, fair, poor };

    QUuid id;
    // The platform's peripheral object used to connect; shared with the central manager.
    std::shared_ptr<QObject> peripheral;
    QString name;
    std::int64_t rssi = 0;  // dBm
    QDateTime lastSeen;
    std::optional<QString> userIdHash;  // from the advertised name, when it carries one

    SignalStrength signalStrength() const;
    // True only when the device carries a hash and it equals `hash` exactly.
    bool matchesUser(const QString& hash) const { return userIdHash && *userIdHash == hash; }

    // Devices are the same device when their identifiers are equal.
    friend bool operator==(const DiscoveredDevice& a, const DiscoveredDevice& b) { return a.id == b.id; }
};

QString icon(DiscoveredDevice::SignalStrength strength);
int bars(DiscoveredDevice::SignalStrength strength);

}  // namespace tamvelo
