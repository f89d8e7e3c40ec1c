// Notification flow control (sizes, the ordered queue of frames the radio refused) and the
// end of a controller: terminal message, wait for its frames, removal.
#include "TamveloBluetooth/BluetoothPeripheralService.h"

#include "TamveloBluetooth/BLEPayloadTransport.h"
#include "TamveloCore/TamveloBLE.h"

#include <algorithm>
#include <chrono>

namespace tamvelo {

using namespace std::chrono_literals;

int BluetoothPeripheralService::frameLimit(const QUuid& central) {
    return std::min(peripheralManager().maximumUpdateValueLength(central), int(BLEPayloadTransport::frameCeiling));
}

bool BluetoothPeripheralService::hasQueuedFrames(const QUuid& central) const {
    return std::any_of(m_pendingUpdates.begin(), m_pendingUpdates.end(),
                       [&](const PendingNotification& n) { return n.central == central; });
}

bool BluetoothPeripheralService::sendNotificationFrames(const QUuid& characteristic, const QList<QByteArray>& frames,
                                                        const QUuid& central, bool replacesPending) {
    if (frames.isEmpty()) return false;
    const int limit = frameLimit(central);
    for (const QByteArray& frame : frames) {
        if (frame.isEmpty() || frame.size() > limit) {
            m_logger.error(u"Refusing notification outside negotiated %ld-byte limit", limit);
            return false;
        }
    }
    if (m_isWaitingForQueue) return enqueueNotificationFrames(characteristic, frames, central, replacesPending, false);
    // While nothing waits the queue is empty, so this is the room the whole message would
    // need if the radio refused its first frame. A message that could not be queued whole is
    // dropped before any of it leaves: a controller never receives half a message.
    if (frames.size() > maximumPendingNotificationFrames) {
        m_logger.error(u"BLE notification queue limit reached; dropping payload");
        return false;
    }
    for (qsizetype i = 0; i < frames.size(); ++i) {
        if (peripheralManager().updateValue(frames[i], characteristic, central)) {
            m_logger.debug(u"Notification sent (%ld bytes) to central %s", frames[i].size(), shortId(central));
            continue;
        }
        m_logger.info(u"BLE queue full, queuing ordered notification frames");
        m_isWaitingForQueue = true;
        return enqueueNotificationFrames(characteristic, frames.mid(i), central, replacesPending, i > 0);
    }
    return true;
}

bool BluetoothPeripheralService::enqueueNotificationFrames(const QUuid& characteristic, const QList<QByteArray>& frames,
                                                           const QUuid& central, bool replacesPending,
                                                           bool isResumingPartialMessage) {
    if (replacesPending) {
        std::erase_if(m_pendingUpdates, [&](const PendingNotification& n) {
            return n.central == central && n.characteristic == characteristic && !n.isResumingPartialMessage;
        });
    }
    // The rest of a message that has begun to leave is always kept, so that the controller
    // never holds half a message; only messages not yet started are refused for room.
    if (!isResumingPartialMessage && m_pendingUpdates.size() + std::size_t(frames.size()) > std::size_t(maximumPendingNotificationFrames)) {
        m_logger.error(u"BLE notification queue limit reached; dropping payload");
        return false;
    }
    const std::uint64_t sequence = ++m_pendingNotificationSequence;
    for (const QByteArray& frame : frames)
        m_pendingUpdates.push_back({characteristic, frame, central, sequence, isResumingPartialMessage});
    m_logger.debug(u"Queued %ld ordered notification frame(s)", frames.size());
    return true;
}

void BluetoothPeripheralService::sendPendingUpdates() {
    while (!m_farewellUpdates.empty()) {
        const PendingNotification& n = m_farewellUpdates.front();
        if (!peripheralManager().updateValue(n.data, n.characteristic, n.central)) return;
        m_farewellUpdates.pop_front();
        if (m_farewellUpdates.empty()) finishFarewell();
    }
    if (m_pendingUpdates.empty()) {
        m_isWaitingForQueue = false;
        return;
    }
    std::erase_if(m_pendingUpdates, [&](const PendingNotification& n) { return !m_connectedCentrals.contains(n.central); });
    if (m_pendingUpdates.empty()) {
        m_isWaitingForQueue = false;
        return;
    }
    m_logger.info(u"Queue cleared, sending %ld pending update(s)", m_pendingUpdates.size());
    bool sentAny = false;
    std::uint64_t lastSequence = 0;
    while (!m_pendingUpdates.empty()) {
        PendingNotification head = std::move(m_pendingUpdates.front());
        m_pendingUpdates.pop_front();
        if (peripheralManager().updateValue(head.data, head.characteristic, head.central)) {
            sentAny = true;
            lastSequence = head.messageSequence;
            continue;
        }
        const bool interrupted = sentAny && lastSequence == head.messageSequence;
        if (interrupted) head.isResumingPartialMessage = true;
        const std::uint64_t sequence = head.messageSequence;
        m_pendingUpdates.push_front(std::move(head));
        if (interrupted) markResumingPartialMessage(sequence);
        m_logger.debug(u"Queue full again, waiting...");
        return;
    }
    m_isWaitingForQueue = false;
    m_logger.info(u"All pending updates sent");
}

void BluetoothPeripheralService::markResumingPartialMessage(std::uint64_t sequence) {
    for (PendingNotification& n : m_pendingUpdates)
        if (n.messageSequence == sequence) n.isResumingPartialMessage = true;
}

void BluetoothPeripheralService::disconnectController(const QUuid& id) {
    m_logger.info(u"Disconnecting controller %s", shortId(id));
    terminateController(id, TamveloBLE::RemoteErrorCode::controllerDisconnected, text("connection.bluetooth.rejectedByUser"));
}

void BluetoothPeripheralService::expireControllerSession(const QUuid& id) {
    m_logger.info(u"Expiring controller session %s", shortId(id));
    terminateController(id, TamveloBLE::RemoteErrorCode::sessionExpired, text("connection.bluetooth.authTimedOut"));
}

void BluetoothPeripheralService::terminateController(const QUuid& id, qint64 code, const QString& message) {
    const auto found = m_connectedCentrals.find(id);
    if (found == m_connectedCentrals.end() || !found->isAuthenticated) return;
    sendControllerTermination(*found, code, message);
    found->isAuthenticated = false;
    cancelTask(m_controllerRemovalTasks, id);
    waitForTerminalFrames(m_controllerRemovalTasks, id, 0, [this, id] {
        cancelTask(m_controllerRemovalTasks, id);
        removeCentral(id);
    });
    updateConnectionState();
}

void BluetoothPeripheralService::waitForTerminalFrames(TaskMap& tasks, const QUuid& central, int polls,
                                                       std::function<void()> done) {
    // Each poll is its own timer in `tasks`: the first one runs as soon as the current event
    // is over, then one every 0.1 s, at most 21 looks in all.
    auto timer = std::make_unique<ClockTimer>(m_clock);
    ClockTimer& slot = *timer;
    tasks[central] = std::move(timer);
    slot.start(polls == 0 ? 0ms : 100ms, [this, &tasks, central, polls, done = std::move(done)]() mutable {
        if (!hasQueuedFrames(central)) return done();
        if (polls >= 20) {
            m_logger.error(u"Terminal frames for central %s undelivered before teardown", shortId(central));
            return done();
        }
        waitForTerminalFrames(tasks, central, polls + 1, std::move(done));
    });
}

void BluetoothPeripheralService::removeCentral(const QUuid& id) {
    cancelTask(m_controllerRemovalTasks, id);
    cancelTask(m_authenticationTasks, id);
    m_authMessageReassemblers.remove(id);
    m_commandMessageReassemblers.remove(id);
    m_connectedCentrals.remove(id);
    std::erase_if(m_pendingUpdates, [&](const PendingNotification& n) { return n.central == id; });
    if (m_pendingUpdates.empty()) m_isWaitingForQueue = false;
    m_pendingPairings.remove(id);
    updateConnectionState();
    if (m_shouldAdvertiseWhenReady && m_connectedCentrals.size() <= 5 && !m_isAdvertising) startAdvertising();
}

}  // namespace tamvelo
