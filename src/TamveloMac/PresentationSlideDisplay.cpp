#include "PresentationSlideDisplay.h"

#include "TamveloServices/PresentViewerService.h"

#include <cmath>

namespace tamvelo {

namespace {
qint64 roundedToEight(double value) { return qint64(std::round(value * 0.125)) * 8; }
}  // namespace

PresentationSlideDisplay::PresentationSlideDisplay(PresentViewerService& viewer, QString imageBase, QObject* parent)
    : QObject(parent), m_viewer(&viewer), m_imageBase(std::move(imageBase)) {
    connect(&viewer, &PresentViewerService::currentSlideChanged, this, &PresentationSlideDisplay::reload);
    connect(&viewer, &PresentViewerService::presentationChanged, this, [this] {
        // A different deck under the same slide number and size needs a new image.
        m_key.reset();
        reload();
    });
}

void PresentationSlideDisplay::setViewSize(double width, double height) {
    m_width = width;
    m_height = height;
    reload();
}

QUrl PresentationSlideDisplay::imageSource() const {
    if (m_image.isNull()) return {};
    return QUrl(m_imageBase + QLatin1Char('/') + QString::number(m_revision));
}

void PresentationSlideDisplay::show(std::optional<QImage> image) {
    m_image = image.value_or(QImage());
    ++m_revision;
    emit imageChanged();
}

void PresentationSlideDisplay::reload() {
    if (!m_viewer || !(m_width > 0) || !(m_height > 0) || !std::isfinite(m_width) || !std::isfinite(m_height)) return;
    const qint64 slide = m_viewer->currentSlide();
    const RenderKey key{slide, roundedToEight(m_width), roundedToEight(m_height)};
    if (m_key == key) return;
    m_key = key;
    const quint64 request = ++m_request;
    if (auto cached = m_viewer->sizedSlideImage(slide, m_width, m_height)) {
        show(cached);
        return;
    }
    loadRendered(request, slide, m_width, m_height);
}

QCoro::Task<> PresentationSlideDisplay::loadRendered(quint64 request, qint64 slide, double width, double height) {
    QPointer<PresentationSlideDisplay> self(this);
    QPointer<PresentViewerService> viewer = m_viewer;
    auto rendering = viewer->renderSizedSlideImage(slide, width, height);
    std::optional<QImage> image = co_await rendering;
    if (!self || !viewer || m_request != request || viewer->currentSlide() != slide) co_return;
    show(std::move(image));
}

}  // namespace tamvelo
