#include "TamveloServices/PresentationDisplayViewModel.h"

#include "TamveloServices/PresentViewerService.h"

namespace tamvelo {

PresentationDisplayViewModel::PresentationDisplayViewModel(PresentViewerService& viewer, QObject* parent)
    : QObject(parent), m_viewer(&viewer) {
    connect(&viewer, &PresentViewerService::screenOverlayChanged, this, &PresentationDisplayViewModel::overlayChanged);
    connect(&viewer, &PresentViewerService::currentSlideChanged, this, [this] {
        emit counterTextChanged();
        update();
    });
    connect(&viewer, &PresentViewerService::presentationChanged, this, [this] {
        emit counterTextChanged();
        // A different deck under the same slide number and size needs a new image; notes
        // and thumbnails written back announce the same signal and change no image.
        const auto& presentation = m_viewer->presentation();
        const QUuid deck = presentation ? presentation->id : QUuid();
        if (deck == m_deck) return;
        m_deck = deck;
        m_key.reset();
        update();
    });
    const auto& presentation = viewer.presentation();
    m_deck = presentation ? presentation->id : QUuid();
}

PresentationDisplayViewModel::~PresentationDisplayViewModel() { m_loading.cancel(); }

QString PresentationDisplayViewModel::overlay() const {
    switch (m_viewer ? m_viewer->screenOverlay() : PresentViewerService::ScreenOverlay::black) {
    case PresentViewerService::ScreenOverlay::black: return QStringLiteral("black");
    case PresentViewerService::ScreenOverlay::white: return QStringLiteral("white");
    case PresentViewerService::ScreenOverlay::normal: break;
    }
    return QStringLiteral("normal");
}

bool PresentationDisplayViewModel::showsCounter() const {
    return m_viewer && m_viewer->screenOverlay() == PresentViewerService::ScreenOverlay::normal;
}

QString PresentationDisplayViewModel::counterText() const {
    if (!m_viewer) return {};
    return QStringLiteral("%1/%2").arg(m_viewer->currentSlide()).arg(m_viewer->totalSlides());
}

void PresentationDisplayViewModel::setViewSize(double width, double height) {
    m_width = width;
    m_height = height;
    update();
}

void PresentationDisplayViewModel::update() {
    if (!m_viewer) return;
    const SlideRenderKey key = SlideRenderKey::make(m_viewer->currentSlide(), m_width, m_height);
    if (m_key == key) return;
    m_key = key;
    m_loading.cancel();
    load(key.slide, m_width, m_height);
}

void PresentationDisplayViewModel::load(qint64 slide, double width, double height) {
    if (!(width > 0) || !(height > 0)) return;
    if (auto cached = m_viewer->sizedSlideImage(slide, width, height)) {
        setSlideImage(std::move(cached));
        return;
    }
    m_loading = startTask([this, slide, width, height](CancellationToken token) -> QCoro::Task<> {
        // Ends with CancellationError when the viewer goes while it renders.
        std::optional<QImage> image = co_await m_lifetime.guard(m_viewer->renderSizedSlideImage(slide, width, height));
        token.throwIfCancelled();
        const auto& viewer = m_viewer;
        if (!viewer || viewer->currentSlide() != slide) co_return;
        setSlideImage(std::move(image));
    });
}

void PresentationDisplayViewModel::setSlideImage(std::optional<QImage> image) {
    m_slideImage = std::move(image);
    emit slideImageChanged();
}

}  // namespace tamvelo
