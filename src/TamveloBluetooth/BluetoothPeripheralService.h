#pragma once
// The desktop as a Bluetooth LE peripheral for remote controls: it advertises the remote-control
// GATT service under the signed-in account's hash, admits owner and guest controllers through
// the application-level handshake, opens their sealed commands and hands them on, and sends
// state, notes and terminal errors back as sealed notifications under flow control.
//
// One object, split over files by concern: BluetoothPeripheralService.cpp (state, settings,
// published fields), ...Advertising.cpp (account binding, GATT service, advertising, pairing
// link), ...Outgoing.cpp (state, notes, terminal errors), ...Authentication.cpp (the handshake),
// ...Authorization.cpp (admission), ...Replies.cpp (failure replies, rate limit, time-outs),
// ...Commands.cpp (command intake), ...DelegateHandlers.cpp (radio events, writes and reads),
// ...FlowControl.cpp (notification queue, termination and removal).
// Main thread only; every timer runs on the injected clock.
#include "Platform/Clock.h"
#include "Platform/ClockTimer.h"
#include "Platform/Lifetime.h"
#include "Platform/Log.h"
#include "Platform/PeripheralManager.h"
#include "TamveloBluetooth/BLEAuthMessage.h"
#include "TamveloBluetooth/BLEAuthenticationRateLimitState.h"
#include "TamveloBluetooth/BLEPayloadReassembler.h"
#include "TamveloBluetooth/ConnectedCentral.h"
#include "TamveloBluetooth/PendingNotification.h"
#include "TamveloCore/ControllerInfo.h"
#include "TamveloCore/PairingAccessLevel.h"
#include "TamveloCore/PendingPairingInfo.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tamvelo {

class BLEAccountSecretProvisioner;
class Keychain;
class UserDefaults;
struct PresentationCommand;
struct StateUpdate;

class BluetoothPeripheralService : public QObject, private PeripheralManagerDelegate {
    Q_OBJECT
    Q_PROPERTY(bool isAdvertising READ isAdvertising NOTIFY isAdvertisingChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY connectionStateChanged)
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY connectionStateChanged)
    Q_PROPERTY(bool isAuthenticatingController READ isAuthenticatingController NOTIFY connectionStateChanged)
    Q_PROPERTY(QString connectedDeviceName READ connectedDeviceNameText NOTIFY connectionStateChanged)
    Q_PROPERTY(QVariantList connectedControllers READ connectedControllersList NOTIFY connectionStateChanged)
    Q_PROPERTY(QVariantMap pendingPairing READ pendingPairingMap NOTIFY connectionStateChanged)
    Q_PROPERTY(QString pairingCode READ pairingCodeText NOTIFY connectionStateChanged)
    Q_PROPERTY(QString authError READ authErrorText NOTIFY authErrorChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)
    Q_PROPERTY(QString radioState READ radioState NOTIFY radioStateChanged)
    Q_PROPERTY(QString pairingAccessLevel READ pairingAccessLevelRaw WRITE setPairingAccessLevelRaw NOTIFY pairingAccessLevelChanged)

