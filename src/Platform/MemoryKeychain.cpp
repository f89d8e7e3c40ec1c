#include "Platform/MemoryKeychain.h"

#include <QMutexLocker>

namespace tamvelo {

std::optional<QByteArray> MemoryKeychain::read(const QString& service, const QString& account) {
    QMutexLocker lock(&m_mutex);
    throwIfUnavailable();
    const auto it = m_items.constFind({service, account});
    if (it == m_items.constEnd()) return std::nullopt;
    return *it;
}

void MemoryKeychain::write(const QString& service, const QString& account, const QByteArray& data,
                           KeychainAccessibility) {
    QMutexLocker lock(&m_mutex);
    throwIfUnavailable();
    m_items.insert({service, account}, data);
}

void MemoryKeychain::remove(const QString& service, const QString& account) {
    QMutexLocker lock(&m_mutex);
    throwIfUnavailable();
    m_items.remove({service, account});
}

void MemoryKeychain::setUnavailable(bool unavailable) {
    QMutexLocker lock(&m_mutex);
    m_unavailable = unavailable;
}

qsizetype MemoryKeychain::itemCount() const {
    QMutexLocker lock(&m_mutex);
    return m_items.size();
}

void MemoryKeychain::throwIfUnavailable() const {
    if (m_unavailable)
        throw KeychainError(KeychainError::Code::NoBackendAvailable, QStringLiteral("The test keychain is unavailable."));
}

}  // namespace tamvelo
