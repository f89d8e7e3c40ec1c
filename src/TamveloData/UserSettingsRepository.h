#pragma once
// The signed-in user's own teleprompter settings: one row of "user_teleprompter_settings".
// Stateless; main thread; failures are thrown unchanged.
#include "TamveloData/RepositoryBase.h"
#include "TamveloData/TeleprompterSettingsDTO.h"

namespace tamvelo {

class UserSettingsRepository final : public RepositoryBase {
public:
    // With `owner`, its requests are tied to the owner's lifetime (RepositoryBase).
    explicit UserSettingsRepository(BackendClient& client, std::optional<CancellationToken> owner = std::nullopt);

    // The stored settings, or the defaults when the user has stored none.
    QCoro::Task<TeleprompterSettingsDTO> fetchTeleprompterSettings();
    // Creates the user's row or replaces its settings.
    QCoro::Task<> saveTeleprompterSettings(TeleprompterSettingsDTO settings);
};

}  // namespace tamvelo
