#pragma once
// The engine that runs a presentation, and what the presenter content describes.
#include "Platform/JSONFields.h"

#include <QString>
#include <array>
#include <optional>

namespace tamvelo {

enum class PresentationSoftware { keynote, powerpoint, googleSlides, webBrowser, presentViewer, unknown };
TAMVELO_JSON_RAW_ENUM(PresentationSoftware, (keynote, "Keynote"), (powerpoint, "PowerPoint"),
                      (googleSlides, "Google Slides"), (webBrowser, "Web Browser"),
                      (presentViewer, "Tamvelo Viewer"), (unknown, "Unknown"))

namespace PresentationSoftwareInfo {
inline constexpr std::array allCases{PresentationSoftware::keynote,    PresentationSoftware::powerpoint,
                                     PresentationSoftware::googleSlides, PresentationSoftware::webBrowser,
                                     PresentationSoftware::presentViewer, PresentationSoftware::unknown};
std::optional<QString> bundleIdentifier(PresentationSoftware software);
QString iconName(PresentationSoftware software);
std::optional<QString> iconAssetName(PresentationSoftware software);
bool hasIconAsset(PresentationSoftware software);
bool isWebBrowser(PresentationSoftware software);
QString displayName(PresentationSoftware software);  // any thread
}  // namespace PresentationSoftwareInfo

enum class PresenterContentSource { deck, speech, none };
TAMVELO_JSON_RAW_ENUM(PresenterContentSource, (deck, "deck"), (speech, "speech"), (none, "none"))

}  // namespace tamvelo
