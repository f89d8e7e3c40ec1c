#include "TamveloCore/PairingAccessLevel.h"

#include "TamveloCore/BluetoothText.h"

namespace tamvelo {

QList<PairingAccessLevel> allPairingAccessLevels() {
    return {PairingAccessLevel::onlyMe, PairingAccessLevel::myFriends, PairingAccessLevel::specificUsers};
}

QString icon(PairingAccessLevel level) {
    switch (level) {
    case PairingAccessLevel::onlyMe: return QStringLiteral("person.fill");
    case PairingAccessLevel::myFriends: return QStringLiteral("person.2.fill");
    case PairingAccessLevel::specificUsers: return QStringLiteral("person.crop.circle.badge.checkmark");
    }
    return {};
}

QString displayName(PairingAccessLevel level) {
    switch (level) {
    case PairingAccessLevel::onlyMe: return bluetoothLocalizedText(u"pairing.access.onlyMe");
    case PairingAccessLevel::myFriends: return bluetoothLocalizedText(u"pairing.access.myFriends");
    case PairingAccessLevel::specificUsers: return bluetoothLocalizedText(u"pairing.access.specific");
    }
    return {};
}

}  // namespace tamvelo
