#include "TamveloData/ScriptsRepository.h"

#include "BackendClient/BackendClient.h"
#include "TamveloData/BackendNames.h"
#include "TamveloData/UUIDString.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tamvelo {

ScriptsRepository::ScriptsRepository(BackendClient& client)
    : RepositoryBase(client, QStringLiteral("com.tamvelo"), QStringLiteral("ScriptsRepo")) {}

QCoro::Task<ScriptDTO> ScriptsRepository::createScript(QString name, QString content,
                                                       std::optional<QUuid> presentationId,
                                                       TeleprompterSettingsDTO settings) {
    const QUuid userId = co_await requireUserId();
    const ScriptDTO::Insert row{userId, presentationId, std::move(name), std::move(content), std::move(settings)};
    WriteOptions options;
    options.returning = Returning::Representation;
    FilterBuilder insert = client().from(Table::scripts).insert(row, options);
    insert.single();
    const ScriptDTO script = co_await insert.value<ScriptDTO>();
    logger().info(u"Created script '%s' (%s)", script.name, upperUUIDString(script.id));
    co_return script;
}

QCoro::Task<ScriptDTO> ScriptsRepository::update(QUuid scriptId, ScriptDTO::Update changes) {
    WriteOptions options;
    options.returning = Returning::Representation;
    FilterBuilder write = client().from(Table::scripts).update(changes, options);
    write.eq(QStringLiteral("id"), upperUUIDString(scriptId)).single();
    const ScriptDTO script = co_await write.value<ScriptDTO>();
    logger().info(u"Updated script %s", upperUUIDString(scriptId));
    co_return script;
}

QCoro::Task<ScriptDTO> ScriptsRepository::linkScript(QUuid scriptId, QUuid presentationId, bool makePrimary) {
    const QJsonObject params{{QStringLiteral("p_script_id"), upperUUIDString(scriptId)},
                             {QStringLiteral("p_presentation_id"), upperUUIDString(presentationId)},
                             {QStringLiteral("p_make_primary"), makePrimary}};
    const FilterBuilder call =
        client().rpcJson(RPC::linkScript, QJsonDocument(params).toJson(QJsonDocument::Compact));
    const ScriptDTO script = co_await call.value<ScriptDTO>();
    logger().info(u"Linked script %s to presentation %s", upperUUIDString(scriptId), upperUUIDString(presentationId));
    co_return script;
}

}  // namespace tamvelo
