#pragma once
// Thrown by the security manager when the system's secure random generator fails.
#include "Platform/Error.h"

namespace tamvelo {

class BLESecurityError final : public Error {
public:
    enum class Kind { randomGenerationFailed };
    explicit BLESecurityError(Kind kind = Kind::randomGenerationFailed) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    QString localizedDescription() const override;
    friend bool operator==(const BLESecurityError& a, const BLESecurityError& b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

}  // namespace tamvelo
