#include "AnswerBudget.h"

#include <QDir>
#include <QStorageInfo>

namespace tamvelo::backend {

namespace {

QByteArray accountKey(const QByteArray& account) { return account.isEmpty() ? QByteArray() : "u:" + account; }
QByteArray addressKey(const QByteArray& address) { return "a:" + address; }

}  // namespace

AnswerBudget::AnswerBudget(AnswerBudgetLimits limits, QString folder, FreeBytes freeBytes)
    : m_limits(limits), m_folder(std::move(folder)), m_freeBytes(std::move(freeBytes)) {
    if (!m_freeBytes)
        m_freeBytes = [](const QString& folder) {
            return QStorageInfo(folder.isEmpty() ? QDir::tempPath() : folder).bytesAvailable();
        };
}

std::shared_ptr<AnswerBudget::Claim> AnswerBudget::claim(const QByteArray& account, const QByteArray& address) {
    return std::make_shared<Claim>(*this, account, address);
}

qint64 AnswerBudget::inUse(Kind kind) const {
    std::lock_guard lock(m_mutex);
    return m_usage[int(kind)].total;
}

bool AnswerBudget::take(Kind kind, const QByteArray& account, const QByteArray& address, qint64 bytes) {
    const qint64 budget = kind == Kind::Memory ? m_limits.memoryBytes : m_limits.diskBytes;
    const qint64 share = budget / std::max(1, m_limits.shareDivisor);
    // Asked outside the lock: a slow disk must not stall every other answer. Unknown free
    // space (a folder that is not there) is left to the write, which then fails.
    if (kind == Kind::Disk) {
        const qint64 free = m_freeBytes(m_folder);
        if (free >= 0 && free - bytes < m_limits.diskFloorBytes) return false;
    }
    const QByteArray keys[2] = {accountKey(account), addressKey(address)};
    std::lock_guard lock(m_mutex);
    Usage& usage = m_usage[int(kind)];
    if (usage.total + bytes > budget) return false;
    for (const QByteArray& key : keys)
        if (!key.isEmpty() && usage.byKey.value(key) + bytes > share) return false;
    usage.total += bytes;
    for (const QByteArray& key : keys)
        if (!key.isEmpty()) usage.byKey[key] += bytes;
    return true;
}

void AnswerBudget::giveBack(Kind kind, const QByteArray& account, const QByteArray& address, qint64 bytes) {
    const QByteArray keys[2] = {accountKey(account), addressKey(address)};
    std::lock_guard lock(m_mutex);
    Usage& usage = m_usage[int(kind)];
    usage.total -= bytes;
    for (const QByteArray& key : keys) {
        if (key.isEmpty()) continue;
        const auto it = usage.byKey.find(key);
        if (it == usage.byKey.end()) continue;
        *it -= bytes;
        if (*it <= 0) usage.byKey.erase(it);
    }
}

AnswerBudget::Claim::~Claim() {
    for (const Kind kind : {Kind::Memory, Kind::Disk})
        if (m_held[int(kind)] > 0) m_budget.giveBack(kind, m_account, m_address, m_held[int(kind)]);
}

bool AnswerBudget::Claim::take(Kind kind, qint64 bytes) {
    if (!m_budget.take(kind, m_account, m_address, bytes)) return false;
    m_held[int(kind)] += bytes;
    return true;
}

void AnswerBudget::Claim::giveBack(Kind kind, qint64 bytes) {
    bytes = std::min(bytes, m_held[int(kind)]);
    if (bytes <= 0) return;
    m_budget.giveBack(kind, m_account, m_address, bytes);
    m_held[int(kind)] -= bytes;
}

}  // namespace tamvelo::backend
