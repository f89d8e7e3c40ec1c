#pragma once
// One row of "user_teleprompter_settings": the teleprompter settings of one user, and the
// payload that writes it.
#include "TamveloData/TeleprompterSettingsDTO.h"

#include <QDateTime>
#include <QUuid>

namespace tamvelo {

struct UserTeleprompterSettingsDTO {
    QUuid userId;
    TeleprompterSettingsDTO settings;
    QDateTime createdAt;
    QDateTime updatedAt;
    TAMVELO_JSON_FIELDS(UserTeleprompterSettingsDTO, userId, settings, createdAt, updatedAt)

    struct Upsert {
        QUuid userId;
        TeleprompterSettingsDTO settings;
        TAMVELO_JSON_FIELDS(Upsert, userId, settings)
    };
};

}  // namespace tamvelo
