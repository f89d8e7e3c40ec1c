#pragma once
// Session storage in memory: the client's default when none is given, and for tests.
#include "BackendClient/AuthSessionStorage.h"

#include <QHash>

namespace tamvelo {

class MemorySessionStorage final : public AuthSessionStorage {
public:
    std::optional<QByteArray> retrieve(const QString& key) override;
    void store(const QString& key, const QByteArray& value) override;
    void remove(const QString& key) override;

private:
    QHash<QString, QByteArray> m_items;
};

}  // namespace tamvelo
