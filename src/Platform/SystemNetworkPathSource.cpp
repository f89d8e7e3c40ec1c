#include "Platform/SystemNetworkPathSource.h"

#include "Platform/Log.h"

namespace tamvelo {

namespace {

const Logger& logger() {
    static const Logger instance(QStringLiteral("com.tamvelo"), QStringLiteral("Network"));
    return instance;
}

bool loadBackend() {
    if (QNetworkInformation::instance()) return true;
    // The platform's default first (NetworkManager, needs the system bus), then any backend
    // that can tell reachability (glib on a plain Debian machine).
    return QNetworkInformation::loadDefaultBackend() ||
           QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
}

}  // namespace

SystemNetworkPathSource::SystemNetworkPathSource() = default;

SystemNetworkPathSource::~SystemNetworkPathSource() = default;

NetworkPath SystemNetworkPathSource::pathFor(QNetworkInformation::Reachability reachability,
                                             QNetworkInformation::TransportMedium medium) {
    using Reachability = QNetworkInformation::Reachability;
    using Medium = QNetworkInformation::TransportMedium;
    NetworkPath path;
    // Local means no route beyond the local network; Site has a default route whose far
    // side the backend could not confirm. An unknown reading claims nothing either way.
    path.status = (reachability == Reachability::Disconnected || reachability == Reachability::Local)
                      ? NetworkPath::Status::Unsatisfied
                      : NetworkPath::Status::Satisfied;
    switch (medium) {
    case Medium::WiFi: path.interfaces = {NetworkPath::InterfaceKind::Wifi}; break;
    case Medium::Cellular: path.interfaces = {NetworkPath::InterfaceKind::Cellular}; break;
    case Medium::Ethernet: path.interfaces = {NetworkPath::InterfaceKind::Wired}; break;
    case Medium::Bluetooth: path.interfaces = {NetworkPath::InterfaceKind::Other}; break;
    case Medium::Unknown: break;
    }
    return path;
}

void SystemNetworkPathSource::start(Handler handler) {
    if (m_handler || m_cancelled) return;
    m_handler = std::move(handler);
    if (!loadBackend()) {
        logger().error(u"No network information backend available; reporting the network as reachable");
        m_handler(NetworkPath{});
        return;
    }
    auto* info = QNetworkInformation::instance();
    m_connections = std::make_unique<QObject>();
    QObject::connect(info, &QNetworkInformation::reachabilityChanged, m_connections.get(),
                     [this] { deliverCurrent(); });
    QObject::connect(info, &QNetworkInformation::transportMediumChanged, m_connections.get(),
                     [this] { deliverCurrent(); });
    deliverCurrent();
}

void SystemNetworkPathSource::cancel() {
    m_cancelled = true;
    m_connections.reset();
    m_handler = nullptr;
}

void SystemNetworkPathSource::deliverCurrent() {
    const auto* info = QNetworkInformation::instance();
    if (!m_handler || !info) return;
    m_handler(pathFor(info->reachability(), info->transportMedium()));
}

}  // namespace tamvelo
