#include "TamveloData/ScriptsRepository.h"

#include "BackendClient/BackendClient.h"
#include "TamveloData/BackendNames.h"
#include "TamveloData/UUIDString.h"

namespace tamvelo {

namespace {

const QString kScriptIdParam = QStringLiteral("p_script_id");

struct LinkScriptParams {
    QUuid scriptId;
    QUuid presentationId;
    bool makePrimary = false;
    TAMVELO_JSON_KEYED_FIELDS(LinkScriptParams, (scriptId, "p_script_id"), (presentationId, "p_presentation_id"),
                              (makePrimary, "p_make_primary"))
};

struct UnlinkScriptParams {
    QUuid scriptId;
    TAMVELO_JSON_KEYED_FIELDS(UnlinkScriptParams, (scriptId, "p_script_id"))
};

struct SetPrimaryScriptParams {
    QUuid scriptId;
    TAMVELO_JSON_KEYED_FIELDS(SetPrimaryScriptParams, (scriptId, "p_script_id"))
};

struct ReplaceSectionsParams {
    QUuid pScriptId;
    QList<ScriptSectionDTO::Insert> pSections;
    TAMVELO_JSON_KEYED_FIELDS(ReplaceSectionsParams, (pScriptId, "p_script_id"), (pSections, "p_sections"))
};

OrderOptions recentlyChangedFirst() { return OrderOptions{false, false}; }

WriteOptions scriptRowsBack() {
    WriteOptions options;
    options.returning = Returning::Representation;
    return options;
}

}  // namespace

ScriptsRepository::ScriptsRepository(BackendClient& client, std::optional<CancellationToken> owner)
    : RepositoryBase(client, QStringLiteral("com.tamvelo"), QStringLiteral("ScriptsRepo"), std::move(owner)) {}

FilterBuilder ScriptsRepository::activeScriptsOfUser(const QUuid& userId) const {
    FilterBuilder query = selectAll(Table::scripts);
    query.eq(Column::userId, userId).is(Column::deletedAt, IsValue::Null);
    return query;
}

QCoro::Task<> ScriptsRepository::callWithScriptId(QLatin1String procedureName, const QUuid& scriptId) {
    const FilterBuilder call = procedure(procedureName, {{kScriptIdParam, upperUUIDString(scriptId)}});
    co_await call.execute();
}

QCoro::Task<QList<ScriptDTO>> ScriptsRepository::fetchScripts() {
    const QUuid userId = co_await requireUserId();
    FilterBuilder query = activeScriptsOfUser(userId);
    query.order(Column::updatedAt, recentlyChangedFirst());
    const auto rows = co_await query.value<QList<ScriptDTO>>();
    logger().info(u"Fetched %ld scripts", rows.size());
    co_return rows;
}

QCoro::Task<QList<ScriptDTO>> ScriptsRepository::fetchScriptsPage(qint64 offset, qint64 limit) {
    const QUuid userId = co_await requireUserId();
    FilterBuilder query = activeScriptsOfUser(userId);
    query.order(Column::updatedAt, recentlyChangedFirst()).range(offset, offset + limit - 1);
    const auto rows = co_await query.value<QList<ScriptDTO>>();
    logger().info(u"Fetched page of %ld scripts (offset: %ld)", rows.size(), offset);
    co_return rows;
}

QCoro::Task<QList<ScriptDTO>> ScriptsRepository::fetchScriptsForPresentation(QUuid presentationId) {
    const QUuid userId = co_await requireUserId();
    FilterBuilder query = selectAll(Table::scripts);
    query.eq(Column::userId, userId)
        .eq(Column::presentationId, presentationId)
        .is(Column::deletedAt, IsValue::Null)
        .order(Column::updatedAt, recentlyChangedFirst());
    const auto rows = co_await query.value<QList<ScriptDTO>>();
    logger().info(u"Fetched %ld scripts for presentation %s", rows.size(), upperUUIDString(presentationId));
    co_return rows;
}

QCoro::Task<QList<ScriptDTO>> ScriptsRepository::fetchStandaloneScripts() {
    const QUuid userId = co_await requireUserId();
    FilterBuilder query = selectAll(Table::scripts);
    query.eq(Column::userId, userId)
        .is(Column::presentationId, IsValue::Null)
        .is(Column::deletedAt, IsValue::Null)
        .order(Column::updatedAt, recentlyChangedFirst());
    const auto rows = co_await query.value<QList<ScriptDTO>>();
    logger().info(u"Fetched %ld standalone scripts", rows.size());
    co_return rows;
}

QCoro::Task<std::optional<ScriptDTO>> ScriptsRepository::fetchScript(QUuid id) {
    const QUuid userId = co_await requireUserId();
    FilterBuilder query = selectAll(Table::scripts);
    query.eq(QStringLiteral("id"), id).eq(Column::userId, userId).limit(1);
    const auto rows = co_await query.value<QList<ScriptDTO>>();
    co_return rows.isEmpty() ? std::nullopt : std::optional(rows.first());
}

QCoro::Task<QList<ScriptDTO>> ScriptsRepository::searchScripts(QString query) {
    const FilterBuilder call = procedure(RPC::searchScripts, {{QStringLiteral("p_query"), query}});
    const auto rows = co_await call.value<QList<ScriptDTO>>();
    logger().info(u"Search '%s' returned %ld scripts", query, rows.size());
    co_return rows;
}

QCoro::Task<ScriptDTO> ScriptsRepository::create(ScriptDTO::Insert script) {
    FilterBuilder insert = from(Table::scripts).insert(script, scriptRowsBack());
    insert.single();
    const ScriptDTO row = co_await insert.value<ScriptDTO>();
    logger().info(u"Created script '%s' (%s)", row.name, upperUUIDString(row.id));
    co_return row;
}

QCoro::Task<ScriptDTO> ScriptsRepository::createScript(QString name, QString content,
                                                       std::optional<QUuid> presentationId,
                                                       TeleprompterSettingsDTO settings) {
    const QUuid userId = co_await requireUserId();
    ScriptDTO::Insert insert{userId, presentationId, std::move(name), std::move(content), std::move(settings)};
    const ScriptDTO row = co_await create(std::move(insert));
    co_return row;
}

QCoro::Task<ScriptDTO> ScriptsRepository::update(QUuid scriptId, ScriptDTO::Update changes) {
    FilterBuilder write = from(Table::scripts).update(changes, scriptRowsBack());
    write.eq(QStringLiteral("id"), scriptId).single();
    const ScriptDTO row = co_await write.value<ScriptDTO>();
    logger().info(u"Updated script %s", upperUUIDString(scriptId));
    co_return row;
}

QCoro::Task<ScriptDTO> ScriptsRepository::linkScript(QUuid scriptId, QUuid presentationId, bool makePrimary) {
    const LinkScriptParams params{scriptId, presentationId, makePrimary};
    const FilterBuilder call = rpc(RPC::linkScript, params);
    const ScriptDTO row = co_await call.value<ScriptDTO>();
    logger().info(u"Linked script %s to presentation %s", upperUUIDString(scriptId), upperUUIDString(presentationId));
    co_return row;
}

QCoro::Task<ScriptDTO> ScriptsRepository::unlinkScript(QUuid scriptId) {
    const UnlinkScriptParams params{scriptId};
    const FilterBuilder call = rpc(RPC::unlinkScript, params);
    const ScriptDTO row = co_await call.value<ScriptDTO>();
    logger().info(u"Unlinked script %s", upperUUIDString(scriptId));
    co_return row;
}

QCoro::Task<ScriptDTO> ScriptsRepository::setPrimaryScript(QUuid scriptId) {
    const SetPrimaryScriptParams params{scriptId};
    const FilterBuilder call = rpc(RPC::setPrimaryScript, params);
    const ScriptDTO row = co_await call.value<ScriptDTO>();
    logger().info(u"Set primary linked script %s", upperUUIDString(scriptId));
    co_return row;
}

QCoro::Task<bool> ScriptsRepository::toggleStar(QUuid scriptId) {
    const FilterBuilder call = procedure(RPC::toggleScriptStar, {{kScriptIdParam, upperUUIDString(scriptId)}});
    const bool starred = co_await call.value<bool>();
    logger().info(u"Toggled star for script %s: %{bool}d", upperUUIDString(scriptId), starred);
    co_return starred;
}

QCoro::Task<> ScriptsRepository::touch(QUuid scriptId) {
    co_await callWithScriptId(RPC::touchScript, scriptId);
    logger().info(u"Touched script %s", upperUUIDString(scriptId));
}

QCoro::Task<> ScriptsRepository::softDelete(QUuid scriptId) {
    co_await callWithScriptId(RPC::softDeleteScript, scriptId);
    logger().info(u"Soft-deleted script %s", upperUUIDString(scriptId));
}

QCoro::Task<> ScriptsRepository::restore(QUuid scriptId) {
    co_await callWithScriptId(RPC::restoreScript, scriptId);
    logger().info(u"Restored script %s", upperUUIDString(scriptId));
}

QCoro::Task<> ScriptsRepository::hardDelete(QUuid scriptId) {
    co_await callWithScriptId(RPC::hardDeleteScript, scriptId);
    logger().info(u"Hard-deleted script %s", upperUUIDString(scriptId));
}

QCoro::Task<QUuid> ScriptsRepository::duplicate(QUuid scriptId) {
    const FilterBuilder call = procedure(RPC::duplicateScript, {{kScriptIdParam, upperUUIDString(scriptId)}});
    const QUuid copyId = co_await call.value<QUuid>();
    logger().info(u"Duplicated script %s → %s", upperUUIDString(scriptId), upperUUIDString(copyId));
    co_return copyId;
}

QCoro::Task<QList<ScriptSectionDTO>> ScriptsRepository::fetchSections(QUuid scriptId) {
    FilterBuilder query = selectAll(Table::scriptSections);
    query.eq(Column::scriptId, scriptId).order(Column::sectionOrder, OrderOptions{true, false});
    const auto sections = co_await query.value<QList<ScriptSectionDTO>>();
    logger().info(u"Fetched %ld sections for script %s", sections.size(), upperUUIDString(scriptId));
    co_return sections;
}

QCoro::Task<> ScriptsRepository::replaceSections(QUuid scriptId, QList<ScriptSectionDTO::Insert> sections) {
    const qsizetype count = sections.size();
    const ReplaceSectionsParams params{scriptId, std::move(sections)};
    const FilterBuilder request = rpc(RPC::replaceSections, params);
    co_await request.execute();
    logger().info(u"Replaced %ld sections for script %s", count, upperUUIDString(scriptId));
}

QCoro::Task<ScriptSectionDTO> ScriptsRepository::createSection(ScriptSectionDTO::Insert section) {
    FilterBuilder insert = from(Table::scriptSections).insert(section, scriptRowsBack());
    insert.single();
    const auto row = co_await insert.value<ScriptSectionDTO>();
    logger().info(u"Created section %s for script %s", upperUUIDString(row.id), upperUUIDString(row.scriptId));
    co_return row;
}

}  // namespace tamvelo
