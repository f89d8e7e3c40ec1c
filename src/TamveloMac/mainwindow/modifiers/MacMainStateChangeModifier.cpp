#include "TamveloMac/mainwindow/modifiers/MacMainStateChangeModifier.h"

#include "TamveloBluetooth/BluetoothPeripheralService.h"
#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationControlService.h"

namespace tamvelo {

MacMainStateChangeModifier::MacMainStateChangeModifier(BluetoothPeripheralService& bluetooth,
                                                       PresentationControlService& presentation,
                                                       PresentViewerService* viewer, QObject* parent)
    : QObject(parent), m_bluetooth(bluetooth), m_presentation(presentation), m_viewer(viewer) {
    connect(&m_presentation, &PresentationControlService::isSlideshowActiveChanged, this, [this] {
        if (m_slideshowHandler) m_slideshowHandler(m_presentation.isSlideshowActive());
    });
    connect(&m_presentation, &PresentationControlService::currentSlideChanged, this,
            [this] { pushPresenterState(m_presentation.currentSlide(), false); });
    if (m_viewer)
        connect(m_viewer, &PresentViewerService::isPausedChanged, this, [this] { pushPresenterState(0, true); });
}

void MacMainStateChangeModifier::showPairingSheetChanged(bool shown) {
    if (shown) return;
    // An authenticated controller stays connected; with none the service goes down entirely.
    if (m_bluetooth.isAuthenticated()) m_bluetooth.pauseAdvertising();
    else m_bluetooth.stopAdvertising();
}

void MacMainStateChangeModifier::selectedSectionChanged(const QString& section) {
    if (section == QLatin1String("keynote")) m_presentation.selectExternalApp(PresentationSoftware::keynote);
    else if (section == QLatin1String("powerpoint")) m_presentation.selectExternalApp(PresentationSoftware::powerpoint);
}

std::optional<MacMainStateChangeModifier::AppMode> MacMainStateChangeModifier::appModeFromName(const QString& name) {
    if (name == QLatin1String("idle")) return AppMode::idle;
    if (name == QLatin1String("ready")) return AppMode::ready;
    if (name == QLatin1String("presenting")) return AppMode::presenting;
    return std::nullopt;
}

void MacMainStateChangeModifier::appModeChanged(AppMode mode) {
    if (m_lifetime.hasEnded()) return;
    const std::optional<AppMode> previous = m_previousAppMode;
    m_previousAppMode = mode;
    const bool wasPresenting = previous == AppMode::presenting;
    std::function<QCoro::Task<>()> job;
    if (mode == AppMode::presenting && !wasPresenting) job = m_live.start;
    else if (mode != AppMode::presenting && wasPresenting) job = m_live.end;
    if (!job) return;
    m_lastLiveSessionJob = m_liveSessionChain.enqueue([job](CancellationToken) -> QCoro::Task<> { co_await job(); });
}

QCoro::Task<> MacMainStateChangeModifier::liveSessionIdle() {
    const TaskHandle last = m_lastLiveSessionJob;
    co_await last.finished();
}

void MacMainStateChangeModifier::pushPresenterState(qint64 slide, bool useCurrentSlide) {
    const std::optional<QUuid> id = m_live.presenterSessionId ? m_live.presenterSessionId() : std::nullopt;
    if (m_lifetime.hasEnded() || !id || !m_live.updatePresenterState) return;
    if (!m_presentation.isBuiltInViewerActive()) return;
    if (useCurrentSlide) slide = m_presentation.currentSlide();
    if (slide < 1) return;
    const qint64 viewerTotal = m_viewer ? m_viewer->totalSlides() : 0;
    const qint64 total = m_presentation.totalSlides() >= 1 ? m_presentation.totalSlides() : viewerTotal;
    startTask([this, id = *id, slide, total](CancellationToken) -> QCoro::Task<> {
        PresentViewerService* viewer = m_viewer;
        const bool isPlaying = viewer && viewer->isPresentationMode() && !viewer->isPaused();
        const std::optional<qint64> knownTotal = total >= 1 ? std::optional<qint64>(total) : std::nullopt;
        try {
            co_await m_lifetime.guard(m_live.updatePresenterState(id, slide, isPlaying, knownTotal));
        } catch (const std::exception&) {
            // Viewers catch up with the next change; a missed push is not worth a message.
        }
    });
}

}  // namespace tamvelo
