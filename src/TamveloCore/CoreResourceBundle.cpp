#include "TamveloCore/CoreResourceBundle.h"

#include "Platform/Log.h"
#include "Platform/ResourceBundle.h"

namespace tamvelo {

QString coreResourceBundle() {
    static const QString bundle = [] {
        if (std::optional<QString> found = locateResourceBundle(QStringLiteral("Tamvelo_TamveloCore.bundle")))
            return *found;
        Logger(QStringLiteral("com.tamvelo"), QStringLiteral("Configuration"))
            .faultAndStop(u"unable to find bundle named Tamvelo_TamveloCore");
    }();
    return bundle;
}

}  // namespace tamvelo