public:
    using ManagerFactory = std::function<std::unique_ptr<PeripheralManager>()>;
    // Who sent a command: the handler decides what a guest may do.
    struct CommandSender {
        QUuid central;
        bool isGuest = false;
    };
    using CommandHandler = std::function<void(const PresentationCommand&, const CommandSender&)>;
    using AllowedUserIdsProvider = std::function<QList<QUuid>(PairingAccessLevel)>;

    static constexpr int maxStoredMessageIds = 1000;
    static constexpr double messageIdExpirySeconds = 60.0;
    static constexpr int maximumPendingNotificationFrames = 1024;
    // Failed guest handshakes counted over every central together: an attacker who changes
    // its address for each try still meets this limit while guessing pairing codes.
    static constexpr int maxFailedGuestAttemptsOverall = 10;
    // Commands per controller: a burst of this many, then this many a second. Each one can
    // bring the presenting program to the front, so no controller may send them faster.
    static constexpr int commandBurst = 20;
    static constexpr double commandsPerSecond = 5.0;

    BluetoothPeripheralService(ManagerFactory factory, Clock& clock, UserDefaults& defaults, QObject* parent = nullptr);
    ~BluetoothPeripheralService() override;

    // Published state.
    bool isAdvertising() const { return m_isAdvertising; }
    bool isConnected() const { return m_isConnected; }
    bool isAuthenticated() const { return m_isAuthenticated; }
    bool isAuthenticatingController() const { return m_isAuthenticatingController; }
    const std::optional<QString>& connectedDeviceName() const { return m_connectedDeviceName; }
    const QList<ControllerInfo>& connectedControllers() const { return m_connectedControllers; }
    const std::optional<PendingPairingInfo>& pendingPairing() const { return m_pendingPairing; }
    const std::optional<QString>& pairingCode() const { return m_pairingCode; }
    const std::optional<QString>& authError() const { return m_authError; }
    // Read in the language of the moment: a radio that is unavailable says so anew after a
    // change of language.
    std::optional<QString> lastError() const;
    // The radio's state name, and why it cannot be used (empty while it can).
    QString radioState() const;
    Q_INVOKABLE QString radioUnavailableReason() const;
    // Looks at the radio now (creating the manager), so that its state and, when it cannot
    // be used, the reason are published before anyone asks to advertise.
    Q_INVOKABLE void checkRadio() { peripheralManager(); }

    // Where the per-account secret is cached; its copy is deleted when the account goes.
    void setKeychain(Keychain* keychain) { m_keychain = keychain; }

    // Callbacks the application installs.
    CommandHandler onCommandReceived;
    std::function<void(const QString&)> onAuthenticationRequired;
    AllowedUserIdsProvider getAllowedUserIds;

    // Pairing settings, persisted on every assignment.
    PairingAccessLevel pairingAccessLevel() const { return m_pairingAccessLevel; }
    void setPairingAccessLevel(PairingAccessLevel level);
    const QSet<QUuid>& allowedSpecificUserIds() const { return m_allowedSpecificUserIds; }
    void setAllowedSpecificUserIds(const QSet<QUuid>& ids);

    // Account binding and advertising.
    void configure(const QString& userId, const std::optional<QByteArray>& accountKey = std::nullopt);
    void applyAccountSecret(const std::optional<QByteArray>& secret);
    bool needsAccountSecret() const { return m_userId && !m_accountKey; }
    // Runs the provisioner for the bound user; false when no secret was delivered or the
    // answer no longer applies. `isCancelled` is asked after the provisioner returns.
    QCoro::Task<bool> resolveAccountSecret(const BLEAccountSecretProvisioner& provisioner,
                                           std::function<bool()> isCancelled = {});
    Q_INVOKABLE void clearAccount();
    Q_INVOKABLE void startAdvertising();
    Q_INVOKABLE void pauseAdvertising();
    Q_INVOKABLE void stopAdvertising();
    std::optional<QString> makePairingQRCodeURL();
    Q_INVOKABLE QString pairingLink() { return makePairingQRCodeURL().value_or(QString()); }
    Q_INVOKABLE void clearErrors();

    // Outgoing traffic.
    void sendStateUpdate(const StateUpdate& update);
    void sendNotes(const QString& notes, qint64 slideNumber);

    // Controllers.
    Q_INVOKABLE void disconnectController(const QUuid& id);
    void expireControllerSession(const QUuid& id);
    Q_INVOKABLE void rejectPendingPairing();

    // For tests and diagnostics.
    const QHash<QUuid, ConnectedCentral>& connectedCentrals() const { return m_connectedCentrals; }
    const std::deque<PendingNotification>& pendingUpdates() const { return m_pendingUpdates; }
    bool isWaitingForQueue() const { return m_isWaitingForQueue; }
    const std::map<QUuid, BLEAuthenticationRateLimitState>& authenticationRateLimits() const { return m_authenticationRateLimits; }
    const std::optional<QString>& userId() const { return m_userId; }
    bool isAccountSecretResolutionComplete() const { return m_isAccountSecretResolutionComplete; }
    bool isServiceReady() const { return m_isServiceReady; }
    std::size_t pendingQRNonceCount() const { return m_pendingQRNonceManagers.size(); }
    bool isRemovalPending(const QUuid& id) const { return m_controllerRemovalTasks.contains(id); }

signals:
    void isAdvertisingChanged();
    void connectionStateChanged();
    void authErrorChanged();
    void lastErrorChanged();
    void radioStateChanged();
    void pairingAccessLevelChanged();

