// Sending handshake messages, failure replies, the failed-attempt rate limit and the
// authentication time-outs.
#include "TamveloBluetooth/BluetoothPeripheralService.h"

#include "TamveloBluetooth/BLEPayloadTransport.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/TamveloBLE.h"

#include <chrono>

namespace tamvelo {

using namespace std::chrono_literals;

namespace {
constexpr int kMaxFailedAttempts = 3;
constexpr qint64 kBlockSeconds = 60;
constexpr qint64 kDecaySeconds = 120;
constexpr std::size_t kTrackedCentrals = 128;

BLEAuthMessage failure(const QString& message, BLEAuthFailureReason reason, std::optional<qint64> retry = std::nullopt,
                       std::optional<qint64> remaining = std::nullopt) {
    BLEAuthMessage::AuthResult result;
    result.success = false;
    result.errorMessage = message;
    result.failureReason = reason;
    result.retryAfterSeconds = retry;
    result.attemptsRemaining = remaining;
    return BLEAuthMessage{BLEAuthMessage::authResult{result}};
}
}  // namespace

bool BluetoothPeripheralService::isHandshakeOpenForOther(const QUuid& central) const {
    if (!m_openHandshake || *m_openHandshake == central || !notifiesEverySubscriber()) return false;
    const auto found = m_connectedCentrals.constFind(*m_openHandshake);
    return found != m_connectedCentrals.cend() && !found->isAuthenticated && found->securityManager->currentChallenge() &&
           !m_controllerRemovalTasks.contains(found->id);
}

bool BluetoothPeripheralService::sendAuthMessage(const BLEAuthMessage& message, const QUuid& central) {
    if (!m_service) return false;
    BLEAuthMessage bound = message;
    if (notifiesEverySubscriber()) {
        // Every subscriber reads this: it goes out only bound to its requester's nonce (by its
        // hash), and not at all while another controller's handshake is open.
        const auto found = m_connectedCentrals.constFind(central);
        const auto nonce = found != m_connectedCentrals.cend() ? found->clientNonce : std::nullopt;
        if (!nonce || isHandshakeOpenForOther(central)) {
            m_logger.info(u"Withholding an authentication message from %s: every subscriber would read it", shortId(central));
            return false;
        }
        const QByteArray tag = BLEAuthMessage::clientNonceHash(*nonce);
        if (auto* c = std::get_if<BLEAuthMessage::challenge>(&bound.value)) c->payload.clientNonceHash = tag;
        if (auto* r = std::get_if<BLEAuthMessage::authResult>(&bound.value)) r->payload.clientNonceHash = tag;
    }
    QByteArray bytes;
    try {
        bytes = bound.encode();
    } catch (const std::exception&) {
        return false;
    }
    const int limit = frameLimit(central);
    QList<QByteArray> notifications;
    if (bytes.size() <= limit) {
        notifications = {bytes};
    } else if (auto frames = BLEPayloadTransport::frames(bytes, limit)) {
        notifications = std::move(*frames);
        m_logger.debug(u"Framed %ld-byte authentication message into %ld notifications", bytes.size(), notifications.size());
    } else {
        m_logger.error(u"Authentication message cannot fit negotiated GATT payload (%ld bytes)", limit);
        return false;
    }
    for (const QByteArray& notification : std::as_const(notifications))
        if (!sendNotificationFrames(TamveloBLE::Characteristic::auth, {notification}, central, false)) return false;
    return true;
}

bool BluetoothPeripheralService::isOtherActiveController(const ConnectedCentral& record, const QUuid& excluding) const {
    if (record.id == excluding) return false;
    if (!record.isAuthenticated && !m_pendingPairings.contains(record.id) && m_openHandshake != record.id) return false;
    return !m_controllerRemovalTasks.contains(record.id);
}

void BluetoothPeripheralService::publishAuthenticationFailure(const QString& message, const QUuid& central) {
    for (const ConnectedCentral& record : std::as_const(m_connectedCentrals))
        if (isOtherActiveController(record, central)) return;
    setAuthError(message);
    setLastError(message);
}

void BluetoothPeripheralService::rejectMalformedAuthenticationFrame(const QUuid& central) {
    m_logger.error(u"Rejecting malformed authentication transport frame");
    const QString message = text("connection.bluetooth.secureSetupFailed");
    publishAuthenticationFailure(message, central);
    sendAuthMessage(failure(message, BLEAuthFailureReason::secureSetupFailed), central);
    scheduleAuthenticationFailureRemoval(central);
}

void BluetoothPeripheralService::handleFailedAuthentication(const QUuid& central) {
    m_pendingPairings.remove(central);
    const QDateTime current = now();
    // No second look at the same challenge: a counted failure ends this handshake's secrets.
    if (const auto found = m_connectedCentrals.find(central); found != m_connectedCentrals.end()) {
        if (found->isGuest()) recordFailedGuestAttempt(current);
        if (!found->isAuthenticated) found->securityManager->resetForNewConnection();
    }
    const int count = recordFailedAuthenticationAttempt(central, current);
    const int remaining = kMaxFailedAttempts - count;
    if (remaining >= 1) {
        const QString message =
            L10n::localizedNonisolated(QStringLiteral("connection.bluetooth.attemptsRemaining"), {FormatArgument(remaining)});
        publishAuthenticationFailure(message, central);
        sendAuthMessage(failure(message, BLEAuthFailureReason::authenticationFailed, std::nullopt, remaining), central);
    } else {
        const QString message = text("connection.bluetooth.tooManyAttempts");
        publishAuthenticationFailure(message, central);
        sendAuthMessage(failure(message, BLEAuthFailureReason::temporarilyBlocked, kBlockSeconds), central);
    }
    scheduleAuthenticationFailureRemoval(central);
    updateConnectionState();
    m_logger.error(u"Authentication failed for %s, attempt %ld", shortId(central), count);
}

int BluetoothPeripheralService::recordFailedAuthenticationAttempt(const QUuid& central, const QDateTime& current) {
    std::erase_if(m_authenticationRateLimits, [&](const auto& entry) {
        const BLEAuthenticationRateLimitState& s = entry.second;
        if (s.blockedUntil) return !(*s.blockedUntil > current);
        return !(s.lastUpdated.isValid() && s.lastUpdated.msecsTo(current) < kDecaySeconds * 1000);
    });
    if (!m_authenticationRateLimits.contains(central) && m_authenticationRateLimits.size() >= kTrackedCentrals) {
        auto oldest = m_authenticationRateLimits.begin();
        for (auto it = m_authenticationRateLimits.begin(); it != m_authenticationRateLimits.end(); ++it)
            if (it->second.lastUpdated < oldest->second.lastUpdated) oldest = it;
        m_authenticationRateLimits.erase(oldest);
    }
    BLEAuthenticationRateLimitState state = m_authenticationRateLimits.contains(central)
                                                ? m_authenticationRateLimits.at(central)
                                                : BLEAuthenticationRateLimitState{0, std::nullopt, current};
    state.failedAttempts += 1;
    state.lastUpdated = current;
    if (state.failedAttempts >= kMaxFailedAttempts) {
        state.blockedUntil = current.addSecs(kBlockSeconds);
        m_logger.error(u"Too many failed auth attempts for %s; temporarily blocked", shortId(central));
    }
    m_authenticationRateLimits[central] = state;
    return state.failedAttempts;
}

void BluetoothPeripheralService::recordFailedGuestAttempt(const QDateTime& current) {
    if (m_guestFailures) {
        const auto& s = *m_guestFailures;
        const bool expired = s.blockedUntil ? !(*s.blockedUntil > current)
                                            : !(s.lastUpdated.isValid() && s.lastUpdated.msecsTo(current) < kDecaySeconds * 1000);
        if (expired) m_guestFailures.reset();
    }
    BLEAuthenticationRateLimitState state = m_guestFailures.value_or(BLEAuthenticationRateLimitState{0, std::nullopt, current});
    state.failedAttempts += 1;
    state.lastUpdated = current;
    if (state.failedAttempts >= maxFailedGuestAttemptsOverall) {
        state.blockedUntil = current.addSecs(kBlockSeconds);
        m_logger.error(u"Too many failed guest pairing attempts; guest pairing temporarily blocked");
    }
    m_guestFailures = state;
}

std::optional<QDateTime> BluetoothPeripheralService::blockedUntil(const QUuid& central, bool guest) const {
    const QDateTime current = now();
    std::optional<QDateTime> until;
    if (const auto entry = m_authenticationRateLimits.find(central);
        entry != m_authenticationRateLimits.end() && entry->second.blockedUntil && *entry->second.blockedUntil > current)
        until = entry->second.blockedUntil;
    if (guest && m_guestFailures && m_guestFailures->blockedUntil && *m_guestFailures->blockedUntil > current &&
        (!until || *m_guestFailures->blockedUntil > *until))
        until = m_guestFailures->blockedUntil;
    return until;
}

void BluetoothPeripheralService::startAuthenticationTimeout(const QUuid& central) {
    cancelTask(m_authenticationTasks, central);
    auto timer = std::make_unique<ClockTimer>(m_clock);
    timer->start(std::chrono::seconds(qint64(TamveloBLE::authTimeout)), [this, central] {
        const auto found = m_connectedCentrals.constFind(central);
        if (found == m_connectedCentrals.cend() || found->isAuthenticated) return;
        m_logger.error(u"Authentication timed out for central %s", shortId(central));
        const QString message = text("connection.bluetooth.authTimedOut");
        publishAuthenticationFailure(message, central);
        sendAuthMessage(failure(message, BLEAuthFailureReason::authTimedOut), central);
        scheduleAuthenticationFailureRemoval(central);
    });
    m_authenticationTasks[central] = std::move(timer);
}

void BluetoothPeripheralService::rejectPendingPairing() {
    if (m_pendingPairing) {
        const QUuid id = m_pendingPairing->centralId;
        if (m_connectedCentrals.contains(id)) {
            const QString message = text("connection.bluetooth.rejectedByUser");
            publishAuthenticationFailure(message, id);
            sendAuthMessage(failure(message, BLEAuthFailureReason::rejectedByUser), id);
            scheduleAuthenticationFailureRemoval(id);
            m_pendingPairings.remove(id);
        }
    }
    updateConnectionState();
}

void BluetoothPeripheralService::scheduleAuthenticationFailureRemoval(const QUuid& central) {
    if (m_openHandshake == central) m_openHandshake.reset();
    cancelTask(m_authenticationTasks, central);
    waitForTerminalFrames(m_authenticationTasks, central, 0, [this, central] {
        cancelTask(m_authenticationTasks, central);
        const auto found = m_connectedCentrals.constFind(central);
        if (found != m_connectedCentrals.cend() && !found->isAuthenticated) removeCentral(central);
    });
}

}  // namespace tamvelo
