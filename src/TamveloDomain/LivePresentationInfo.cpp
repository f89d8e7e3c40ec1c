#include "TamveloDomain/LivePresentationInfo.h"

namespace tamvelo {

const LivePresentationInfo& LivePresentationInfo::idle() {
    static const LivePresentationInfo value;
    return value;
}

}  // namespace tamvelo

namespace tamvelo::json {

LivePresentationInfo Codec<LivePresentationInfo>::decode(const QJsonValue& value, const Context& context) {
    return decodeLenientRecord<LivePresentationInfo>(value, context);
}

}  // namespace tamvelo::json
