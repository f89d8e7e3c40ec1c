#include "TamveloData/HandRaiseStatus.h"

#include "TamveloCore/L10n.h"

namespace tamvelo::HandRaiseStatusInfo {

QString displayName(HandRaiseStatus value) {
    switch (value) {
    case HandRaiseStatus::raised: return L10n::Session::handRaised();
    case HandRaiseStatus::acknowledged: return L10n::Session::acknowledge();
    case HandRaiseStatus::dismissed: return L10n::Session::dismiss();
    }
    return {};
}

QString systemImageName(HandRaiseStatus value) {
    switch (value) {
    case HandRaiseStatus::raised: return QStringLiteral("hand.raised.fill");
    case HandRaiseStatus::acknowledged: return QStringLiteral("checkmark.circle.fill");
    case HandRaiseStatus::dismissed: return QStringLiteral("xmark.circle.fill");
    }
    return {};
}

}  // namespace tamvelo::HandRaiseStatusInfo
