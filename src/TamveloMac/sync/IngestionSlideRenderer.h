#pragma once
// Renders the pages of an imported PDF off the GUI thread with the viewer's renderer, one
// job with its own document on the background owner's rendering pool, and encodes each page as
// a JPEG slide image and thumbnail on its short-job pool. Slides arrive on the main thread in
// page order, as soon as each is ready, so uploads can start while later pages are still being
// drawn. Memory stays bounded: only a few decoded pages exist at a time. When the owner stops
// (quit, sign-out) the drawing ends and so does the stream, after the slides drawn so far.
#include "Platform/AsyncStream.h"
#include "TamveloDomain/TamveloPresentation.h"

#include <QSize>
#include <QString>
#include <vector>

namespace tamvelo {

class IngestionSlideRenderer {
public:
    IngestionSlideRenderer() = delete;

    // Slide images are drawn fitted into a 1080p frame.
    static constexpr QSize kSlideImageSize{1920, 1080};
    static constexpr int kThumbnailWidth = 240;
    static constexpr int kThumbnailHeight = 180;

    // One slide per entry of `slides` (page = position), each with its id, number and title
    // kept and its image and thumbnail filled in (left empty for a page that cannot be drawn).
    // Stopping the stream stops the rendering.
    static AsyncStream<TamveloSlide> render(const QString& pdfPath, std::vector<TamveloSlide> slides);
};

}  // namespace tamvelo
