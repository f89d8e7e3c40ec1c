#include "TamveloServices/PresentationDisplayViewModel.h"

#include "Platform/OwnerGuard.h"

namespace tamvelo {

PresentationDisplayViewModel::PresentationDisplayViewModel(BuiltInViewer& viewer, QObject* parent)
    : QObject(parent), m_viewer(viewer) {
    m_observation = m_viewer.addChangeObserver([this] {
        emit viewerChanged();
        update();
    });
}

PresentationDisplayViewModel::~PresentationDisplayViewModel() {
    m_loading.cancel();
    m_viewer.removeChangeObserver(m_observation);
}

QString PresentationDisplayViewModel::overlay() const {
    switch (m_viewer.screenOverlay()) {
    case BuiltInViewer::ScreenOverlay::black: return QStringLiteral("black");
    case BuiltInViewer::ScreenOverlay::white: return QStringLiteral("white");
    case BuiltInViewer::ScreenOverlay::normal: break;
    }
    return QStringLiteral("normal");
}

QString PresentationDisplayViewModel::counterText() const {
    const TamveloPresentation* presentation = m_viewer.presentation();
    return QStringLiteral("%1/%2").arg(m_viewer.currentSlide()).arg(presentation ? presentation->slideCount() : 0);
}

void PresentationDisplayViewModel::setViewSize(double width, double height) {
    m_width = width;
    m_height = height;
    update();
}

void PresentationDisplayViewModel::update() {
    const SlideRenderKey key = SlideRenderKey::make(m_viewer.currentSlide(), m_width, m_height);
    if (m_key == key) return;
    m_key = key;
    m_loading.cancel();
    load(key.slide, m_width, m_height);
}

void PresentationDisplayViewModel::load(qint64 slide, double width, double height) {
    if (width <= 0 || height <= 0) return;
    const int w = int(std::lround(width));
    const int h = int(std::lround(height));
    if (auto cached = m_viewer.sizedSlideImage(slide, w, h)) {
        setSlideImage(std::move(cached));
        return;
    }
    m_loading = startTask([guard = OwnerGuard<PresentationDisplayViewModel>(this), slide, w,
                           h](CancellationToken token) -> QCoro::Task<> {
        std::optional<QImage> image = co_await guard->m_viewer.renderSizedSlideImage(slide, w, h);
        token.throwIfCancelled();
        if (guard->m_viewer.currentSlide() != slide) co_return;
        guard->setSlideImage(std::move(image));
    });
}

void PresentationDisplayViewModel::setSlideImage(std::optional<QImage> image) {
    m_slideImage = std::move(image);
    emit slideImageChanged();
}

}  // namespace tamvelo
