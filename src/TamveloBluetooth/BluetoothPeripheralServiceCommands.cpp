// Sealed commands from authenticated controllers: reassembly, opening, token, replay and
// time checks, then the application's handler.
#include "TamveloBluetooth/BluetoothPeripheralService.h"

#include "Platform/JSONCoding.h"
#include "TamveloBluetooth/SecureCommand.h"
#include "TamveloDomain/PresentationCommand.h"

#include <algorithm>
#include <cstdlib>

namespace tamvelo {

namespace {
// The case name of a command, for the debug log (payloads are left out).
QString describe(const PresentationCommand& command) {
    const QJsonValue value = json::platformJSONEncoder().encodeToValue(command);
    if (value.isString()) return value.toString();
    const QStringList keys = value.toObject().keys();
    return keys.isEmpty() ? QStringLiteral("unknown") : keys.first();
}
}  // namespace

BLEPayloadReassembler& BluetoothPeripheralService::reassembler(QHash<QUuid, BLEPayloadReassembler>& table, const QUuid& central) {
    auto found = table.find(central);
    if (found == table.end()) found = table.insert(central, BLEPayloadReassembler{});
    return *found;
}

void BluetoothPeripheralService::handleCommandWrite(const QByteArray& data, const QUuid& central) {
    const auto found = m_connectedCentrals.constFind(central);
    if (found == m_connectedCentrals.cend() || !found->isAuthenticated) {
        m_logger.error(u"Rejecting command from unauthenticated central");
        return;
    }
    BLEPayloadReassembler& commands = reassembler(m_commandMessageReassemblers, central);
    auto result = commands.accept(data, now());
    switch (result.outcome) {
    case BLEPayloadReassembler::Result::Outcome::rejected:
        commands.pendingMessages.clear();
        m_logger.error(u"Rejecting malformed command transport frame");
        return;
    case BLEPayloadReassembler::Result::Outcome::incomplete:
        m_logger.debug(u"Received encrypted command fragment");
        return;
    case BLEPayloadReassembler::Result::Outcome::complete:
        processSecureCommand(result.message, central);
        return;
    }
}

std::optional<QByteArray> BluetoothPeripheralService::openCommandFrame(const QByteArray& message, const ConnectedCentral& record) {
    if (!record.sessionCrypto) {
        m_logger.error(u"Central %s sent a frame with no channel; rejecting", shortId(record.id));
        return std::nullopt;
    }
    try {
        return record.sessionCrypto->open(message);
    } catch (const BLESessionCryptoError& e) {
        if (e.kind() == BLESessionCryptoError::Kind::replayDetected)
            m_logger.error(u"Rejecting REPLAYED command frame from central %s", shortId(record.id));
        else if (e.kind() == BLESessionCryptoError::Kind::notEncrypted)
            m_logger.error(u"Rejecting CLEARTEXT command from central %s", shortId(record.id));
        else m_logger.error(u"Rejecting TAMPERED command frame from central %s", shortId(record.id));
    } catch (const std::exception&) {
        m_logger.error(u"Rejecting TAMPERED command frame from central %s", shortId(record.id));
    }
    return std::nullopt;
}

void BluetoothPeripheralService::processSecureCommand(const QByteArray& message, const QUuid& central) {
    auto found = m_connectedCentrals.find(central);
    if (found == m_connectedCentrals.end() || !found->isAuthenticated) {
        m_logger.error(u"Rejecting command from unauthenticated central");
        return;
    }
    const auto plaintext = openCommandFrame(message, *found);
    if (!plaintext) return;
    SecureCommand secure;
    PresentationCommand command;
    try {
        secure = SecureCommand::decode(*plaintext);
        command = json::platformJSONDecoder().decodeValue<PresentationCommand>(secure.command);
    } catch (const std::exception&) {
        m_logger.error(u"Dropping undecodable command frame from %s", shortId(central));
        return;
    }
    if (secure.protocolVersion && *secure.protocolVersion > 1)
        m_logger.error(u"Command uses newer BLE protocol v%ld (we support v%ld)", *secure.protocolVersion, 1);

    ConnectedCentral& record = *found;
    if (!record.securityManager->validateSessionToken(secure.sessionToken, now())) {
        m_logger.error(u"Invalid session token from central %s", shortId(central));
        if (!record.securityManager->isAuthenticated()) expireControllerSession(central);
        return;
    }
    if (record.processedMessageIds.contains(secure.messageId)) {
        m_logger.error(u"Duplicate message ID from central %s", shortId(central));
        return;
    }
    const QDateTime current = now();
    if (!secure.timestamp.isValid() || std::llabs(current.msecsTo(secure.timestamp)) >= 30'000) {
        m_logger.error(u"Command timestamp too old from central %s", shortId(central));
        return;
    }
    record.processedMessageIds.insert(secure.messageId);
    record.processedMessages.emplace_back(secure.messageId, current);
    const QDateTime cutoff = current.addMSecs(-qint64(messageIdExpirySeconds * 1000));
    std::erase_if(record.processedMessages, [&](const auto& entry) {
        if (!(entry.second < cutoff)) return false;
        record.processedMessageIds.remove(entry.first);
        return true;
    });
    while (record.processedMessages.size() > std::size_t(maxStoredMessageIds)) {
        record.processedMessageIds.remove(record.processedMessages.front().first);
        record.processedMessages.pop_front();
    }
    const qint64 elapsedMs = record.commandAllowanceAt.isValid() ? std::max<qint64>(0, record.commandAllowanceAt.msecsTo(current)) : 0;
    const double refilled = record.commandAllowanceAt.isValid()
                                ? record.commandAllowance + double(elapsedMs) / 1000.0 * commandsPerSecond
                                : double(commandBurst);
    record.commandAllowance = std::min(double(commandBurst), refilled);
    record.commandAllowanceAt = current;
    if (record.commandAllowance < 1.0) {
        m_logger.error(u"Dropping %{public}s from %s: commands arrive faster than allowed", describe(command), shortId(central));
        return;
    }
    record.commandAllowance -= 1.0;
    m_logger.debug(u"Received secure command from %s: %{public}s", shortId(central), describe(command));
    if (onCommandReceived) onCommandReceived(command, CommandSender{central, record.isGuest()});
}

}  // namespace tamvelo
