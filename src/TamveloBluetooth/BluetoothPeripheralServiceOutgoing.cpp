// State, notes and terminal errors to the authenticated controllers, each sealed with the
// controller's own channel.
#include "TamveloBluetooth/BluetoothPeripheralService.h"

#include "Platform/Error.h"
#include "Platform/JSONCoding.h"
#include "TamveloBluetooth/BLEPayloadTransport.h"
#include "TamveloCore/TamveloBLE.h"
#include "TamveloDomain/DeviceMessage.h"

namespace tamvelo {

void BluetoothPeripheralService::sendStateUpdate(const StateUpdate& update) {
    if (!m_service) return;
    QByteArray bytes;
    try {
        bytes = json::platformJSONEncoder().encode(update);
    } catch (const std::exception& e) {
        m_logger.error(u"Failed to encode state update: %@", QString::fromUtf8(e.what()));
        return;
    }
    broadcastToAuthenticated(TamveloBLE::Characteristic::state, bytes);
}

void BluetoothPeripheralService::sendNotes(const QString& notes, qint64 slideNumber) {
    if (!m_service) return;
    QByteArray bytes;
    try {
        bytes = json::platformJSONEncoder().encode(DeviceMessage{DeviceMessage::NotesData{{slideNumber, notes}}});
    } catch (const std::exception& e) {
        m_logger.error(u"Failed to send notes: %@", QString::fromUtf8(e.what()));
        return;
    }
    broadcastToAuthenticated(TamveloBLE::Characteristic::notes, bytes);
}

void BluetoothPeripheralService::broadcastToAuthenticated(const QUuid& characteristic, const QByteArray& data) {
    const QList<ConnectedCentral> records = m_connectedCentrals.values();
    for (const ConnectedCentral& record : records)
        if (record.isAuthenticated) sendSealedNotification(characteristic, data, record);
}

bool BluetoothPeripheralService::sendSealedNotification(const QUuid& characteristic, const QByteArray& data,
                                                        const ConnectedCentral& record) {
    QByteArray sealed;
    try {
        if (!record.sessionCrypto) throw BLESessionCryptoError(BLESessionCryptoError::Kind::notEncrypted);
        sealed = record.sessionCrypto->seal(data);
    } catch (const std::exception&) {
        m_logger.error(u"Failed to seal notification for %s; skipping", shortId(record.id));
        return false;
    }
    const int limit = frameLimit(record.id);
    QList<QByteArray> frames;
    if (sealed.size() <= limit) {
        frames = {sealed};
    } else if (auto framed = BLEPayloadTransport::frames(sealed, limit)) {
        frames = std::move(*framed);
    } else {
        m_logger.error(u"Encrypted notification exceeds peer %s transport limit", shortId(record.id));
        return false;
    }
    const bool replaces = characteristic == TamveloBLE::Characteristic::state || characteristic == TamveloBLE::Characteristic::notes;
    return sendNotificationFrames(characteristic, frames, record.id, replaces);
}

void BluetoothPeripheralService::sendControllerTermination(const ConnectedCentral& record, qint64 code, const QString& message) {
    if (!record.isAuthenticated || !m_service) return;
    QByteArray bytes;
    try {
        bytes = json::platformJSONEncoder().encode(DeviceMessage{DeviceMessage::Error{{code, message}}});
    } catch (const std::exception&) {
        m_logger.error(u"Failed to encode controller termination");
        return;
    }
    sendSealedNotification(TamveloBLE::Characteristic::state, bytes, record);
}

}  // namespace tamvelo