private:
    using TaskMap = std::map<QUuid, std::unique_ptr<ClockTimer>>;

    // Published-field helpers.
    QString connectedDeviceNameText() const { return m_connectedDeviceName.value_or(QString()); }
    QVariantList connectedControllersList() const;
    QVariantMap pendingPairingMap() const;
    QString pairingCodeText() const { return m_pairingCode.value_or(QString()); }
    QString authErrorText() const { return m_authError.value_or(QString()); }
    QString lastErrorText() const { return lastError().value_or(QString()); }
    QString pairingAccessLevelRaw() const;
    void setPairingAccessLevelRaw(const QString& raw);
    void setAdvertising(bool value);
    void setAuthError(const std::optional<QString>& value);
    void setLastError(const std::optional<QString>& value);
    // The radio is unavailable: the message of `key`, then the radio's own words.
    void setRadioError(const char* key);
    void updateConnectionState();
    void disconnectAllCentrals();
    PeripheralManager& peripheralManager();
    QDateTime now() const { return m_clock.now(); }
    static QString shortId(const QUuid& id);
    static QString text(const char* key);

    // Account and advertising.
    void resetForAccountChange();
    std::optional<QByteArray> validatedAccountSecret(const std::optional<QByteArray>& secret) const;
    void propagateAccountKey();
    void setupService();
    void beginAdvertising(const QString& userId);
    void tearDownService();
    void resetServiceState();
    // Sends the terminal message to every authenticated controller and keeps the frames
    // the radio has not taken yet, so that the service is removed only after they leave.
    void sayFarewell();
    void finishFarewell();

    // Outgoing.
    void broadcastToAuthenticated(const QUuid& characteristic, const QByteArray& data);
    bool sendSealedNotification(const QUuid& characteristic, const QByteArray& data, const ConnectedCentral& record);
    void sendControllerTermination(const ConnectedCentral& record, qint64 code, const QString& message);

    // Handshake.
    void handleAuthRequest(const BLEAuthMessage::AuthRequest& request, const QUuid& central);
    void rejectAuthentication(const QUuid& central, BLEAuthFailureReason reason, const QString& message,
                              std::optional<qint64> retryAfter = std::nullopt);
    bool enforceProtocolVersionFloor(const BLEAuthMessage::AuthRequest& request, const QUuid& central);
    bool rejectIfTemporarilyBlocked(const QUuid& central, bool guest);
    bool isWellFormedAuthRequest(const BLEAuthMessage::AuthRequest& request, bool guest, const QDateTime& now) const;
    std::optional<ConnectedCentral> prepareHandshakeCentral(const BLEAuthMessage::AuthRequest& request, const QUuid& central, bool guest);
    std::optional<QByteArray> issueChallenge(ConnectedCentral& record, const QUuid& central);
    bool consumeQRNonce(const BLEAuthMessage::AuthRequest& request, bool guest);
    void handleChallengeResponse(const QByteArray& signature, bool pairingCodeConfirmed, const QUuid& central);
    void handleGuestResponse(const QByteArray& signature, ConnectedCentral record);
    void handleOwnerResponse(const QByteArray& signature, bool confirmed, ConnectedCentral record);
    void finishAuthentication(ConnectedCentral record, const QString& label);
    struct ChannelSetup {
        QByteArray sealedToken;
        std::optional<QByteArray> serverProof;
    };
    std::optional<ChannelSetup> establishEncryptedChannel(ConnectedCentral& record, const QString& token);

    // Admission.
    bool authorizeConnection(const BLEAuthMessage::AuthRequest& request, bool guest, const QString& userId, const QUuid& central);
    bool authorizeOwner(const BLEAuthMessage::AuthRequest& request, const QString& userId, const QUuid& central);
    bool authorizeGuest(const BLEAuthMessage::AuthRequest& request, const QList<ConnectedCentral>& others, const QUuid& central);
    bool checkGuestAccess(const BLEAuthMessage::AuthRequest& request, const QUuid& central);
    bool refuse(const QUuid& central, const QString& logLine, BLEAuthFailureReason reason, const char* key);

    // Replies, rate limit and time-outs.
    bool sendAuthMessage(const BLEAuthMessage& message, const QUuid& central);
    // Over a radio that notifies every subscriber, whether another central's handshake holds
    // the one place there is (see m_openHandshake).
    bool notifiesEverySubscriber() const { return m_manager && m_manager->notifiesEverySubscriber(); }
    bool isHandshakeOpenForOther(const QUuid& central) const;
    bool isOtherActiveController(const ConnectedCentral& record, const QUuid& excluding) const;
    void publishAuthenticationFailure(const QString& message, const QUuid& central);
    void rejectMalformedAuthenticationFrame(const QUuid& central);
    void handleFailedAuthentication(const QUuid& central);
    int recordFailedAuthenticationAttempt(const QUuid& central, const QDateTime& now);
    void recordFailedGuestAttempt(const QDateTime& now);
    std::optional<QDateTime> blockedUntil(const QUuid& central, bool guest) const;
    void startAuthenticationTimeout(const QUuid& central);
    void scheduleAuthenticationFailureRemoval(const QUuid& central);

    // Commands.
    void handleCommandWrite(const QByteArray& data, const QUuid& central);
    void processSecureCommand(const QByteArray& message, const QUuid& central);
    std::optional<QByteArray> openCommandFrame(const QByteArray& message, const ConnectedCentral& record);

    // Radio events.
    void peripheralManagerDidUpdateState() override;
    void peripheralManagerDidAddService(const GattServiceHandle& service, const std::optional<QString>& error) override;
    void peripheralManagerDidStartAdvertising(const std::optional<QString>& error) override;
    void peripheralManagerCentralDidSubscribe(const QUuid& central, const QUuid& characteristic) override;
    void peripheralManagerCentralDidUnsubscribe(const QUuid& central, const QUuid& characteristic) override;
    void peripheralManagerIsReadyToUpdateSubscribers() override;
    AttResult peripheralManagerDidReceiveWriteRequests(const QList<GattWriteRequest>& requests) override;
    void peripheralManagerHandleAcceptedWrite(const GattWriteRequest& request) override;
    AttResult peripheralManagerDidReceiveReadRequest(const QUuid& central, const QUuid& characteristic) override;
    void handlePeripheralManagerState(BluetoothManagerState state);
    void handleSubscription(const QUuid& central, const QUuid& characteristic);
    void handleUnsubscription(const QUuid& central, const QUuid& characteristic);
    void handleAuthenticationWrite(const QByteArray& data, const QUuid& central);
    BLEPayloadReassembler& reassembler(QHash<QUuid, BLEPayloadReassembler>& table, const QUuid& central);

    // Flow control, termination and removal.
    bool sendNotificationFrames(const QUuid& characteristic, const QList<QByteArray>& frames, const QUuid& central,
                                bool replacesPending);
    bool enqueueNotificationFrames(const QUuid& characteristic, const QList<QByteArray>& frames, const QUuid& central,
                                   bool replacesPending, bool isResumingPartialMessage);
    void sendPendingUpdates();
    void markResumingPartialMessage(std::uint64_t sequence);
    int frameLimit(const QUuid& central);
    bool hasQueuedFrames(const QUuid& central) const;
    void terminateController(const QUuid& id, qint64 code, const QString& message);
    // Calls `done` once the central has no queued frame, or after 2 s of 0.1 s polls; the
    // polling lives in `tasks` under the central, so cancelling that entry ends the wait.
    void waitForTerminalFrames(TaskMap& tasks, const QUuid& central, int polls, std::function<void()> done);
    void removeCentral(const QUuid& id);
    void cancelTask(TaskMap& tasks, const QUuid& id);

    ManagerFactory m_factory;
    Clock& m_clock;
    UserDefaults& m_defaults;
    Keychain* m_keychain = nullptr;
    Logger m_logger{QStringLiteral("com.tamvelo.bluetooth"), QStringLiteral("Peripheral")};
    Logger m_delegateLogger{QStringLiteral("com.tamvelo.bluetooth"), QStringLiteral("PeripheralDelegate")};
    std::unique_ptr<PeripheralManager> m_manager;

    bool m_isAdvertising = false;
    bool m_isConnected = false;
    bool m_isAuthenticated = false;
    bool m_isAuthenticatingController = false;
    std::optional<QString> m_connectedDeviceName;
    QList<ControllerInfo> m_connectedControllers;
    std::optional<PendingPairingInfo> m_pendingPairing;
    std::optional<QString> m_pairingCode;
    std::optional<QString> m_authError;
    std::optional<QString> m_lastError;
    const char* m_radioErrorKey = nullptr;  // set instead of m_lastError while the radio is unavailable
    PairingAccessLevel m_pairingAccessLevel = PairingAccessLevel::onlyMe;
    QSet<QUuid> m_allowedSpecificUserIds;

    GattServiceHandle m_service;
    QHash<QUuid, ConnectedCentral> m_connectedCentrals;
    QHash<QUuid, PendingPairingInfo> m_pendingPairings;
    std::optional<QString> m_userId;
    std::optional<QByteArray> m_accountKey;
    bool m_isAccountSecretResolutionComplete = false;
    std::map<QUuid, BLEAuthenticationRateLimitState> m_authenticationRateLimits;
    std::optional<BLEAuthenticationRateLimitState> m_guestFailures;
    QHash<QUuid, BLEPayloadReassembler> m_authMessageReassemblers;
    QHash<QUuid, BLEPayloadReassembler> m_commandMessageReassemblers;
    TaskMap m_authenticationTasks;
    TaskMap m_controllerRemovalTasks;
    std::vector<std::unique_ptr<BLESecurityManager>> m_pendingQRNonceManagers;
    // Over a radio that notifies every subscriber, every controller reads every handshake
    // message: one handshake at a time, and nothing on the auth characteristic to any other
    // central while it is open. Held from the challenge until success, failure or removal.
    std::optional<QUuid> m_openHandshake;
    bool m_shouldAdvertiseWhenReady = false;
    bool m_isServiceReady = false;
    bool m_isStartingAdvertising = false;
    std::deque<PendingNotification> m_pendingUpdates;
    std::uint64_t m_pendingNotificationSequence = 0;
    bool m_isWaitingForQueue = false;
    // Terminal frames of a signed-out or replaced account, sent before the service goes.
    std::deque<PendingNotification> m_farewellUpdates;
    ClockTimer m_farewellTimer{m_clock};
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
