#include "RealtimeReadBudget.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tamvelo::backend {

namespace {

// A line is woken no sooner than this after it stopped, so that a small refill (or a clock that
// moves in whole seconds) does not wake it over and over, and no later, so that a clock set back
// or held still cannot keep it waiting.
constexpr qint64 kMinWakeMs = 50;
constexpr qint64 kMaxWakeMs = 1000;

}  // namespace

RealtimeReadBudget::Address& RealtimeReadBudget::refilled(const QString& address, qint64 nowMs) {
    auto it = m_addresses.find(address);
    if (it == m_addresses.end()) it = m_addresses.insert(address, Address{m_burst, nowMs, {}, false});
    if (nowMs > it->atMs) {
        it->tokens = std::min(m_burst, it->tokens + double(nowMs - it->atMs) * m_perSecond / 1000.0);
        it->atMs = nowMs;
    }
    return *it;
}

bool RealtimeReadBudget::mayRead(const QString& address, quint64 connection, qint64 nowMs, bool& wake) {
    Address& budget = refilled(address, nowMs);
    wake = false;
    if (budget.tokens > 0) return true;
    if (std::find(budget.waiting.begin(), budget.waiting.end(), connection) == budget.waiting.end())
        budget.waiting.push_back(connection);
    wake = !std::exchange(budget.wakeDue, true);
    return false;
}

void RealtimeReadBudget::spend(const QString& address, qsizetype messages) {
    const auto it = m_addresses.find(address);
    if (it != m_addresses.end()) it->tokens -= double(messages);
}

std::optional<quint64> RealtimeReadBudget::nextToRead(const QString& address, qint64 nowMs) {
    Address& budget = refilled(address, nowMs);
    if (budget.tokens <= 0 || budget.waiting.empty()) return std::nullopt;
    const quint64 next = budget.waiting.front();
    budget.waiting.pop_front();
    return next;
}

qint64 RealtimeReadBudget::wakeInMs(const QString& address, qint64 nowMs) {
    const Address& budget = refilled(address, nowMs);
    const double needed = 1 - budget.tokens;
    const qint64 ms = m_perSecond > 0 ? qint64(std::ceil(needed * 1000.0 / m_perSecond)) : kMaxWakeMs;
    return std::clamp(ms, kMinWakeMs, kMaxWakeMs);
}

std::optional<qint64> RealtimeReadBudget::wakeAgainInMs(const QString& address, qint64 nowMs) {
    const auto it = m_addresses.find(address);
    if (it == m_addresses.end()) return std::nullopt;
    if (it->waiting.empty()) {
        it->wakeDue = false;
        return std::nullopt;
    }
    return wakeInMs(address, nowMs);
}

void RealtimeReadBudget::forget(const QString& address, quint64 connection) {
    const auto it = m_addresses.find(address);
    if (it == m_addresses.end()) return;
    const auto at = std::find(it->waiting.begin(), it->waiting.end(), connection);
    if (at != it->waiting.end()) it->waiting.erase(at);
}

void RealtimeReadBudget::prune(qint64 nowMs) {
    for (auto it = m_addresses.begin(); it != m_addresses.end();) {
        const double tokens = std::min(m_burst, it->tokens + double(std::max<qint64>(0, nowMs - it->atMs)) * m_perSecond / 1000.0);
        if (it->waiting.empty() && !it->wakeDue && tokens >= m_burst) it = m_addresses.erase(it);
        else ++it;
    }
}

}  // namespace tamvelo::backend
