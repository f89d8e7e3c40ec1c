#pragma once
// A controller whose pairing waits for the presenter to confirm its code.
#include <QString>
#include <QUuid>

namespace tamvelo {

struct PendingPairingInfo {
    QUuid centralId;
    QString deviceName;
    QString pairingCode;  // shown by the Mac, confirmed or typed on the controller
    bool isGuest = false;

    friend bool operator==(const PendingPairingInfo&, const PendingPairingInfo&) = default;
};

}  // namespace tamvelo
