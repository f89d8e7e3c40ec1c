#include "TamveloMac/browser/QuickAccessButton.h"

#include "TamveloCore/L10n.h"

#include <QVariantMap>

namespace tamvelo {

namespace {
QuickAccessButton::PlatformItem serviceItem(const char* id, const char* key, const char* image, const char* url) {
    return {QString::fromLatin1(id), L10n::localized(QString::fromLatin1(key)), QString::fromLatin1(image), QString::fromLatin1(url)};
}
}  // namespace

const QList<QuickAccessButton::PlatformItem>& QuickAccessButton::platforms() {
    static const QList<PlatformItem> list{
        serviceItem("google-slides", "browser.quickLink.googleSlides", "GoogleSlidesIcon", "https://docs.google.com/presentation"),
        serviceItem("canva", "browser.quickLink.canva", "CanvaIcon", "https://www.canva.com"),
        serviceItem("gamma", "browser.quickLink.gamma", "GammaIcon", "https://gamma.app"),
        serviceItem("prezi", "browser.quickLink.prezi", "PreziIcon", "https://prezi.com"),
        serviceItem("pitch", "browser.quickLink.pitch", "PitchIcon", "https://pitch.com"),
        serviceItem("beautiful-ai", "browser.quickLink.beautifulAI", "BeautifulAIIcon", "https://www.beautiful.ai"),
        serviceItem("mentimeter", "browser.quickLink.mentimeter", "MentimeterIcon", "https://www.mentimeter.com"),
        serviceItem("visme", "browser.quickLink.visme", "VismeIcon", "https://www.visme.co")};
    return list;
}

QVariantList QuickAccessButton::platformsForViews() {
    QVariantList out;
    for (const PlatformItem& p : platforms())
        out << QVariantMap{{QStringLiteral("id"), p.id},         {QStringLiteral("title"), p.title},
                           {QStringLiteral("imageAsset"), p.imageAsset}, {QStringLiteral("url"), p.url}};
    return out;
}

}  // namespace tamvelo
