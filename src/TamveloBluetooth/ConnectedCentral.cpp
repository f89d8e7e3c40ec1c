#include "TamveloBluetooth/ConnectedCentral.h"

namespace tamvelo {

QString rawValue(ConnectedCentral::ConnectionType type) {
    return type == ConnectedCentral::ConnectionType::guest ? QStringLiteral("guest") : QStringLiteral("owner");
}

std::optional<ConnectedCentral::ConnectionType> connectionTypeFromRawValue(const QString& raw) {
    if (raw == QLatin1String("owner")) return ConnectedCentral::ConnectionType::owner;
    if (raw == QLatin1String("guest")) return ConnectedCentral::ConnectionType::guest;
    return std::nullopt;
}

}  // namespace tamvelo
