#pragma once
// The controller (central) side of the Bluetooth LE remote link: scans for desktops that
// advertise the remote-control service, connects as the account's owner or as a guest (or
// from a scanned pairing QR code), runs the client half of the handshake, sends sealed
// commands and receives state and notes.
//
// One object, split over files by concern: BluetoothCentralService.cpp (account, scanning,
// connect entry points, timers), ...Callbacks.cpp (radio events and the discovery filter),
// ...Connection.cpp (discovery, subscriptions, teardown, reconnection), ...Handshake.cpp
// (the handshake client), ...Traffic.cpp (commands out, state and notes in).
// Main thread only; every timer runs on the injected clock.
#include "Platform/CentralManager.h"
#include "Platform/Clock.h"
#include "Platform/ClockTimer.h"
#include "Platform/Lifetime.h"
#include "Platform/Log.h"
#include "Platform/RepeatingTimer.h"
#include "TamveloBluetooth/BLEAuthMessage.h"
#include "TamveloBluetooth/BLEPayloadReassembler.h"
#include "TamveloBluetooth/BLESecurityManager.h"
#include "TamveloBluetooth/BLESessionCrypto.h"
#include "TamveloCore/BLEConnectionState.h"
#include "TamveloCore/DiscoveredDevice.h"
#include "TamveloDomain/LivePresentationInfo.h"

#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace tamvelo {

class BLEAccountSecretProvisioner;
class Keychain;
struct PresentationCommand;
struct StateUpdate;

class BluetoothCentralService : public QObject, private CentralManagerDelegate {
    Q_OBJECT
public:
    using ManagerFactory = std::function<std::unique_ptr<CentralManager>()>;

    static constexpr int maxReconnectAttempts = 5;
    static constexpr double baseReconnectDelay = 1.0;
    static constexpr int maximumQueuedCommandFrames = 512;
    static constexpr int rssiSampleCount = 5;
    static constexpr double challengeValidityWindow = 30.0;

    BluetoothCentralService(ManagerFactory factory, Clock& clock, QObject* parent = nullptr);
    ~BluetoothCentralService() override;

    // Where a signed-out account's stored secret is deleted.
    void setKeychain(Keychain* keychain) { m_keychain = keychain; }
    // The name this device gives in its handshake (the host name unless set).
    void setDeviceName(const QString& name) { m_deviceName = name; }

    // Published state.
    const BLEConnectionState& connectionState() const { return m_connectionState; }
    const QList<DiscoveredDevice>& discoveredDevices() const { return m_discoveredDevices; }
    const LivePresentationInfo& presentationInfo() const { return m_presentationInfo; }
    const QMap<qint64, QString>& notesBySlide() const { return m_notesBySlide; }
    const std::optional<QString>& remoteError() const { return m_remoteError; }
    const std::optional<QString>& pairingCode() const { return m_pairingCode; }
    const std::optional<QString>& authError() const { return m_authError; }
    const std::optional<QDateTime>& lastSyncTime() const { return m_lastSyncTime; }
    // Why the last command write failed; cleared by the next write that succeeds.
    const std::optional<QString>& commandWriteError() const { return m_commandWriteError; }
    std::optional<QString> connectedDeviceName() const;

    // Operations of the embedding controller.
    void configure(const QString& userId, const std::optional<QByteArray>& accountSecret = std::nullopt);
    bool needsAccountSecret() const { return m_userId && !m_securityManager.accountKey(); }
    QCoro::Task<bool> provisionAccountSecret(const BLEAccountSecretProvisioner& provisioner, std::function<bool()> isCancelled = {});
    void resetAccount();
    void start();
    void stop();
    void connect(const DiscoveredDevice& device, bool asGuest = false);
    void pairWithQRCode(const QString& hash, const QString& nonce);
    void confirmPairingCode() { confirmPairing(true); }
    void rejectPairingCode() { confirmPairing(false); }
    void submitGuestCode(const QString& code);
    void disconnect();
    void sendCommand(const PresentationCommand& command);

    // For tests.
    int reconnectAttempts() const { return m_reconnectAttempts; }
    std::size_t queuedCommandFrames() const { return m_commandWriteQueue.size(); }
    bool isCommandWriteInFlight() const { return m_isCommandWriteInFlight; }
    bool hasSessionChannel() const { return m_sessionCrypto != nullptr; }
    const std::optional<QString>& userIdHash() const { return m_userIdHash; }

signals:
    void stateChanged();

private:
    // The last six hex digits of a characteristic id: enough to tell ours apart in a log line.
    static QString shortName(const QUuid& uuid);
    // Publishing.
    void setConnectionState(const BLEConnectionState& state);
    void setAuthError(const std::optional<QString>& error);
    void setPairingCode(const std::optional<QString>& code);
    void publish() { emit stateChanged(); }
    bool isActive() const;
    bool isEstablished() const;
    QDateTime now() const { return m_clock.now(); }
    static QString text(const char* key);

