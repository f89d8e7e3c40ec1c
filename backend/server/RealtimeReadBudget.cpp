#include "RealtimeReadBudget.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace tamvelo::backend {

namespace {

// A line is woken no sooner than this after it stopped, so that a small refill (or a clock that
// moves in whole seconds) does not wake it over and over, and no later, so that a clock set back
// or held still cannot keep it waiting.
constexpr qint64 kMinWakeMs = 50;
constexpr qint64 kMaxWakeMs = 1000;
// A client frame's header and mask: the least bytes of one message.
constexpr qint64 kMinClientFrameBytes = 6;
// The shared part's reads that may come at once: this long's worth at the hub's rate.
constexpr qint64 kPaceMs = 100;

std::function<qint64()> startedClock() {
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    return [started] { return started->elapsed(); };
}

double refill(double tokens, double burst, double perSecond, qint64 elapsedMs) {
    return std::min(burst, tokens + double(std::max<qint64>(0, elapsedMs)) * perSecond / 1000.0);
}

qint64 msUntil(double needed, double perSecond) {
    return perSecond > 0 ? qint64(std::ceil(needed * 1000.0 / perSecond)) : kMaxWakeMs;
}

}  // namespace

RealtimeReadBudget::RealtimeReadBudget(const RealtimeLimits& limits, std::function<qint64()> steadyMs)
    : m_perSecond(limits.addressMessagesPerSecond),
      m_burst(limits.addressMessageBurst),
      m_hubPerSecond(limits.hubMessagesPerSecond),
      m_hubBurst(limits.hubMessageBurst),
      m_hubReserve(std::min(limits.hubReservedMessages, limits.hubMessageBurst)),
      m_lightMessages(limits.lightAddressMessages),
      m_hubTokens(limits.hubMessageBurst),
      m_steadyMs(steadyMs ? std::move(steadyMs) : startedClock()),
      m_paceTokens(pace()),
      m_paceAtMs(m_steadyMs()) {}

double RealtimeReadBudget::pace() const { return std::max(1.0, m_hubPerSecond * double(kPaceMs) / 1000.0); }

RealtimeReadBudget::Address& RealtimeReadBudget::refilled(const QString& address, qint64 nowMs) {
    refillHub(nowMs);
    auto it = m_addresses.find(address);
    if (it == m_addresses.end()) it = m_addresses.insert(address, Address{m_burst, nowMs, {}, false, nowMs / 1000, 0});
    if (nowMs > it->atMs) {
        it->tokens = refill(it->tokens, m_burst, m_perSecond, nowMs - it->atMs);
        it->atMs = nowMs;
    }
    if (nowMs / 1000 != it->second) {
        it->second = nowMs / 1000;
        it->readThisSecond = 0;
    }
    return *it;
}

void RealtimeReadBudget::refillHub(qint64 nowMs) {
    const qint64 steady = m_steadyMs();
    if (steady > m_paceAtMs) {
        m_paceTokens = refill(m_paceTokens, pace(), m_hubPerSecond, steady - m_paceAtMs);
        m_paceAtMs = steady;
    }
    if (m_hubAtMs == 0) m_hubAtMs = nowMs;
    if (nowMs <= m_hubAtMs) return;
    m_hubTokens = refill(m_hubTokens, m_hubBurst, m_hubPerSecond, nowMs - m_hubAtMs);
    m_hubAtMs = nowMs;
}

qint64 RealtimeReadBudget::allowance(const Address& budget) const {
    // The shared part of the hub's budget, and for a light address what it has left this second
    // of the reserve; never more than the address's own.
    double messages = std::min(m_hubTokens - m_hubReserve, m_paceTokens);
    if (isLight(budget)) messages = std::max(messages, std::min(double(m_lightMessages - budget.readThisSecond), m_hubTokens));
    messages = std::min(messages, budget.tokens);
    if (messages < 1) return 0;
    // A read may end a message begun before it with one byte; each further one is a whole
    // client frame, masked, so these bytes complete no more messages than allowed.
    return (qint64(messages) - 1) * kMinClientFrameBytes + 1;
}

qint64 RealtimeReadBudget::mayRead(const QString& address, quint64 connection, qint64 nowMs, bool& wake) {
    Address& budget = refilled(address, nowMs);
    wake = false;
    if (const qint64 bytes = allowance(budget)) return bytes;
    if (budget.tokens >= 1 && !isLight(budget)) budget.waitsForShare = true;  // held for the shared part
    if (std::find(budget.waiting.begin(), budget.waiting.end(), connection) == budget.waiting.end())
        budget.waiting.push_back(connection);
    wake = !std::exchange(budget.wakeDue, true);
    return 0;
}

void RealtimeReadBudget::spend(const QString& address, qsizetype messages, qint64 nowMs) {
    const auto it = m_addresses.find(address);
    if (it == m_addresses.end()) return;
    Address& budget = refilled(address, nowMs);
    budget.tokens -= double(messages);
    budget.readThisSecond += messages;
    m_hubTokens -= double(messages);
    m_paceTokens -= double(messages);
}

std::optional<quint64> RealtimeReadBudget::nextToRead(const QString& address, qint64 nowMs) {
    Address& budget = refilled(address, nowMs);
    if (budget.waiting.empty()) budget.waitsForShare = false;
    if (budget.waiting.empty() || allowance(budget) == 0) return std::nullopt;
    const quint64 next = budget.waiting.front();
    budget.waiting.pop_front();
    return next;
}

qint64 RealtimeReadBudget::wakeInMs(const QString& address, qint64 nowMs) {
    const Address& budget = refilled(address, nowMs);
    qint64 ms = msUntil(1 - budget.tokens, m_perSecond);
    // Past its own budget, the hub's: a light address waits for any of it, another for the shared part.
    const double hubFloor = isLight(budget) ? 0 : m_hubReserve;
    if (m_hubTokens < hubFloor + 1) ms = std::max(ms, msUntil(hubFloor + 1 - m_hubTokens, m_hubPerSecond));
    if (!isLight(budget) && m_paceTokens < 1) ms = std::max(ms, msUntil(1 - m_paceTokens, m_hubPerSecond));
    return std::clamp(ms, kMinWakeMs, kMaxWakeMs);
}

std::optional<qint64> RealtimeReadBudget::wakeAgainInMs(const QString& address, qint64 nowMs) {
    const auto it = m_addresses.find(address);
    if (it == m_addresses.end()) return std::nullopt;
    if (it->waiting.empty()) {
        it->wakeDue = false;
        it->waitsForShare = false;
        return std::nullopt;
    }
    return wakeInMs(address, nowMs);
}

void RealtimeReadBudget::forget(const QString& address, quint64 connection) {
    const auto it = m_addresses.find(address);
    if (it == m_addresses.end()) return;
    const auto at = std::find(it->waiting.begin(), it->waiting.end(), connection);
    if (at != it->waiting.end()) it->waiting.erase(at);
    if (it->waiting.empty()) it->waitsForShare = false;
}

void RealtimeReadBudget::prune(qint64 nowMs) {
    for (auto it = m_addresses.begin(); it != m_addresses.end();) {
        const double tokens = refill(it->tokens, m_burst, m_perSecond, nowMs - it->atMs);
        // An address that read this second is kept, so that it stays no light address.
        const bool readNow = it->second == nowMs / 1000 && it->readThisSecond > 0;
        if (it->waiting.empty() && !it->wakeDue && tokens >= m_burst && !readNow) it = m_addresses.erase(it);
        else ++it;
    }
}

}  // namespace tamvelo::backend
