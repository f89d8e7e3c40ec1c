// Sealed commands out, one write at a time; sealed state and notes in.
#include "TamveloBluetooth/BluetoothCentralService.h"

#include "Platform/JSONCoding.h"
#include "TamveloBluetooth/BLEPayloadTransport.h"
#include "TamveloBluetooth/SecureCommand.h"
#include "TamveloCore/TamveloBLE.h"
#include "TamveloDomain/DeviceMessage.h"

namespace tamvelo {

void BluetoothCentralService::sendCommand(const PresentationCommand& command) {
    if (!isEstablished()) {
        m_logger.error(u"Cannot send command: not authenticated");
        return;
    }
    if (!m_commandCharacteristic || !m_connectedPeripheral || !m_sessionToken) {
        m_logger.error(u"Cannot send command: not connected");
        return;
    }
    QByteArray json;
    try {
        SecureCommand secure;
        secure.protocolVersion = 1;
        secure.sessionToken = *m_sessionToken;
        secure.command = json::platformJSONEncoder().encodeToValue(command);
        secure.timestamp = now();
        secure.messageId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        json = secure.encode();
    } catch (const std::exception&) {
        m_logger.error(u"Failed to encode secure command");
        return;
    }
    if (!m_sessionCrypto) {
        m_logger.error(u"Refusing to send cleartext command without an encrypted channel");
        return;
    }
    QByteArray sealed;
    try {
        sealed = m_sessionCrypto->seal(json);
    } catch (const std::exception&) {
        m_logger.error(u"Failed to seal command frame");
        return;
    }
    const int limit = writeLimit();
    QList<QByteArray> frames;
    if (sealed.size() <= limit) {
        frames = {sealed};
    } else if (auto framed = BLEPayloadTransport::frames(sealed, limit)) {
        frames = std::move(*framed);
    } else {
        m_logger.error(u"Command payload exceeds the peer's negotiated %ld-byte transport limit", limit);
        return;
    }
    if (m_commandWriteQueue.size() + std::size_t(frames.size()) > std::size_t(maximumQueuedCommandFrames)) {
        m_logger.error(u"Command transport queue is full; dropping command");
        return;
    }
    for (QByteArray& f : frames) m_commandWriteQueue.push_back(std::move(f));
    pumpCommandWrites();
    m_logger.debug(u"Queued secure command");
}

void BluetoothCentralService::pumpCommandWrites() {
    if (m_isCommandWriteInFlight || m_commandWriteQueue.empty() || !m_connectedPeripheral || !m_commandCharacteristic) return;
    const QByteArray next = std::move(m_commandWriteQueue.front());
    m_commandWriteQueue.pop_front();
    m_isCommandWriteInFlight = true;
    m_centralManager->writeValue(*m_connectedPeripheral, TamveloBLE::Characteristic::command, next, true);
}

void BluetoothCentralService::handleCommandWriteResult(const std::optional<QString>& error) {
    if (!m_isCommandWriteInFlight) {
        if (error) m_logger.error(u"Unexpected command write error: %s", *error);
        return;
    }
    m_isCommandWriteInFlight = false;
    if (!error) {
        if (m_commandWriteError) {
            m_commandWriteError.reset();
            publish();
        }
        return pumpCommandWrites();
    }
    // The rest of the failed command cannot be completed; later commands start afresh, and the
    // embedding controller is told so that its user knows the command did not arrive.
    m_commandWriteQueue.clear();
    m_logger.error(u"Command write failed: %s", *error);
    m_commandWriteError = text("connection.bluetooth.connectionError");
    publish();
}

std::optional<QByteArray> BluetoothCentralService::acceptInboundFragment(const QByteArray& data, BLEPayloadReassembler& reassembler,
                                                                         const char* label) {
    auto result = reassembler.accept(data, now());
    switch (result.outcome) {
    case BLEPayloadReassembler::Result::Outcome::complete: return std::move(result.message);
    case BLEPayloadReassembler::Result::Outcome::incomplete:
        m_logger.debug(u"Received encrypted %{public}s fragment", QString::fromLatin1(label));
        return std::nullopt;
    case BLEPayloadReassembler::Result::Outcome::rejected:
        reassembler.pendingMessages.clear();
        m_logger.error(u"Dropping malformed %{public}s transport frame", QString::fromLatin1(label));
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QByteArray> BluetoothCentralService::openInboundFrame(const QByteArray& message) {
    if (!m_sessionCrypto) {
        m_logger.error(u"Dropping inbound frame with no encrypted channel established");
        return std::nullopt;
    }
    try {
        return m_sessionCrypto->open(message);
    } catch (const BLESessionCryptoError& e) {
        if (e.kind() == BLESessionCryptoError::Kind::notEncrypted) m_logger.error(u"Dropping CLEARTEXT inbound frame (encrypted channel required)");
        else if (e.kind() == BLESessionCryptoError::Kind::replayDetected) m_logger.error(u"Dropping REPLAYED inbound frame");
        else m_logger.error(u"Dropping TAMPERED inbound frame");
    } catch (const std::exception&) {
        m_logger.error(u"Dropping TAMPERED inbound frame");
    }
    return std::nullopt;
}

void BluetoothCentralService::handleStateValue(const QByteArray& data) {
    if (!isEstablished()) {
        m_logger.error(u"Dropping inbound state from unauthenticated peer");
        return;
    }
    const auto message = acceptInboundFragment(data, m_stateMessageReassembler, "state");
    if (!message) return;
    const auto plaintext = openInboundFrame(*message);
    if (!plaintext) return;
    try {
        return applyStateUpdate(json::platformJSONDecoder().decode<StateUpdate>(*plaintext));
    } catch (const std::exception&) {
    }
    try {
        const auto device = json::platformJSONDecoder().decode<DeviceMessage>(*plaintext);
        if (const auto* error = std::get_if<DeviceMessage::Error>(&device.value))
            return handleRemoteError(error->error.code, error->error.message);
    } catch (const std::exception&) {
    }
    m_logger.error(u"Dropping undecodable state payload");
}

void BluetoothCentralService::applyStateUpdate(const StateUpdate& update) {
    if (m_lastStateTimestamp && update.timestamp < *m_lastStateTimestamp) return;
    m_lastStateTimestamp = update.timestamp;
    const LivePresentationInfo& incoming = update.presentationInfo;
    if (m_presentationInfo.presentationId != incoming.presentationId ||
        m_presentationInfo.presentationName != incoming.presentationName)
        m_notesBySlide.clear();
    const auto& encoder = json::platformJSONEncoder();
    if (encoder.encode(m_presentationInfo) != encoder.encode(incoming)) m_presentationInfo = incoming;
    m_remoteError.reset();
    m_lastSyncTime = now();
    publish();
    m_logger.debug(u"State synced: slide %ld/%ld", incoming.currentSlide, incoming.totalSlides);
}

void BluetoothCentralService::handleNotesValue(const QByteArray& data) {
    if (!isEstablished()) {
        m_logger.error(u"Dropping inbound notes from unauthenticated peer");
        return;
    }
    const auto message = acceptInboundFragment(data, m_notesMessageReassembler, "notes");
    if (!message) return;
    const auto plaintext = openInboundFrame(*message);
    if (!plaintext) return;
    DeviceMessage device;
    try {
        device = json::platformJSONDecoder().decode<DeviceMessage>(*plaintext);
    } catch (const std::exception&) {
        return;
    }
    const auto* notes = std::get_if<DeviceMessage::NotesData>(&device.value);
    if (!notes) return;
    m_notesBySlide.insert(notes->notes.slideNumber, notes->notes.notes);
    if (m_presentationInfo.currentSlide == notes->notes.slideNumber) m_presentationInfo.currentNotes = notes->notes.notes;
    m_lastSyncTime = now();
    publish();
}

void BluetoothCentralService::handleRemoteError(qint64 code, const QString& message) {
    if (code == TamveloBLE::RemoteErrorCode::sessionExpired) {
        m_logger.info(u"Mac expired this controller session");
        return failAuthentication(text("connection.bluetooth.authTimedOut"));
    }
    if (code == TamveloBLE::RemoteErrorCode::controllerDisconnected) {
        m_logger.info(u"Mac ended this controller session");
        return failAuthentication(text("connection.bluetooth.rejectedByUser"));
    }
    m_logger.error(u"Mac reported remote error code %ld", code);
    m_remoteError = message.left(512);
    publish();
}

}  // namespace tamvelo
