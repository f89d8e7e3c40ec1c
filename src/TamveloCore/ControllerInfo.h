#pragma once
// A controller connected to the Mac.
#include <QDateTime>
#include <QString>
#include <QUuid>

namespace tamvelo {

struct ControllerInfo {
    QUuid id;            // the central's identifier as the Bluetooth stack reports it
    QString deviceName;  // the name the controller sent in its handshake
    bool isOwner = false;
    QDateTime connectedAt;

    friend bool operator==(const ControllerInfo&, const ControllerInfo&) = default;
};

}  // namespace tamvelo
