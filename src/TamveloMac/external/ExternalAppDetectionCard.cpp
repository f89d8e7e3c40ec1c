#include "TamveloMac/external/ExternalAppDetectionCard.h"

#include "TamveloCore/L10n.h"

namespace tamvelo::ExternalAppDetectionCard {

Status statusFor(bool isDetecting, bool isConnected, const std::optional<QString>& detectionError) {
    if (isDetecting) return Status::searching;
    if (isConnected) return Status::connected;
    if (detectionError) return Status::failed;
    return Status::notFound;
}

QString statusName(Status status) {
    switch (status) {
    case Status::searching: return QStringLiteral("searching");
    case Status::connected: return QStringLiteral("connected");
    case Status::failed: return QStringLiteral("failed");
    case Status::notFound: return QStringLiteral("notFound");
    }
    return {};
}

QString statusText(Status status, PresentationSoftware software, const std::optional<QString>& detectionError) {
    const QString name = PresentationSoftwareInfo::displayName(software);
    switch (status) {
    case Status::searching: return L10n::localized(QStringLiteral("detection.searching"), {name});
    case Status::connected: return L10n::localized(QStringLiteral("detection.connected"), {name});
    case Status::failed: return detectionError.value_or(QString());
    case Status::notFound: return L10n::localized(QStringLiteral("detection.tapRefresh"));
    }
    return {};
}

}  // namespace tamvelo::ExternalAppDetectionCard
