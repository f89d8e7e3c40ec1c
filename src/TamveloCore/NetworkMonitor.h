#pragma once
// Whether the machine can reach a network, and over which kind of interface. Path updates
// arrive from the platform's path source and are applied on the main thread; services that
// must act when the network comes back read connectivityUpdates().
#include "Platform/AsyncStream.h"
#include "Platform/Lifetime.h"

#include <QObject>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>

namespace tamvelo {

class NetworkPathSource;
struct NetworkPath;

class NetworkMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(ConnectionType connectionType READ connectionType NOTIFY connectionTypeChanged)

public:
    enum class ConnectionType { Wifi, Cellular, Wired, Unknown };
    Q_ENUM(ConnectionType)

    // Watches the machine's network (QNetworkInformation).
    explicit NetworkMonitor(QObject* parent = nullptr);
    // Watches the paths `source` delivers.
    explicit NetworkMonitor(std::unique_ptr<NetworkPathSource> source, QObject* parent = nullptr);
    ~NetworkMonitor() override;

    bool isConnected() const { return m_isConnected; }
    ConnectionType connectionType() const { return m_connectionType; }

    // A new stream: the current isConnected at once, then one element per change of it.
    // After tearDown() the stream ends right after that first element.
    AsyncStream<bool> connectivityUpdates();
    // Stops watching for good and ends every open stream.
    void tearDown();
    // Streams still registered (for diagnostics and tests).
    std::size_t openStreamCount() const { return m_continuations.size(); }

    static ConnectionType connectionTypeFor(const NetworkPath& path);
    // "wifi", "cellular", "wired", "unknown"; any other text gives no value.
    static QString rawValue(ConnectionType type);
    static std::optional<ConnectionType> connectionTypeFromRawValue(QStringView raw);

signals:
    void isConnectedChanged();
    void connectionTypeChanged();

private:
    void startMonitoring();
    void applyPathUpdate(bool connected, ConnectionType type);

    bool m_isConnected = true;
    ConnectionType m_connectionType = ConnectionType::Unknown;
    bool m_tornDown = false;
    std::unique_ptr<NetworkPathSource> m_source;
    std::map<QUuid, AsyncStream<bool>::Continuation> m_continuations;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
