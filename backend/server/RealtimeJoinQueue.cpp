#include "RealtimeJoinQueue.h"

#include <algorithm>

namespace tamvelo::backend {

namespace {

void releaseOne(QHash<QString, int>& counts, const QString& key) {
    const auto it = counts.find(key);
    if (it != counts.end() && --*it <= 0) counts.erase(it);
}

}  // namespace

std::optional<QString> RealtimeJoinQueue::admit(const QString& address, const QString& userId) {
    if (m_byAddress.value(address) >= m_limits.maxPendingChecksPerAddress)
        return QStringLiteral("too many joins waiting for their check from this address");
    if (!userId.isEmpty() && m_byUser.value(userId) >= m_limits.maxPendingChecksPerUser)
        return QStringLiteral("too many joins waiting for their check for this user");
    // The last of the room is a reserve that only an address holding little of it may use, so
    // that addresses filling it together cannot refuse the next client's join.
    const int held = m_byAddress.value(address);
    const int reserve = std::clamp(m_limits.reservedPendingChecks, 0, m_limits.maxPendingChecks);
    const int room = held < m_limits.lightPendingChecks ? m_limits.maxPendingChecks : m_limits.maxPendingChecks - reserve;
    if (m_total >= room) return QStringLiteral("too many joins waiting for their check; try again later");
    ++m_byAddress[address];
    if (!userId.isEmpty()) ++m_byUser[userId];
    ++m_total;
    return std::nullopt;
}

void RealtimeJoinQueue::release(const QString& address, const QString& userId) {
    releaseOne(m_byAddress, address);
    if (!userId.isEmpty()) releaseOne(m_byUser, userId);
    --m_total;
}

void RealtimeJoinQueue::enqueue(const QString& address, quint64 connection) {
    std::deque<quint64>& line = m_lines[address];
    if (line.empty()) m_turns.push_back(address);
    line.push_back(connection);
}

void RealtimeJoinQueue::remove(const QString& address, quint64 connection) {
    const auto line = m_lines.find(address);
    if (line == m_lines.end()) return;
    line->erase(std::remove(line->begin(), line->end(), connection), line->end());
    if (!line->empty()) return;
    m_lines.erase(line);
    m_turns.erase(std::remove(m_turns.begin(), m_turns.end(), address), m_turns.end());
}

std::optional<quint64> RealtimeJoinQueue::next() {
    if (m_turns.empty()) return std::nullopt;
    const QString address = m_turns.front();
    m_turns.pop_front();
    const auto line = m_lines.find(address);
    const quint64 connection = line->front();
    line->pop_front();
    if (line->empty()) m_lines.erase(line);
    else m_turns.push_back(address);
    return connection;
}

void RealtimeJoinQueue::clear() {
    m_lines.clear();
    m_turns.clear();
}

}  // namespace tamvelo::backend
