#pragma once
// What drives the slides of a controlled presentation, as the backend stores it.
#include "Platform/JSONFields.h"
#include "TamveloDomain/PresentationSoftware.h"

namespace tamvelo {

enum class PresentationControlEngine { unknown, presentViewer, webBrowser, googleSlides, keynote, powerpoint };
TAMVELO_JSON_RAW_ENUM(PresentationControlEngine, (unknown, "unknown"), (presentViewer, "present_viewer"),
                      (webBrowser, "web_browser"), (googleSlides, "google_slides"), (keynote, "keynote"),
                      (powerpoint, "powerpoint"))

// The engine of a presentation running in `software`.
constexpr PresentationControlEngine presentationControlEngine(PresentationSoftware software) {
    switch (software) {
    case PresentationSoftware::keynote: return PresentationControlEngine::keynote;
    case PresentationSoftware::powerpoint: return PresentationControlEngine::powerpoint;
    case PresentationSoftware::googleSlides: return PresentationControlEngine::googleSlides;
    case PresentationSoftware::webBrowser: return PresentationControlEngine::webBrowser;
    case PresentationSoftware::presentViewer: return PresentationControlEngine::presentViewer;
    case PresentationSoftware::unknown: break;
    }
    return PresentationControlEngine::unknown;
}

}  // namespace tamvelo
