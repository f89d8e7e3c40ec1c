#include "TamveloData/SourceFormatDTO.h"

#include "TamveloCore/L10n.h"

namespace tamvelo::SourceFormatDTOInfo {

QString displayName(SourceFormatDTO format) {
    switch (format) {
    case SourceFormatDTO::pdf: return L10n::SourceFormat::pdf();
    case SourceFormatDTO::pptx: return L10n::SourceFormat::powerPoint();
    case SourceFormatDTO::keynote: return L10n::SourceFormat::keynote();
    case SourceFormatDTO::presentNative: return L10n::SourceFormat::tamvelo();
    case SourceFormatDTO::googleSlides: return L10n::SourceFormat::googleSlides();
    case SourceFormatDTO::figma: return L10n::SourceFormat::figma();
    case SourceFormatDTO::canva: return L10n::SourceFormat::canva();
    case SourceFormatDTO::gamma: return L10n::SourceFormat::gamma();
    case SourceFormatDTO::pitch: return L10n::SourceFormat::pitch();
    case SourceFormatDTO::prezi: return L10n::SourceFormat::prezi();
    case SourceFormatDTO::beautifulAI: return L10n::SourceFormat::beautifulAI();
    case SourceFormatDTO::visme: return L10n::SourceFormat::visme();
    case SourceFormatDTO::slidebean: return L10n::SourceFormat::slidebean();
    case SourceFormatDTO::powtoon: return L10n::SourceFormat::powtoon();
    case SourceFormatDTO::url: return L10n::SourceFormat::webLink();
    }
    return {};
}

QString systemImageName(SourceFormatDTO format) {
    switch (format) {
    case SourceFormatDTO::pdf: return QStringLiteral("doc.fill");
    case SourceFormatDTO::pptx: return QStringLiteral("p.square.fill");
    case SourceFormatDTO::keynote: return QStringLiteral("k.square.fill");
    case SourceFormatDTO::presentNative: return QStringLiteral("play.rectangle.fill");
    case SourceFormatDTO::googleSlides: return QStringLiteral("g.square.fill");
    case SourceFormatDTO::figma: return QStringLiteral("pencil.and.ruler.fill");
    case SourceFormatDTO::canva: return QStringLiteral("paintpalette.fill");
    case SourceFormatDTO::gamma: return QStringLiteral("sparkles.rectangle.stack");
    case SourceFormatDTO::pitch: return QStringLiteral("person.2.square.stack");
    case SourceFormatDTO::prezi: return QStringLiteral("circle.dotted.circle");
    case SourceFormatDTO::beautifulAI: return QStringLiteral("wand.and.stars");
    case SourceFormatDTO::visme: return QStringLiteral("chart.bar.xaxis");
    case SourceFormatDTO::slidebean: return QStringLiteral("leaf.fill");
    case SourceFormatDTO::powtoon: return QStringLiteral("play.rectangle.on.rectangle");
    case SourceFormatDTO::url: return QStringLiteral("globe");
    }
    return {};
}

std::optional<QString> iconAssetName(SourceFormatDTO format) {
    switch (format) {
    case SourceFormatDTO::pptx: return QStringLiteral("PowerPointIcon");
    case SourceFormatDTO::keynote: return QStringLiteral("KeynoteIcon");
    case SourceFormatDTO::presentNative: return QStringLiteral("TamveloIcon");
    case SourceFormatDTO::googleSlides: return QStringLiteral("GoogleSlidesIcon");
    case SourceFormatDTO::figma: return QStringLiteral("FigmaIcon");
    case SourceFormatDTO::canva: return QStringLiteral("CanvaIcon");
    default: return std::nullopt;
    }
}

bool isDesktopAppFormat(SourceFormatDTO format) {
    return format == SourceFormatDTO::pptx || format == SourceFormatDTO::keynote;
}

bool isBuiltInViewerFormat(SourceFormatDTO format) {
    return format == SourceFormatDTO::pdf || format == SourceFormatDTO::presentNative;
}

bool isWebFormat(SourceFormatDTO format) { return !isDesktopAppFormat(format) && !isBuiltInViewerFormat(format); }

std::optional<QString> fileFormatDisplayName(SourceFormatDTO format) {
    if (format == SourceFormatDTO::pdf || isDesktopAppFormat(format)) return displayName(format);
    return std::nullopt;
}

}  // namespace tamvelo::SourceFormatDTOInfo
