#include "TamveloData/ShareRole.h"

#include "TamveloCore/L10n.h"

namespace tamvelo::ShareRoleInfo {

QString displayName(ShareRole value) {
    switch (value) {
    case ShareRole::coPresenter: return L10n::Role::coPresenter();
    case ShareRole::controller: return L10n::Role::controller();
    case ShareRole::viewer: return L10n::Role::viewer();
    }
    return {};
}

QString systemImageName(ShareRole value) {
    switch (value) {
    case ShareRole::coPresenter: return QStringLiteral("person.2.wave.2.fill");
    case ShareRole::controller: return QStringLiteral("hand.tap.fill");
    case ShareRole::viewer: return QStringLiteral("eye.fill");
    }
    return {};
}

bool canControl(ShareRole role) { return role != ShareRole::viewer; }

}  // namespace tamvelo::ShareRoleInfo
