#include "TamveloData/UserSettingsRepository.h"

#include "BackendClient/BackendClient.h"
#include "TamveloData/BackendNames.h"
#include "TamveloData/UserTeleprompterSettingsDTO.h"

namespace tamvelo {

UserSettingsRepository::UserSettingsRepository(BackendClient& client, std::optional<CancellationToken> owner)
    : RepositoryBase(client, QStringLiteral("com.tamvelo"), QStringLiteral("UserSettingsRepo"), std::move(owner)) {}

QCoro::Task<TeleprompterSettingsDTO> UserSettingsRepository::fetchTeleprompterSettings() {
    const QUuid userId = co_await requireUserId();
    FilterBuilder query = selectAll(Table::userTeleprompterSettings);
    query.eq(Column::userId, userId).limit(1);
    const auto rows = co_await query.value<QList<UserTeleprompterSettingsDTO>>();
    co_return rows.isEmpty() ? TeleprompterSettingsDTO::defaultSettings() : rows.first().settings;
}

QCoro::Task<> UserSettingsRepository::saveTeleprompterSettings(TeleprompterSettingsDTO settings) {
    const QUuid userId = co_await requireUserId();
    UpsertOptions options;
    options.returning = Returning::Representation;
    const UserTeleprompterSettingsDTO::Upsert row{userId, std::move(settings)};
    const FilterBuilder request = from(Table::userTeleprompterSettings).upsert(row, options);
    co_await request.execute();
    logger().info(u"Saved user teleprompter settings");
}

}  // namespace tamvelo
