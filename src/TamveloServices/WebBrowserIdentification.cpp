#include "TamveloServices/WebBrowserIdentification.h"

#include <QSet>

namespace tamvelo {

namespace {

// Lower-cased identifiers (window classes on Linux desktops, bundle identifiers elsewhere)
// and program names of the browsers decks are shown in: Safari, Chrome and Chromium, Firefox,
// Arc, Brave, Opera, Edge and Vivaldi.
const QSet<QString>& browserNames() {
    static const QSet<QString> names{
        // window classes
        QStringLiteral("firefox"), QStringLiteral("firefox-esr"),
        QStringLiteral("google-chrome"), QStringLiteral("google-chrome-beta"), QStringLiteral("chromium"),
        QStringLiteral("chromium-browser"), QStringLiteral("brave-browser"), QStringLiteral("opera"),
        QStringLiteral("microsoft-edge"), QStringLiteral("microsoft-edge-beta"), QStringLiteral("vivaldi-stable"),
        QStringLiteral("vivaldi"),
        // program names
        QStringLiteral("chrome"), QStringLiteral("brave"), QStringLiteral("msedge"), QStringLiteral("vivaldi-bin"),
        // bundle identifiers
        QStringLiteral("com.apple.safari"), QStringLiteral("com.google.chrome"), QStringLiteral("org.chromium.chromium"),
        QStringLiteral("org.mozilla.firefox"), QStringLiteral("company.thebrowser.browser"),
        QStringLiteral("com.brave.browser"), QStringLiteral("com.operasoftware.opera"),
        QStringLiteral("com.microsoft.edgemac"), QStringLiteral("com.vivaldi.vivaldi"),
    };
    return names;
}

}  // namespace

bool isWebBrowser(const RunningApplication& application) {
    const QSet<QString>& names = browserNames();
    if (application.bundleIdentifier && names.contains(application.bundleIdentifier->toLower())) return true;
    return !application.localizedName.isEmpty() && names.contains(application.localizedName.toLower());
}

}  // namespace tamvelo
