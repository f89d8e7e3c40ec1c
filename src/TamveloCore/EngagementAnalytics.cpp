#include "TamveloCore/EngagementAnalytics.h"

#include "Platform/Log.h"
#include "Platform/UserDefaults.h"

namespace tamvelo {
namespace {

const Logger& engagementLogger() {
    static const Logger* const logger = new Logger(QStringLiteral("com.tamvelo"), QStringLiteral("Engagement"));
    return *logger;
}

void writeSignIn(QStringView format, EngagementSignInProvider provider, EngagementPlatform platform) {
    engagementLogger().info(format, rawValue(provider), rawValue(platform));
}

}  // namespace

QString rawValue(EngagementSignInProvider provider) {
    switch (provider) {
    case EngagementSignInProvider::apple: return QStringLiteral("apple");
    case EngagementSignInProvider::google: return QStringLiteral("google");
    case EngagementSignInProvider::email: return QStringLiteral("email");
    }
    return {};
}

QString rawValue(EngagementPlatform platform) {
    switch (platform) {
    case EngagementPlatform::ios: return QStringLiteral("ios");
    case EngagementPlatform::macos: return QStringLiteral("macos");
    case EngagementPlatform::watchos: return QStringLiteral("watchos");
    case EngagementPlatform::web: return QStringLiteral("web");
    }
    return {};
}

std::optional<EngagementSignInProvider> engagementSignInProviderFromRawValue(const QString& raw) {
    for (auto p : {EngagementSignInProvider::apple, EngagementSignInProvider::google, EngagementSignInProvider::email})
        if (rawValue(p) == raw) return p;
    return std::nullopt;
}

std::optional<EngagementPlatform> engagementPlatformFromRawValue(const QString& raw) {
    for (auto p : {EngagementPlatform::ios, EngagementPlatform::macos, EngagementPlatform::watchos,
                   EngagementPlatform::web})
        if (rawValue(p) == raw) return p;
    return std::nullopt;
}

namespace EngagementAnalytics {

void signInStarted(EngagementSignInProvider provider, EngagementPlatform platform) {
    writeSignIn(u"metric=auth.sign_in.started provider=%{public}s platform=%{public}s", provider, platform);
}

void signInSucceeded(EngagementSignInProvider provider, EngagementPlatform platform) {
    writeSignIn(u"metric=auth.sign_in.succeeded provider=%{public}s platform=%{public}s", provider, platform);
}

void signInCancelled(EngagementSignInProvider provider, EngagementPlatform platform) {
    writeSignIn(u"metric=auth.sign_in.cancelled provider=%{public}s platform=%{public}s", provider, platform);
}

void signInFailed(EngagementSignInProvider provider, EngagementPlatform platform) {
    writeSignIn(u"metric=auth.sign_in.failed provider=%{public}s platform=%{public}s", provider, platform);
}

void remoteControlCompleted(EngagementPlatform platform) {
    const Logger& logger = engagementLogger();
    const QString raw = rawValue(platform);
    logger.info(u"metric=remote_control.completed platform=%{public}s", raw);
    UserDefaults& defaults = UserDefaults::standard();
    const QString key = QString::fromLatin1(kFirstRemoteControlCompletionLoggedKey);
    if (defaults.boolValue(key)) return;
    // Set even when the line is switched off: the first completion is offered only once.
    defaults.set(key, true);
    logger.info(u"metric=remote_control.first_completion platform=%{public}s", raw);
}

}  // namespace EngagementAnalytics

}  // namespace tamvelo
