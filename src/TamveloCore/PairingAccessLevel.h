#pragma once
// Who may pair with the Mac. Stored under the user-defaults key "pairingAccessLevel" as its
// raw value, and coded as that single text.
#include <QList>
#include <QString>

#include "Platform/JSONFields.h"

namespace tamvelo {

enum class PairingAccessLevel { onlyMe, myFriends, specificUsers };

TAMVELO_JSON_RAW_ENUM(PairingAccessLevel, (onlyMe, "onlyMe"), (myFriends, "myFriends"),
                      (specificUsers, "specificUsers"))

QList<PairingAccessLevel> allPairingAccessLevels();
// The symbol name of the level.
QString icon(PairingAccessLevel level);
QString displayName(PairingAccessLevel level);

}  // namespace tamvelo