    // Scanning and timers.
    void ensureManager();
    void beginScan();
    void stopScanning(bool keepQRNonce);
    void cancelTimers(bool includeReconnect);
    void resetHandshakeState();
    void startAuthenticationTimeout();
    void startHeartbeat();
    void performAutomaticReconnect(const QUuid& peripheral, bool asGuest);
    void pruneStaleDevices();
    void handleAuthenticationTimeout();
    std::pair<std::optional<QString>, QString> deviceIdentity(const std::optional<QString>& localName,
                                                              const std::optional<QString>& peripheralName) const;

    // Radio events and their routing.
    void centralManagerDidUpdateState() override;
    void centralManagerDidDiscover(const BluetoothDiscoveryReport& report) override;
    void centralManagerDidConnect(const QUuid& peripheral, const std::optional<QString>& name) override;
    void centralManagerDidFailToConnect(const QUuid& peripheral, const std::optional<QString>& error) override;
    void centralManagerDidDisconnect(const QUuid& peripheral, const std::optional<QString>& name, bool hadError) override;
    void peripheralDidModifyServices(const QUuid& peripheral, const QList<QUuid>& invalidatedServices) override;
    void peripheralDidDiscoverServices(const QUuid& peripheral, const std::optional<QList<QUuid>>& services,
                                       const std::optional<QString>& error) override;
    void peripheralDidDiscoverCharacteristics(const QUuid& peripheral, const std::optional<QList<RemoteCharacteristic>>& characteristics,
                                              const std::optional<QString>& error) override;
    void peripheralDidUpdateNotificationState(const QUuid& peripheral, const QUuid& characteristic, bool isNotifying,
                                              const std::optional<QString>& error) override;
    void peripheralDidUpdateValue(const QUuid& peripheral, const QUuid& characteristic, const std::optional<QByteArray>& value,
                                  const std::optional<QString>& error) override;
    void peripheralDidWriteValue(const QUuid& peripheral, const QUuid& characteristic, const std::optional<QString>& error) override;
    bool isSelected(const QUuid& peripheral) const { return m_connectedPeripheral && *m_connectedPeripheral == peripheral; }

    // Discovery filter and QR pairing.
    void processDiscovery(const BluetoothDiscoveryReport& report);
    bool shouldAcceptDevice(const std::optional<QString>& hash, const QString& name) const;
    void recordDiscoveredDevice(const DiscoveredDevice& device);
    void scheduleQRFallbackConnect();

    // Connection, teardown and reconnection.
    void handleConnected(const QUuid& peripheral, const std::optional<QString>& name);
    void handleConnectFailure(const QUuid& peripheral, const std::optional<QString>& error);
    void handleDisconnect(const QUuid& peripheral, const std::optional<QString>& name, bool hadError);
    void handleServiceInvalidated(const QUuid& peripheral);
    void handleCentralStateUpdate(BluetoothManagerState state);
    void handleConnectionTimeout();
    void failConnectionSetup(const QString& message);
    bool continueAutomaticReconnect();
    void failBluetoothUnavailable(const QString& message);
    void finishWithFailure(const BLEConnectionState& failure);
    void resetConnectionState(bool preserveAuthError);
    void tearDownConnection(const BLEConnectionState& finalState, bool clearAuthError);
    void scheduleReconnect(const QUuid& peripheral, bool asGuest);
    void clearTransport();

    // Handshake.
    void startAuthentication();
    bool sendAuthMessage(const BLEAuthMessage& message, const QUuid& peripheral);
    void pumpAuthWrites();
    void handleAuthWriteResult(const std::optional<QString>& error);
    void handleAuthValue(const QByteArray& data);
    bool validateChallenge(const BLEAuthMessage::ChallengeMessage& challenge);
    void handleChallenge(const BLEAuthMessage::ChallengeMessage& challenge);
    void confirmPairing(bool accepted);
    bool challengeExpired() const;
    void sendChallengeResponse(const QString& userId, bool confirmed);
    void handleAuthResult(const BLEAuthMessage::AuthResult& result);
    QString authFailureMessage(const BLEAuthMessage::AuthResult& result) const;
    std::optional<QString> establishSecureChannel(const BLEAuthMessage::AuthResult& result);
    std::shared_ptr<BLESessionCrypto> makeChannelCrypto(const QByteArray& challenge) const;
    bool verifyServerProof(const std::optional<QByteArray>& proof, const QByteArray& challenge) const;
    void failAuthentication(const std::optional<QString>& message = std::nullopt);
    void failExpiredChallenge();

