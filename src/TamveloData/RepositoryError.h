#pragma once
// The one error family of the repositories, with localised descriptions that may be built on
// any thread.
#include "Platform/Error.h"

#include <QString>
#include <optional>

namespace tamvelo {

class RepositoryError final : public Error {
public:
    enum class Kind { notAuthenticated, invalidData, uploadFailed, notFound, networkUnavailable, unknown };

    static RepositoryError notAuthenticated(std::optional<QString> underlying = std::nullopt) {
        return RepositoryError(Kind::notAuthenticated, std::move(underlying));
    }
    static RepositoryError invalidData(QString message) { return RepositoryError(Kind::invalidData, std::move(message)); }
    static RepositoryError uploadFailed(QString message) { return RepositoryError(Kind::uploadFailed, std::move(message)); }
    static RepositoryError notFound() { return RepositoryError(Kind::notFound, std::nullopt); }
    static RepositoryError networkUnavailable() { return RepositoryError(Kind::networkUnavailable, std::nullopt); }
    static RepositoryError unknown() { return RepositoryError(Kind::unknown, std::nullopt); }

    Kind kind() const { return m_kind; }
    // The underlying text of notAuthenticated, or the message of invalidData and uploadFailed.
    const std::optional<QString>& message() const { return m_message; }

    QString errorDescription() const;
    QString localizedDescription() const override { return errorDescription(); }

    friend bool operator==(const RepositoryError& a, const RepositoryError& b) {
        return a.m_kind == b.m_kind && a.m_message == b.m_message;
    }

private:
    RepositoryError(Kind kind, std::optional<QString> message) : m_kind(kind), m_message(std::move(message)) {}

    Kind m_kind;
    std::optional<QString> m_message;
};

}  // namespace tamvelo
