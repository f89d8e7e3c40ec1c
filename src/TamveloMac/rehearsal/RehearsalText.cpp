#include "TamveloMac/rehearsal/RehearsalText.h"

#include "TamveloCore/L10n.h"

#include <vector>

namespace tamvelo {

QString localizedWithValues(const QString& key, const QVariantList& values) {
    std::vector<FormatArgument> args;
    for (const QVariant& value : values) {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            args.emplace_back(value.toLongLong());
            break;
        case QMetaType::Double:
            // QML numbers arrive as doubles: whole ones are integers.
            if (value.toDouble() == double(value.toLongLong())) args.emplace_back(value.toLongLong());
            else args.emplace_back(value.toDouble());
            break;
        default:
            args.emplace_back(value.toString());
        }
    }
    return L10n::localizedWith(key, args);
}

}  // namespace tamvelo
