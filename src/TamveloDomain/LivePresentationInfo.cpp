#include "TamveloDomain/LivePresentationInfo.h"

namespace tamvelo {

const LivePresentationInfo& LivePresentationInfo::idle() {
    static const LivePresentationInfo value;
    return value;
}

}  // namespace tamvelo

namespace tamvelo::json {

namespace {
template <typename M>
void readLenient(const QJsonObject& object, const QString& key, M& field, const Context& context) {
    if constexpr (detail::IsOptional<M>::value) {
        field = readOptional<typename M::value_type>(object, key, context);
    } else {
        if (auto value = readOptional<M>(object, key, context)) field = std::move(*value);
    }
}
}  // namespace

LivePresentationInfo Codec<LivePresentationInfo>::decode(const QJsonValue& value, const Context& outer) {
    if (!value.isObject()) detail::typeMismatch("an object", value);
    Context context = outer;
    detail::enterNested(context);
    const QJsonObject object = value.toObject();
    LivePresentationInfo info;
    std::apply(
        [&](const auto&... field) {
            (readLenient(object, QString::fromUtf8(field.name), info.*(field.member), context), ...);
        },
        LivePresentationInfo::jsonFields());
    return info;
}

}  // namespace tamvelo::json
