#include "Platform/MainBundle.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <mutex>

#include "Platform/PropertyList.h"

namespace tamvelo {

namespace {

std::mutex& overrideMutex() {
    static std::mutex mutex;
    return mutex;
}

QString& overridePath() {
    static QString path;
    return path;
}

}  // namespace

QString MainBundle::path() {
    {
        std::lock_guard lock(overrideMutex());
        if (!overridePath().isEmpty()) return overridePath();
    }
    // Some settings are read before the application object exists (WebEngine's set-up).
    if (!QCoreApplication::instance()) return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return QCoreApplication::applicationDirPath();
}

QString MainBundle::infoPlistPath() { return path() + QStringLiteral("/Info.plist"); }

QString MainBundle::resourcePath() { return path() + QStringLiteral("/Resources"); }

PropertyList MainBundle::infoDictionary() { return PropertyList::readFile(infoPlistPath()); }

void MainBundle::setPathForTesting(const QString& path) {
    std::lock_guard lock(overrideMutex());
    overridePath() = path;
}

}  // namespace tamvelo
