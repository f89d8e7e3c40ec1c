#include "TamveloData/RepositoryError.h"

#include "TamveloCore/L10n.h"

namespace tamvelo {

QString RepositoryError::errorDescription() const {
    switch (m_kind) {
    case Kind::notAuthenticated: {
        const QString text = L10n::localizedNonisolated(QStringLiteral("error.repository.notAuthenticated"));
        return m_message ? text + QStringLiteral(" (") + *m_message + QLatin1Char(')') : text;
    }
    case Kind::invalidData:
        return L10n::localizedNonisolated(QStringLiteral("error.repository.invalidData"), {m_message.value_or(QString())});
    case Kind::uploadFailed:
        return L10n::localizedNonisolated(QStringLiteral("error.repository.uploadFailed"), {m_message.value_or(QString())});
    case Kind::notFound:
        return L10n::localizedNonisolated(QStringLiteral("error.repository.notFound"));
    case Kind::networkUnavailable:
        return L10n::localizedNonisolated(QStringLiteral("error.repository.networkUnavailable"));
    case Kind::unknown:
        return L10n::localizedNonisolated(QStringLiteral("error.repository.unknown"));
    }
    return {};
}

}  // namespace tamvelo
