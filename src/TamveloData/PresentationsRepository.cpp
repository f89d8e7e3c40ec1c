#include "TamveloData/PresentationsRepository.h"

#include "BackendClient/BackendClient.h"
#include "TamveloData/BackendNames.h"
#include "TamveloData/UUIDString.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tamvelo {

PresentationsRepository::PresentationsRepository(BackendClient& client)
    : RepositoryBase(client, QStringLiteral("com.tamvelo"), QStringLiteral("PresentationsRepo")) {}

QCoro::Task<QUuid> PresentationsRepository::requireUserId() { return RepositoryBase::requireUserId(); }

QCoro::Task<QUuid> PresentationsRepository::duplicate(QUuid presentationId, std::optional<QString> newName) {
    QJsonObject params{{QStringLiteral("p_presentation_id"), upperUUIDString(presentationId)}};
    if (newName) params.insert(QStringLiteral("p_new_name"), *newName);
    const FilterBuilder call =
        client().rpcJson(RPC::duplicatePresentation, QJsonDocument(params).toJson(QJsonDocument::Compact));
    const QUuid copyId = co_await call.value<QUuid>();
    logger().info(u"Duplicated presentation %s → %s", upperUUIDString(presentationId), upperUUIDString(copyId));
    co_return copyId;
}

}  // namespace tamvelo
