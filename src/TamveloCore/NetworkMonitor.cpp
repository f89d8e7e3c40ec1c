#include "TamveloCore/NetworkMonitor.h"

#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "Platform/NetworkPathSource.h"
#include "Platform/SystemNetworkPathSource.h"


namespace tamvelo {

namespace {

const Logger& networkLogger() {
    static const Logger instance(QStringLiteral("com.tamvelo"), QStringLiteral("Network"));
    return instance;
}

}  // namespace

NetworkMonitor::NetworkMonitor(QObject* parent)
    : NetworkMonitor(std::make_unique<SystemNetworkPathSource>(), parent) {}

NetworkMonitor::NetworkMonitor(std::unique_ptr<NetworkPathSource> source, QObject* parent)
    : QObject(parent), m_source(std::move(source)) {
    startMonitoring();
}

NetworkMonitor::~NetworkMonitor() {
    // A consumer still waiting on a stream sees its end rather than waiting forever.
    tearDown();
}

void NetworkMonitor::startMonitoring() {
    // The update is applied on the main thread, and only while the monitor's lifetime holds.
    m_source->start([this, lifetime = m_lifetime.token()](const NetworkPath& path) {
        const bool connected = path.status == NetworkPath::Status::Satisfied;
        const ConnectionType type = connectionTypeFor(path);
        postToMainThread([this, lifetime, connected, type] {
            if (!lifetime.isCancelled()) applyPathUpdate(connected, type);
        });
    });
    networkLogger().info(u"Network monitoring started");
}

void NetworkMonitor::applyPathUpdate(bool connected, ConnectionType type) {
    const bool wasConnected = m_isConnected;
    if (m_connectionType != type) {
        m_connectionType = type;
        emit connectionTypeChanged();
    }
    if (m_isConnected != connected) {
        m_isConnected = connected;
        emit isConnectedChanged();
    }
    // A change of interface kind alone is neither logged nor streamed.
    if (connected == wasConnected) return;
    if (connected) networkLogger().info(u"Network connected (%s)", rawValue(type));
    else networkLogger().error(u"Network disconnected");
    for (const auto& [key, continuation] : m_continuations) continuation.yield(connected);
}

AsyncStream<bool> NetworkMonitor::connectivityUpdates() {
    auto [stream, continuation] = AsyncStream<bool>::make();
    if (m_tornDown) {
        // Nothing will follow the current value: end the stream rather than leave its
        // consumer waiting forever.
        continuation.yield(m_isConnected);
        continuation.finish();
        return std::move(stream);
    }
    const QUuid key = QUuid::createUuid();
    continuation.setOnTermination([this, lifetime = m_lifetime.token(), key] {
        postToMainThread([this, lifetime, key] {
            if (!lifetime.isCancelled()) m_continuations.erase(key);
        });
    });
    m_continuations.emplace(key, continuation);
    continuation.yield(m_isConnected);
    return std::move(stream);
}

void NetworkMonitor::tearDown() {
    m_tornDown = true;
    m_source->cancel();
    const auto open = std::exchange(m_continuations, {});
    for (const auto& [key, continuation] : open) continuation.finish();
}

NetworkMonitor::ConnectionType NetworkMonitor::connectionTypeFor(const NetworkPath& path) {
    if (path.uses(NetworkPath::InterfaceKind::Wifi)) return ConnectionType::Wifi;
    if (path.uses(NetworkPath::InterfaceKind::Cellular)) return ConnectionType::Cellular;
    if (path.uses(NetworkPath::InterfaceKind::Wired)) return ConnectionType::Wired;
    return ConnectionType::Unknown;
}

QString NetworkMonitor::rawValue(ConnectionType type) {
    switch (type) {
    case ConnectionType::Wifi: return QStringLiteral("wifi");
    case ConnectionType::Cellular: return QStringLiteral("cellular");
    case ConnectionType::Wired: return QStringLiteral("wired");
    case ConnectionType::Unknown: break;
    }
    return QStringLiteral("unknown");
}

std::optional<NetworkMonitor::ConnectionType> NetworkMonitor::connectionTypeFromRawValue(QStringView raw) {
    for (const auto type : {ConnectionType::Wifi, ConnectionType::Cellular, ConnectionType::Wired, ConnectionType::Unknown}) {
        if (raw == rawValue(type)) return type;
    }
    return std::nullopt;
}

}  // namespace tamvelo
