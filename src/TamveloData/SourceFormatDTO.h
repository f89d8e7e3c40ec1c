#pragma once
// The source format of a presentation as the backend stores it, with its display helpers.
#include "Platform/JSONFields.h"

#include <QString>
#include <array>
#include <optional>

namespace tamvelo {

enum class SourceFormatDTO {
    pdf, pptx, keynote, presentNative, googleSlides, figma, canva, gamma, pitch, prezi, beautifulAI, visme, slidebean, powtoon, url
};
TAMVELO_JSON_RAW_ENUM(SourceFormatDTO, (pdf, "pdf"), (pptx, "pptx"), (keynote, "keynote"), (presentNative, "present_native"), (googleSlides, "google_slides"), (figma, "figma"), (canva, "canva"), (gamma, "gamma"), (pitch, "pitch"), (prezi, "prezi"), (beautifulAI, "beautiful_ai"), (visme, "visme"), (slidebean, "slidebean"), (powtoon, "powtoon"), (url, "url"))

namespace SourceFormatDTOInfo {
inline constexpr std::array allCases{SourceFormatDTO::pdf, SourceFormatDTO::pptx, SourceFormatDTO::keynote, SourceFormatDTO::presentNative, SourceFormatDTO::googleSlides, SourceFormatDTO::figma, SourceFormatDTO::canva, SourceFormatDTO::gamma, SourceFormatDTO::pitch, SourceFormatDTO::prezi, SourceFormatDTO::beautifulAI, SourceFormatDTO::visme, SourceFormatDTO::slidebean, SourceFormatDTO::powtoon, SourceFormatDTO::url};
// The localised name; GUI thread only.
QString displayName(SourceFormatDTO format);
QString systemImageName(SourceFormatDTO format);
// An image of the application's own icon set, for the formats that have one.
std::optional<QString> iconAssetName(SourceFormatDTO format);
bool isDesktopAppFormat(SourceFormatDTO format);     // pptx and keynote
bool isBuiltInViewerFormat(SourceFormatDTO format);  // pdf and presentNative
bool isWebFormat(SourceFormatDTO format);            // googleSlides to url
// The display name of a file format (pdf, pptx, keynote); none for every other case.
std::optional<QString> fileFormatDisplayName(SourceFormatDTO format);
}  // namespace SourceFormatDTOInfo

}  // namespace tamvelo
