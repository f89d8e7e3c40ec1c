#include "TamveloMac/sync/PendingOperation.h"

#include "Platform/JSONCoding.h"

#include <map>

namespace tamvelo {

QString pendingOperationTypeName(PendingOperationType type) {
    return json::platformJSONEncoder().encodeToValue(type).toString();
}

PendingOperation PendingOperation::make(PendingOperationType type, std::optional<QUuid> entityId,
                                        std::optional<QByteArray> payload, std::optional<QUuid> ownerId) {
    return PendingOperation{QUuid::createUuid(), type,  std::move(entityId), std::move(payload),
                            QDateTime::currentDateTimeUtc(), 0, std::nullopt, std::move(ownerId)};
}

PendingOperation PendingOperation::makeSourceUpload(const QUuid& presentationId, const QUrl& location,
                                                    std::optional<QUuid> ownerId) {
    std::optional<QByteArray> payload;
    try {
        payload = json::platformJSONEncoder().encode(std::map<QString, QString>{{QStringLiteral("url"), location.toLocalFile()}});
    } catch (const std::exception&) {
    }
    return make(PendingOperationType::uploadSource, presentationId, std::move(payload), std::move(ownerId));
}

std::optional<QString> PendingOperation::sourceUploadPath() const {
    if (type != PendingOperationType::uploadSource || !payload) return std::nullopt;
    try {
        const auto map = json::platformJSONDecoder().decode<std::map<QString, QString>>(*payload);
        if (auto found = map.find(QStringLiteral("url")); found != map.end()) return found->second;
    } catch (const json::DecodingError&) {
    }
    return std::nullopt;
}

}  // namespace tamvelo
