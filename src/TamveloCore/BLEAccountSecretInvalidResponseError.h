#pragma once
// The backend's answer to the per-account Bluetooth secret request could not be decoded or
// held a malformed key. Told apart from other fetch failures: no cached secret is used for it.
#include "Platform/Error.h"

namespace tamvelo {

class BLEAccountSecretInvalidResponseError final : public Error {
public:
    QString localizedDescription() const override {
        return QStringLiteral("The server returned an invalid Bluetooth account secret.");
    }
};

}  // namespace tamvelo
