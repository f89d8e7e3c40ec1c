#pragma once
// Decides whether a script message is taken at all: only from the expected handlers, the
// main frame and the page's own web origin, with an object body that names its action.
#include "TamveloBrowser/BridgeOrigin.h"
#include "TamveloDomain/AnyCodableValue.h"

#include <QSet>
#include <variant>

namespace tamvelo {

struct BridgeMessageGate {
    QSet<QString> expectedHandlerNames;

    struct InboundMessage {
        QString name;
        bool isMainFrame = false;
        std::optional<BridgeOrigin> frameOrigin;
        std::optional<BridgeOrigin> documentOrigin;
        std::optional<AnyCodableValue> body;
    };
    enum class RejectionReason { wrongHandlerName, notMainFrame, originMismatch, malformedBody, missingAction };
    struct Accepted {
        QString action;
        AnyCodableObject payload;  // the whole body, "action" included
    };
    using Decision = std::variant<Accepted, RejectionReason>;

    static QString text(RejectionReason reason);  // the words of the log line
    Decision evaluate(const InboundMessage& message) const;
};

}  // namespace tamvelo
