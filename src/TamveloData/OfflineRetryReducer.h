#pragma once
// Decides what happens to a queued offline operation after one try: retry after a delay,
// finish, or drop it. Pure: the caller passes the time and the random source.
#include <QDateTime>
#include <functional>
#include <variant>

namespace tamvelo {

enum class OfflineAttemptOutcome { success, transient, permanent };

struct OfflineOperationSnapshot {
    int attempt = 0;  // the try just made, counted from 0
    QDateTime createdAt;
    int queueDepth = 0;
    friend bool operator==(const OfflineOperationSnapshot&, const OfflineOperationSnapshot&) = default;
};

struct OfflineRetryDecision {
    struct Retry {
        double delay = 0;  // seconds
        friend bool operator==(const Retry&, const Retry&) = default;
    };
    struct Complete { friend bool operator==(const Complete&, const Complete&) = default; };
    struct DropTerminal { friend bool operator==(const DropTerminal&, const DropTerminal&) = default; };
    struct DropExpired { friend bool operator==(const DropExpired&, const DropExpired&) = default; };
    std::variant<Retry, Complete, DropTerminal, DropExpired> value;

    static OfflineRetryDecision retry(double delay) { return {Retry{delay}}; }
    static OfflineRetryDecision complete() { return {Complete{}}; }
    static OfflineRetryDecision dropTerminal() { return {DropTerminal{}}; }
    static OfflineRetryDecision dropExpired() { return {DropExpired{}}; }

    bool isDrop() const {
        return std::holds_alternative<DropTerminal>(value) || std::holds_alternative<DropExpired>(value);
    }
    friend bool operator==(const OfflineRetryDecision&, const OfflineRetryDecision&) = default;
};

// Every value is brought into its range when the configuration is made.
class OfflineRetryConfig {
public:
    OfflineRetryConfig(int maxAttempts = 5, double baseDelay = 1.0, double maxDelay = 60.0, double multiplier = 2.0,
                       double jitterFraction = 0.2, double timeToLive = 86400.0, int maxQueueDepth = 500);
    static const OfflineRetryConfig& defaultConfig();

    int maxAttempts() const { return m_maxAttempts; }
    double baseDelay() const { return m_baseDelay; }
    double maxDelay() const { return m_maxDelay; }
    double multiplier() const { return m_multiplier; }
    double jitterFraction() const { return m_jitterFraction; }
    double timeToLive() const { return m_timeToLive; }
    int maxQueueDepth() const { return m_maxQueueDepth; }

    friend bool operator==(const OfflineRetryConfig&, const OfflineRetryConfig&) = default;

private:
    int m_maxAttempts;
    double m_baseDelay;
    double m_maxDelay;
    double m_multiplier;
    double m_jitterFraction;
    double m_timeToLive;
    int m_maxQueueDepth;
};

struct OfflineRetryReducer {
    OfflineRetryConfig config = OfflineRetryConfig::defaultConfig();

    // `random` should return a number from 0 to 1; values outside are clamped.
    OfflineRetryDecision decide(OfflineAttemptOutcome outcome, const OfflineOperationSnapshot& snapshot,
                                const QDateTime& now, const std::function<double()>& random) const;
    double retryDelay(int attempt, const std::function<double()>& random) const;
    double backoffDelay(int attempt) const;
};

}  // namespace tamvelo
