#pragma once
// What a realtime channel operation throws when it fails: the hub refused it (with the
// hub's own reason), no answer came in time, the channel or connection ended first, or the
// call was not allowed in the channel's state. Cancellation is never a RealtimeError.
#include "Platform/Error.h"

#include <QString>

namespace tamvelo {

class RealtimeError final : public Error {
public:
    enum class Kind {
        Refused,         // the hub answered with an error status
        TimedOut,        // no answer within the request time-out
        Closed,          // the channel was removed or the connection gave up before an answer
        InvalidRequest,  // refused before sending (a row-change listener after subscribing, ...)
    };

    static RealtimeError refused(QString reason) { return RealtimeError(Kind::Refused, std::move(reason)); }
    static RealtimeError timedOut() { return RealtimeError(Kind::TimedOut, {}); }
    static RealtimeError closed(QString detail = {}) { return RealtimeError(Kind::Closed, std::move(detail)); }
    static RealtimeError invalidRequest(QString detail) { return RealtimeError(Kind::InvalidRequest, std::move(detail)); }

    Kind kind() const { return m_kind; }
    // The hub's reason of a refusal, or the detail of the other kinds.
    const QString& reason() const { return m_reason; }

    QString localizedDescription() const override;

private:
    RealtimeError(Kind kind, QString reason) : m_kind(kind), m_reason(std::move(reason)) {}
    Kind m_kind;
    QString m_reason;
};

}  // namespace tamvelo