    // Commands out, state and notes in.
    void pumpCommandWrites();
    void handleCommandWriteResult(const std::optional<QString>& error);
    void handleStateValue(const QByteArray& data);
    void handleNotesValue(const QByteArray& data);
    std::optional<QByteArray> acceptInboundFragment(const QByteArray& data, BLEPayloadReassembler& reassembler, const char* label);
    std::optional<QByteArray> openInboundFrame(const QByteArray& message);
    void applyStateUpdate(const StateUpdate& update);
    void handleRemoteError(qint64 code, const QString& message);
    int writeLimit() const;

    ManagerFactory m_factory;
    Clock& m_clock;
    Keychain* m_keychain = nullptr;
    QString m_deviceName;
    Logger m_logger{QStringLiteral("com.tamvelo.bluetooth"), QStringLiteral("Central")};
    Logger m_callbackLogger{QStringLiteral("com.tamvelo.bluetooth"), QStringLiteral("CentralDelegate")};

    BLEConnectionState m_connectionState;
    QList<DiscoveredDevice> m_discoveredDevices;
    LivePresentationInfo m_presentationInfo = LivePresentationInfo::idle();
    QMap<qint64, QString> m_notesBySlide;
    std::optional<QString> m_remoteError;
    std::optional<QString> m_pairingCode;
    std::optional<QString> m_authError;
    std::optional<QDateTime> m_lastSyncTime;
    std::optional<QString> m_commandWriteError;

    std::optional<QString> m_userId;
    std::optional<QString> m_userIdHash;
    BLESecurityManager m_securityManager;
    bool m_isAccountSecretResolutionComplete = false;
    bool m_shouldScanWhenReady = false;

    std::unique_ptr<CentralManager> m_centralManager;
    std::optional<QUuid> m_connectedPeripheral;
    std::optional<QString> m_connectedPeripheralName;
    std::optional<RemoteCharacteristic> m_authCharacteristic, m_commandCharacteristic, m_stateCharacteristic, m_notesCharacteristic;

    ClockTimer m_scanTask{m_clock};
    RepeatingTimer m_stalenessTask{m_clock};
    ClockTimer m_connectionTask{m_clock};
    ClockTimer m_authTask{m_clock};
    RepeatingTimer m_heartbeatTask{m_clock};
    ClockTimer m_discoveryTask{m_clock};
    ClockTimer m_reconnectTask{m_clock};
    ClockTimer m_qrFallbackConnectTask{m_clock};

    int m_reconnectAttempts = 0;
    std::optional<QUuid> m_reconnectPeripheral;
    bool m_reconnectAsGuest = false;
    bool m_isAutomaticReconnectInProgress = false;

    std::optional<QString> m_sessionToken;
    std::optional<QString> m_authenticatedDeviceName;
    std::optional<QString> m_unverifiedDeviceName;
    std::optional<BLEAuthMessage::ChallengeMessage> m_pendingChallenge;
    std::optional<QDateTime> m_pendingChallengeTimestamp;
    std::optional<QByteArray> m_authChallenge;
    std::optional<qint64> m_peripheralProtocolVersion;
    std::optional<QByteArray> m_negotiatedAccountKey;
    std::optional<QByteArray> m_clientNonce;
    bool m_hasSentChallengeResponse = false;
    std::optional<QString> m_guestPairingCode;
    std::shared_ptr<BLESessionCrypto> m_sessionCrypto;
    std::optional<QString> m_scannedNonce;
    bool m_isGuestMode = false;

    BLEPayloadReassembler m_authMessageReassembler, m_stateMessageReassembler, m_notesMessageReassembler;
    std::deque<QByteArray> m_authWriteQueue;
    bool m_isAuthWriteInFlight = false;
    std::deque<QByteArray> m_commandWriteQueue;
    bool m_isCommandWriteInFlight = false;

    bool m_isAuthSubscribed = false, m_isStateSubscribed = false, m_isNotesSubscribed = false;
    QHash<QUuid, QList<int>> m_rssiSamples;
    std::optional<QDateTime> m_lastStateTimestamp;
    std::optional<BLEConnectionState> m_pendingDisconnectFailureState;
    std::optional<QUuid> m_pendingDisconnectPeripheralId;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
