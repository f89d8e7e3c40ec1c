#include "Platform/ResourceBundle.h"

#include <QFileInfo>
#include <QHash>
#include <mutex>

#include "Platform/MainBundle.h"

namespace tamvelo {

std::optional<QString> locateResourceBundle(const QString& name) {
    static std::mutex mutex;
    static QHash<QString, std::optional<QString>> located;

    std::lock_guard lock(mutex);
    if (const auto it = located.constFind(name); it != located.cend()) return *it;

    std::optional<QString> result;
    const QString candidates[] = {MainBundle::resourcePath(), QStringLiteral(":"), MainBundle::path()};
    for (const QString& candidate : candidates) {
        if (!QFileInfo(candidate + QLatin1Char('/')).isDir()) continue;
        const QString bundle = candidate + QLatin1Char('/') + name;
        if (QFileInfo(bundle).isDir()) {
            result = bundle;
            break;
        }
    }
    located.insert(name, result);
    return result;
}

}  // namespace tamvelo
