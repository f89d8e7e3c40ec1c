#include "TamveloBrowser/BridgeMessageGate.h"

namespace tamvelo {

QString BridgeMessageGate::text(RejectionReason reason) {
    switch (reason) {
    case RejectionReason::wrongHandlerName: return QStringLiteral("wrong handler name");
    case RejectionReason::notMainFrame: return QStringLiteral("not main frame");
    case RejectionReason::originMismatch: return QStringLiteral("origin mismatch");
    case RejectionReason::malformedBody: return QStringLiteral("malformed body");
    case RejectionReason::missingAction: return QStringLiteral("missing action");
    }
    return {};
}

BridgeMessageGate::Decision BridgeMessageGate::evaluate(const InboundMessage& message) const {
    if (!expectedHandlerNames.contains(message.name)) return RejectionReason::wrongHandlerName;
    if (!message.isMainFrame) return RejectionReason::notMainFrame;
    if (!message.frameOrigin || !message.documentOrigin || *message.frameOrigin != *message.documentOrigin)
        return RejectionReason::originMismatch;
    const AnyCodableObject* body = message.body ? message.body->objectValue() : nullptr;
    if (!body) return RejectionReason::malformedBody;
    const auto action = body->find(QStringLiteral("action"));
    if (action == body->end() || action->second.kind() != AnyCodableValue::Kind::string ||
        action->second.stringValue()->isEmpty())
        return RejectionReason::missingAction;
    return Accepted{*action->second.stringValue(), *body};
}

}  // namespace tamvelo
