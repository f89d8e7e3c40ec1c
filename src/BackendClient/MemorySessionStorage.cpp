#include "BackendClient/MemorySessionStorage.h"

namespace tamvelo {

std::optional<QByteArray> MemorySessionStorage::retrieve(const QString& key) {
    const auto it = m_items.constFind(key);
    if (it == m_items.constEnd()) return std::nullopt;
    return *it;
}

void MemorySessionStorage::store(const QString& key, const QByteArray& value) { m_items.insert(key, value); }

void MemorySessionStorage::remove(const QString& key) { m_items.remove(key); }

}  // namespace tamvelo
