#include "TamveloBluetooth/BluetoothPeripheralService.h"

#include "Platform/UserDefaults.h"
#include "TamveloCore/L10n.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace tamvelo {

namespace {
constexpr char kAccessLevelKey[] = "pairingAccessLevel";
constexpr char kAllowedIdsKey[] = "allowedSpecificUserIds";

QString canonicalUuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }
}  // namespace

BluetoothPeripheralService::BluetoothPeripheralService(ManagerFactory factory, Clock& clock, UserDefaults& defaults,
                                                       QObject* parent)
    : QObject(parent), m_factory(std::move(factory)), m_clock(clock), m_defaults(defaults) {
    const auto level = m_defaults.stringValue(QString::fromLatin1(kAccessLevelKey));
    if (level == QLatin1String("myFriends")) m_pairingAccessLevel = PairingAccessLevel::myFriends;
    else if (level == QLatin1String("specificUsers")) m_pairingAccessLevel = PairingAccessLevel::specificUsers;

    const QJsonDocument stored = QJsonDocument::fromJson(m_defaults.value(QString::fromLatin1(kAllowedIdsKey)).toByteArray());
    if (stored.isArray()) {
        bool allStrings = true;
        for (const QJsonValue& v : stored.array()) allStrings = allStrings && v.isString();
        if (allStrings)
            for (const QJsonValue& v : stored.array())
                if (const QUuid id(v.toString()); !id.isNull()) m_allowedSpecificUserIds.insert(id);
    }
}

BluetoothPeripheralService::~BluetoothPeripheralService() {
    // Timers go first: none of them may run against a half-destroyed service.
    m_authenticationTasks.clear();
    m_controllerRemovalTasks.clear();
    if (m_manager) m_manager->setDelegate(nullptr);
}

PeripheralManager& BluetoothPeripheralService::peripheralManager() {
    if (!m_manager) {
        m_manager = m_factory();
        m_manager->setDelegate(this);
    }
    return *m_manager;
}

QString BluetoothPeripheralService::radioState() const {
    return m_manager ? bluetoothManagerStateName(m_manager->state()) : QStringLiteral("unknown");
}

QString BluetoothPeripheralService::radioUnavailableReason() const {
    return m_manager ? m_manager->unavailableReason() : QString();
}

QString BluetoothPeripheralService::shortId(const QUuid& id) { return canonicalUuidText(id).left(8); }

QString BluetoothPeripheralService::text(const char* key) { return L10n::localizedNonisolated(QString::fromLatin1(key)); }

void BluetoothPeripheralService::setPairingAccessLevel(PairingAccessLevel level) {
    const bool changed = level != m_pairingAccessLevel;
    m_pairingAccessLevel = level;
    m_defaults.set(QString::fromLatin1(kAccessLevelKey), pairingAccessLevelRaw());
    if (changed) emit pairingAccessLevelChanged();
}

QString BluetoothPeripheralService::pairingAccessLevelRaw() const {
    switch (m_pairingAccessLevel) {
    case PairingAccessLevel::myFriends: return QStringLiteral("myFriends");
    case PairingAccessLevel::specificUsers: return QStringLiteral("specificUsers");
    case PairingAccessLevel::onlyMe: break;
    }
    return QStringLiteral("onlyMe");
}

void BluetoothPeripheralService::setPairingAccessLevelRaw(const QString& raw) {
    if (raw == QLatin1String("myFriends")) setPairingAccessLevel(PairingAccessLevel::myFriends);
    else if (raw == QLatin1String("specificUsers")) setPairingAccessLevel(PairingAccessLevel::specificUsers);
    else if (raw == QLatin1String("onlyMe")) setPairingAccessLevel(PairingAccessLevel::onlyMe);
}

void BluetoothPeripheralService::setAllowedSpecificUserIds(const QSet<QUuid>& ids) {
    m_allowedSpecificUserIds = ids;
    QJsonArray array;
    for (const QUuid& id : ids) array.append(canonicalUuidText(id));
    m_defaults.set(QString::fromLatin1(kAllowedIdsKey), QJsonDocument(array).toJson(QJsonDocument::Compact));
}

void BluetoothPeripheralService::setAdvertising(bool value) {
    if (m_isAdvertising == value) return;
    m_isAdvertising = value;
    emit isAdvertisingChanged();
}

void BluetoothPeripheralService::setAuthError(const std::optional<QString>& value) {
    if (m_authError == value) return;
    m_authError = value;
    emit authErrorChanged();
}

std::optional<QString> BluetoothPeripheralService::lastError() const {
    if (!m_radioErrorKey) return m_lastError;
    QString message = text(m_radioErrorKey);
    // The radio's own words say why (no adapter, BlueZ not running): the user sees them too.
    if (const QString reason = radioUnavailableReason(); !reason.isEmpty()) message += QLatin1Char(' ') + reason;
    return message;
}

