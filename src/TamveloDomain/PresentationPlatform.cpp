#include "TamveloDomain/PresentationPlatform.h"

#include "TamveloDomain/DomainText.h"

#include <QUrl>

namespace tamvelo::PresentationPlatformInfo {

namespace {
struct PlatformRow {
    PresentationPlatform platform;
    const char* key;
    const char* icon;
};
constexpr PlatformRow rows[] = {
    {PresentationPlatform::googleSlides, "platform.googleSlides", "g.square.fill"},
    {PresentationPlatform::canva, "platform.canva", "c.square.fill"},
    {PresentationPlatform::prezi, "platform.prezi", "p.square.fill"},
    {PresentationPlatform::gamma, "platform.gamma", "sparkles.rectangle.stack"},
    {PresentationPlatform::pitch, "platform.pitch", "person.2.square.stack"},
    {PresentationPlatform::beautifulAI, "platform.beautifulAI", "wand.and.stars"},
    {PresentationPlatform::visme, "platform.visme", "chart.bar.xaxis"},
    {PresentationPlatform::slidebean, "platform.slidebean", "leaf.fill"},
    {PresentationPlatform::powtoon, "platform.powtoon", "play.rectangle.on.rectangle"},
    {PresentationPlatform::mentimeter, "platform.mentimeter", "m.square.fill"},
    {PresentationPlatform::slidesCom, "platform.slidesCom", "s.square.fill"},
    {PresentationPlatform::revealJS, "platform.revealJS", "r.square.fill"},
    {PresentationPlatform::genericSlides, "platform.genericSlides", "rectangle.stack.fill"},
    {PresentationPlatform::unknown, "platform.webPage", "globe"},
};

const PlatformRow& row(PresentationPlatform platform) {
    for (const auto& r : rows)
        if (r.platform == platform) return r;
    return rows[std::size(rows) - 1];
}

// Host substrings, tested in this order after the slides document test.
struct HostRule {
    const char* host;
    PresentationPlatform platform;
};
constexpr HostRule hostRules[] = {
    {"canva.com", PresentationPlatform::canva},
    {"prezi.com", PresentationPlatform::prezi},
    {"gamma.app", PresentationPlatform::gamma},
    {"pitch.com", PresentationPlatform::pitch},
    {"beautiful.ai", PresentationPlatform::beautifulAI},
    {"visme.co", PresentationPlatform::visme},
    {"slidebean.com", PresentationPlatform::slidebean},
    {"powtoon.com", PresentationPlatform::powtoon},
    {"mentimeter.com", PresentationPlatform::mentimeter},
    {"menti.com", PresentationPlatform::mentimeter},
    {"slides.com", PresentationPlatform::slidesCom},
};
}  // namespace

QString displayNameKey(PresentationPlatform platform) {
    return QString::fromLatin1(row(platform).key);
}

QString displayName(PresentationPlatform platform) {
    return DomainText::localizedNonisolated(displayNameKey(platform));
}

QString iconName(PresentationPlatform platform) {
    return QString::fromLatin1(row(platform).icon);
}

PresentationPlatform detect(const QString& urlText) {
    const QUrl url(urlText, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return PresentationPlatform::unknown;
    const QString host = url.host().toLower();
    const QString path = url.path().toLower();
    if (host.contains(QLatin1String("docs.google.com")) && path.contains(QLatin1String("/presentation")))
        return PresentationPlatform::googleSlides;
    for (const auto& rule : hostRules)
        if (host.contains(QLatin1String(rule.host))) return rule.platform;
    return PresentationPlatform::unknown;
}

}  // namespace tamvelo::PresentationPlatformInfo
