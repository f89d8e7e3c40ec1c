#pragma once
// The command record a controller seals and writes to the command characteristic after the
// handshake. The presentation command itself is kept as the raw JSON value the peer sent, for
// the domain's command type to read.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <cstdint>
#include <optional>

#include "Platform/JSONFields.h"

namespace tamvelo {

struct SecureCommand {
    std::optional<std::int64_t> protocolVersion;
    QString sessionToken;
    QJsonValue command;  // the presentation command's JSON form
    QDateTime timestamp;
    QString messageId;  // unique per command; controllers send a new UUID text
    TAMVELO_JSON_FIELDS(SecureCommand, protocolVersion, sessionToken, command, timestamp, messageId)

    QByteArray encode() const;
    // Throws json::DecodingError for anything malformed.
    static SecureCommand decode(QByteArrayView bytes);
};

}  // namespace tamvelo
