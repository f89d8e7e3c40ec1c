#include "TamveloDomain/PresentationSoftware.h"

#include "TamveloDomain/DomainText.h"

namespace tamvelo::PresentationSoftwareInfo {

std::optional<QString> bundleIdentifier(PresentationSoftware software) {
    switch (software) {
    case PresentationSoftware::keynote: return QStringLiteral("com.apple.iWork.Keynote");
    case PresentationSoftware::powerpoint: return QStringLiteral("com.microsoft.Powerpoint");
    default: return std::nullopt;
    }
}

QString iconName(PresentationSoftware software) {
    switch (software) {
    case PresentationSoftware::keynote: return QStringLiteral("k.square.fill");
    case PresentationSoftware::powerpoint: return QStringLiteral("p.square.fill");
    case PresentationSoftware::googleSlides: return QStringLiteral("g.square.fill");
    case PresentationSoftware::webBrowser: return QStringLiteral("globe");
    case PresentationSoftware::presentViewer: return QStringLiteral("play.rectangle.fill");
    case PresentationSoftware::unknown: break;
    }
    return QStringLiteral("questionmark.square.fill");
}

std::optional<QString> iconAssetName(PresentationSoftware software) {
    switch (software) {
    case PresentationSoftware::keynote: return QStringLiteral("KeynoteIcon");
    case PresentationSoftware::powerpoint: return QStringLiteral("PowerPointIcon");
    case PresentationSoftware::googleSlides: return QStringLiteral("GoogleSlidesIcon");
    default: return std::nullopt;
    }
}

bool hasIconAsset(PresentationSoftware software) {
    return iconAssetName(software).has_value();
}

bool isWebBrowser(PresentationSoftware software) {
    return software == PresentationSoftware::webBrowser;
}

QString displayName(PresentationSoftware software) {
    switch (software) {
    case PresentationSoftware::keynote: return DomainText::localizedNonisolated(QStringLiteral("software.keynote"));
    case PresentationSoftware::powerpoint: return DomainText::localizedNonisolated(QStringLiteral("software.powerpoint"));
    case PresentationSoftware::googleSlides:
        return DomainText::localizedNonisolated(QStringLiteral("software.googleSlides"));
    case PresentationSoftware::webBrowser: return DomainText::localizedNonisolated(QStringLiteral("software.webBrowser"));
    case PresentationSoftware::presentViewer:
        return DomainText::localizedNonisolated(QStringLiteral("software.tamveloViewer"));
    case PresentationSoftware::unknown: break;
    }
    return DomainText::localizedNonisolated(QStringLiteral("software.unknown"));
}

}  // namespace tamvelo::PresentationSoftwareInfo
