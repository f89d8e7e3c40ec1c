#pragma once
// Failures of the TVL bridge's set-up, with their localised descriptions.
#include "Platform/Error.h"

namespace tamvelo {

class TVLBridgeError final : public Error {
public:
    enum class Kind { capabilityNotSupported, webViewUnavailable, encodingFailed, notInitialized };

    explicit TVLBridgeError(Kind kind, QString capability = {}) : m_kind(kind), m_capability(std::move(capability)) {}
    Kind kind() const { return m_kind; }
    QString localizedDescription() const override;

private:
    Kind m_kind;
    QString m_capability;
};

}  // namespace tamvelo
