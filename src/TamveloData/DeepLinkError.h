#pragma once
// Why the deep-link router refused a link's action: the user already has the presentation,
// the share link cannot be used, or the contact link names nobody. Shown to the user in the
// current language.
#include "Platform/Error.h"

namespace tamvelo {

class DeepLinkError final : public Error {
public:
    enum class Kind { alreadyHasAccess, linkExpired, contactNotFound };

    explicit DeepLinkError(Kind kind) : m_kind(kind) {}

    Kind kind() const { return m_kind; }
    QString localizedDescription() const override;

    friend bool operator==(const DeepLinkError& a, const DeepLinkError& b) { return a.m_kind == b.m_kind; }
    friend size_t qHash(const DeepLinkError& error, size_t seed = 0) { return size_t(error.m_kind) ^ seed; }

private:
    Kind m_kind;
};

}  // namespace tamvelo
