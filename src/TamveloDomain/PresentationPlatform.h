#pragma once
// The web slide service that hosts a deck, detected from a URL's host and path.
#include "Platform/JSONFields.h"

#include <QString>
#include <array>

namespace tamvelo {

enum class PresentationPlatform {
    googleSlides, canva, prezi, gamma, pitch, beautifulAI, visme, slidebean, powtoon, mentimeter, slidesCom,
    revealJS, genericSlides, unknown
};
// The ids are those the deck bridge's page script reports.
TAMVELO_JSON_RAW_ENUM(PresentationPlatform, (googleSlides, "google-slides"), (canva, "canva"), (prezi, "prezi"),
                      (gamma, "gamma"), (pitch, "pitch"), (beautifulAI, "beautiful-ai"), (visme, "visme"),
                      (slidebean, "slidebean"), (powtoon, "powtoon"), (mentimeter, "mentimeter"),
                      (slidesCom, "slides-com"), (revealJS, "reveal-js"), (genericSlides, "generic-slides"),
                      (unknown, "unknown"))

namespace PresentationPlatformInfo {
inline constexpr std::array allCases{
    PresentationPlatform::googleSlides, PresentationPlatform::canva,      PresentationPlatform::prezi,
    PresentationPlatform::gamma,        PresentationPlatform::pitch,      PresentationPlatform::beautifulAI,
    PresentationPlatform::visme,        PresentationPlatform::slidebean,  PresentationPlatform::powtoon,
    PresentationPlatform::mentimeter,   PresentationPlatform::slidesCom,  PresentationPlatform::revealJS,
    PresentationPlatform::genericSlides, PresentationPlatform::unknown};
QString displayNameKey(PresentationPlatform platform);
QString displayName(PresentationPlatform platform);  // any thread
QString iconName(PresentationPlatform platform);
// By host and path only; never gives revealJS or genericSlides, which only the page knows.
PresentationPlatform detect(const QString& urlText);
}  // namespace PresentationPlatformInfo

}  // namespace tamvelo