void BluetoothPeripheralService::setLastError(const std::optional<QString>& value) {
    if (!m_radioErrorKey && m_lastError == value) return;
    m_radioErrorKey = nullptr;
    m_lastError = value;
    emit lastErrorChanged();
}

void BluetoothPeripheralService::setRadioError(const char* key) {
    const std::optional<QString> before = lastError();
    m_radioErrorKey = key;
    m_lastError.reset();
    if (lastError() != before) emit lastErrorChanged();
}

void BluetoothPeripheralService::clearErrors() {
    setLastError(std::nullopt);
    setAuthError(std::nullopt);
}

QVariantList BluetoothPeripheralService::connectedControllersList() const {
    QVariantList out;
    for (const ControllerInfo& c : m_connectedControllers)
        out.append(QVariantMap{{QStringLiteral("id"), c.id.toString(QUuid::WithoutBraces)},
                               {QStringLiteral("deviceName"), c.deviceName},
                               {QStringLiteral("isOwner"), c.isOwner},
                               {QStringLiteral("connectedAt"), c.connectedAt}});
    return out;
}

QVariantMap BluetoothPeripheralService::pendingPairingMap() const {
    if (!m_pendingPairing) return {};
    return {{QStringLiteral("centralId"), m_pendingPairing->centralId.toString(QUuid::WithoutBraces)},
            {QStringLiteral("deviceName"), m_pendingPairing->deviceName},
            {QStringLiteral("pairingCode"), m_pendingPairing->pairingCode},
            {QStringLiteral("isGuest"), m_pendingPairing->isGuest}};
}

void BluetoothPeripheralService::updateConnectionState() {
    QList<const ConnectedCentral*> active;
    for (const ConnectedCentral& record : std::as_const(m_connectedCentrals))
        if (!m_controllerRemovalTasks.contains(record.id)) active.append(&record);

    std::optional<PendingPairingInfo> pending;
    QDateTime pendingDate;
    for (const PendingPairingInfo& entry : std::as_const(m_pendingPairings)) {
        const auto record = m_connectedCentrals.constFind(entry.centralId);
        const QDateTime date = record != m_connectedCentrals.cend() ? record->connectedAt : QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
        if (!pending || date > pendingDate) {
            pending = entry;
            pendingDate = date;
        }
    }

    bool isConnected = !active.isEmpty(), isAuthenticated = false, isAuthenticating = false;
    std::optional<QString> ownerName, waitingName;
    QList<ControllerInfo> controllers;
    for (const ConnectedCentral* record : active) {
        if (record->isAuthenticated) {
            isAuthenticated = true;
            controllers.append({record->id, record->deviceName, !record->isGuest(), record->connectedAt});
            if (!record->isGuest() && !ownerName) ownerName = record->deviceName;
        } else {
            isAuthenticating = true;
            if (record->deviceName != QLatin1String("Unknown") && !waitingName) waitingName = record->deviceName;
        }
    }
    std::stable_sort(controllers.begin(), controllers.end(),
                     [](const ControllerInfo& a, const ControllerInfo& b) { return a.connectedAt < b.connectedAt; });
    const std::optional<QString> deviceName = ownerName ? ownerName : waitingName;
    const std::optional<QString> code = pending ? std::optional<QString>(pending->pairingCode) : std::nullopt;

    const bool changed = isConnected != m_isConnected || isAuthenticated != m_isAuthenticated ||
                         isAuthenticating != m_isAuthenticatingController || deviceName != m_connectedDeviceName ||
                         controllers != m_connectedControllers || pending != m_pendingPairing || code != m_pairingCode;
    m_isConnected = isConnected;
    m_isAuthenticated = isAuthenticated;
    m_isAuthenticatingController = isAuthenticating;
    m_connectedDeviceName = deviceName;
    m_connectedControllers = controllers;
    m_pendingPairing = pending;
    m_pairingCode = code;
    if (changed) emit connectionStateChanged();
}

void BluetoothPeripheralService::disconnectAllCentrals() {
    m_controllerRemovalTasks.clear();
    m_authenticationTasks.clear();
    m_authMessageReassemblers.clear();
    m_commandMessageReassemblers.clear();
    m_connectedCentrals.clear();
    m_pendingPairings.clear();
    m_pendingUpdates.clear();
    m_isWaitingForQueue = false;
    updateConnectionState();
    m_logger.info(u"Disconnected all centrals");
}

void BluetoothPeripheralService::cancelTask(TaskMap& tasks, const QUuid& id) {
    const auto found = tasks.find(id);
    if (found == tasks.end()) return;
    // The entry may be the running timer itself: take it out before it goes.
    auto timer = std::move(found->second);
    tasks.erase(found);
    timer.reset();
}

}  // namespace tamvelo
