#include "TamveloData/OfflineRetryReducer.h"

#include <algorithm>
#include <cmath>

namespace tamvelo {

namespace {

double atLeastZero(double value) { return std::isnan(value) || value < 0 ? 0.0 : value; }
double fraction(double value) { return std::min(atLeastZero(value), 1.0); }

}  // namespace

OfflineRetryConfig::OfflineRetryConfig(int maxAttempts, double baseDelay, double maxDelay, double multiplier,
                                       double jitterFraction, double timeToLive, int maxQueueDepth)
    : m_maxAttempts(std::max(maxAttempts, 1)),
      m_baseDelay(atLeastZero(baseDelay)),
      m_maxDelay(atLeastZero(maxDelay)),
      m_multiplier(std::isnan(multiplier) ? 1.0 : std::max(multiplier, 1.0)),
      m_jitterFraction(fraction(jitterFraction)),
      m_timeToLive(atLeastZero(timeToLive)),
      m_maxQueueDepth(std::max(maxQueueDepth, 1)) {}

const OfflineRetryConfig& OfflineRetryConfig::defaultConfig() {
    static const OfflineRetryConfig config;
    return config;
}

OfflineRetryDecision OfflineRetryReducer::decide(OfflineAttemptOutcome outcome, const OfflineOperationSnapshot& snapshot,
                                                 const QDateTime& now, const std::function<double()>& random) const {
    if (outcome == OfflineAttemptOutcome::success) return OfflineRetryDecision::complete();
    if (snapshot.queueDepth > config.maxQueueDepth()) return OfflineRetryDecision::dropExpired();
    const double age = double(snapshot.createdAt.msecsTo(now)) / 1000.0;
    if (age >= config.timeToLive()) return OfflineRetryDecision::dropExpired();
    if (outcome == OfflineAttemptOutcome::permanent) return OfflineRetryDecision::dropTerminal();
    // Widened so that the largest attempt number cannot overflow.
    if (qint64(snapshot.attempt) + 1 >= config.maxAttempts()) return OfflineRetryDecision::dropTerminal();
    return OfflineRetryDecision::retry(retryDelay(snapshot.attempt, random));
}

double OfflineRetryReducer::backoffDelay(int attempt) const {
    if (attempt < 0) return config.baseDelay();
    // A zero base stays zero even where the growth factor overflows to infinity.
    if (config.baseDelay() == 0) return 0;
    return std::min(config.baseDelay() * std::pow(config.multiplier(), attempt), config.maxDelay());
}

double OfflineRetryReducer::retryDelay(int attempt, const std::function<double()>& random) const {
    const double delay = backoffDelay(attempt);
    if (!(config.jitterFraction() > 0)) return delay;
    const double r = fraction(random());
    return std::min(config.maxDelay(), delay + delay * config.jitterFraction() * r);
}

}  // namespace tamvelo
