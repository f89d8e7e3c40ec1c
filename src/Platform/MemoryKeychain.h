#pragma once
// A keychain held in memory, for tests that are not about the keychain itself.
#include <QHash>
#include <QMutex>
#include <QPair>

#include "Platform/Keychain.h"

namespace tamvelo {

class MemoryKeychain final : public Keychain {
public:
    std::optional<QByteArray> read(const QString& service, const QString& account) override;
    void write(const QString& service, const QString& account, const QByteArray& data,
               KeychainAccessibility accessibility = KeychainAccessibility::AfterFirstUnlockThisDeviceOnly) override;
    void remove(const QString& service, const QString& account) override;

    // While unavailable, every call fails as on a machine without a keychain service and
    // the stored items stay as they are.
    void setUnavailable(bool unavailable);
    qsizetype itemCount() const;

private:
    void throwIfUnavailable() const;

    mutable QMutex m_mutex;
    QHash<QPair<QString, QString>, QByteArray> m_items;
    bool m_unavailable = false;
};

}  // namespace tamvelo
