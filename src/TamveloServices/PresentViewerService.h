#pragma once
// The built-in viewer: holds one presentation, imports decks into it, renders its slides
// off the main thread into two bounded caches, and presents it on the screens through the
// application's window host. Main thread only; every published field announces each
// assignment, also of an unchanged value.
#include "Platform/Lifetime.h"
#include "Platform/Log.h"
#include "Platform/SharedResult.h"
#include "Platform/VirtualKeyCode.h"
#include "TamveloDomain/LivePresentationInfo.h"
#include "TamveloDomain/TamveloPresentation.h"
#include "TamveloDomain/ViewerState.h"
#include "TamveloServices/BuiltInViewer.h"
#include "TamveloServices/PresentationConverter.h"
#include "TamveloServices/SlideImageCache.h"
#include "TamveloServices/ViewerWindowHost.h"

#include <QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>
#include <map>

class QPdfDocument;

namespace tamvelo {

class Clock;
class PdfRenderQueue;
class ViewerKeyMonitor;
class NotesStorage;

class PresentViewerService final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int currentSlide READ currentSlideInt NOTIFY currentSlideChanged)
    Q_PROPERTY(int totalSlides READ totalSlidesInt NOTIFY presentationChanged)
    Q_PROPERTY(QString presentationName READ presentationName NOTIFY presentationChanged)
    Q_PROPERTY(int screenOverlay READ screenOverlayInt NOTIFY screenOverlayChanged)
    Q_PROPERTY(bool isPresentationMode READ isPresentationMode NOTIFY isPresentationModeChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY isPausedChanged)
    Q_PROPERTY(bool isPresenterDisplayVisible READ isPresenterDisplayVisible NOTIFY isPresenterDisplayVisibleChanged)

public:
    using ScreenOverlay = BuiltInViewer::ScreenOverlay;

    static constexpr qsizetype kPageCacheCountLimit = 50;
    static constexpr qint64 kPageCacheByteLimit = 104'857'600;
    static constexpr qsizetype kSizedPageCacheCountLimit = 32;
    static constexpr qint64 kSizedPageCacheByteLimit = 100'663'296;

    // `notesStore` and `windowHost` may be null (no notes files, no windows); the clock
    // defaults to the shared one. The caller keeps all three alive longer than the viewer.
    explicit PresentViewerService(NotesStorage* notesStore, ViewerWindowHost* windowHost,
                                  Clock* clock = nullptr, QObject* parent = nullptr);
    ~PresentViewerService() override;

    // Published state.
    const std::optional<TamveloPresentation>& presentation() const { return m_presentation; }
    qint64 currentSlide() const { return m_currentSlide; }
    const ViewerState& state() const { return m_state; }
    ScreenOverlay screenOverlay() const { return m_screenOverlay; }
    bool isPresentationMode() const { return m_isPresentationMode; }
    bool isPaused() const { return m_isPaused; }
    bool isPresenterDisplayVisible() const { return m_isPresenterDisplayVisible; }
    bool hasPdfDocument() const { return m_pdfDocument != nullptr; }
    ViewerWindowId presentationWindow() const { return m_presentationWindow; }
    ViewerWindowId presenterWindow() const { return m_presenterWindow; }
    bool hasKeyMonitor() const { return m_keyEventMonitor != nullptr; }
    const PresentationConverter& converter() const { return m_converter; }

    // Supplies the presenter window's content (a view address); unset shows the placeholder.
    std::function<QUrl()> presenterWindowContentProvider;

    // Notes and overlays.
    void setNotes(const QString& text, qint64 slide);
    void clearNotes(qint64 slide) { setNotes(QString(), slide); }
    void setBlackScreen() { setScreenOverlay(ScreenOverlay::black); }
    void setWhiteScreen() { setScreenOverlay(ScreenOverlay::white); }
    void setScreenOverlay(ScreenOverlay overlay);

    // Presenting and paging.
    void startPresentation(const std::optional<ViewerScreen>& screen = std::nullopt);
    void endPresentation();
    void pausePresentation();
    void resumePresentation();
    Q_INVOKABLE void nextSlide();
    Q_INVOKABLE void previousSlide();
    Q_INVOKABLE void goToSlide(qint64 slide);
    void toggleBlackScreen();
    void toggleWhiteScreen();
    void returnToNormalScreen();
    void togglePresenterDisplay();
    // While it presents, the viewer takes its keys from every window of the application; not
    // from `window` while `held` (a sheet or an overlay there holds that window's keys).
    Q_INVOKABLE void setWindowKeysHeld(QObject* window, bool held);
    void closePresentation();
    double elapsedTime() const;
    qint64 totalSlides() const;
    bool hasPresentation() const { return m_presentation.has_value(); }
    std::optional<QString> currentNotes() const { return notesForSlide(m_currentSlide); }
    std::optional<QString> notesForSlide(qint64 slide) const;
    LivePresentationInfo livePresentationInfo() const;
    std::vector<ViewerScreen> availableScreens() const;
    bool hasMultipleScreens() const { return availableScreens().size() > 1; }
    // The key monitor's decision for one press while presenting; true when handled.
    bool handleKeyDown(VirtualKeyCode keyCode);

    // Slide images (sizes in pixels).
    std::optional<QImage> slideImage(qint64 slide) const;
    QCoro::Task<std::optional<QImage>> loadSlideImage(qint64 slide);
    std::optional<QImage> sizedSlideImage(qint64 slide, double width, double height);
    QCoro::Task<std::optional<QImage>> renderSizedSlideImage(qint64 slide, double width, double height);
    std::optional<QImage> imageForSlide(qint64 slide, std::optional<QSizeF> size = std::nullopt);
    std::optional<QImage> currentSlideImage(std::optional<QSizeF> size = std::nullopt) {
        return imageForSlide(m_currentSlide, size);
    }
    std::optional<QImage> thumbnailImage(qint64 slide, double width, double height);
    QCoro::Task<std::optional<QImage>> renderPDFPageImageOffMain(qint64 slide, std::optional<QSizeF> size);
    std::optional<QImage> renderPDFPageImageBlocking(qint64 slide, std::optional<QSizeF> size);
    QCoro::Task<> generateMissingThumbnails();
    static QImage resizedImage(const QImage& image, double width, double height);
    static std::optional<QString> sizedCacheKey(qint64 slide, double width, double height);
    const SlideImageCache<qint64>& pageCache() const { return m_pageCache; }
    const SlideImageCache<QString>& sizedPageCache() const { return m_sizedPageCache; }
    const auto& sizedRendersInFlight() const { return m_sizedRendersInFlight; }

    // Import and loading.
    QCoro::Task<> importPresentation(const QUrl& url);
    // What a file holds (its format and slides), read without touching the open deck; throws
    // ImportError for a file the viewer cannot take.
    static QCoro::Task<TamveloPresentation> readPresentation(QUrl url);
    void loadFromLibrary(const TamveloPresentation& presentation);

signals:
    void presentationChanged();
    void currentSlideChanged();
    void stateChanged();
    void screenOverlayChanged();
    void isPresentationModeChanged();
    void isPausedChanged();
    void isPresenterDisplayVisibleChanged();
    // Starting to present failed; the text says why (no screen to present on).
    void presentationStartFailed(const QString& reason);
    // A background thumbnail run ended (written back or dropped).
    void thumbnailGenerationFinished();

private:
    int currentSlideInt() const { return int(m_currentSlide); }
    int totalSlidesInt() const { return int(totalSlides()); }
    QString presentationName() const { return m_presentation ? m_presentation->name : QString(); }
    int screenOverlayInt() const { return int(m_screenOverlay); }

    void setPresentation(std::optional<TamveloPresentation> presentation);
    void setCurrentSlide(qint64 slide);
    void setState(ViewerState state);
    void setPresentationMode(bool value);
    void setPaused(bool value);
    void setPresenterDisplayVisible(bool value);

    void makePresentationWindow(const ViewerScreen& screen);
    void makePresenterWindow(const ViewerScreen& screen);
    void closeWindows();
    void installKeyMonitor();
    void removeKeyMonitor();
    void openPdfDocument(std::unique_ptr<QPdfDocument> document, const QString& path);
    void clearRenderedImages();
    void startThumbnailGeneration();
    void renderAhead();
    QCoro::Task<std::optional<QImage>> makeSizedSlideImage(qint64 slide, double width, double height);
    QCoro::Task<std::optional<TamveloPresentation>> importFile(const QUrl& url);
    void applyStoredNotes();

    Logger m_logger;
    PresentationConverter m_converter;
    Clock& m_clock;
    NotesStorage* m_notesStore;
    ViewerWindowHost* m_windowHost;

    std::optional<TamveloPresentation> m_presentation;
    qint64 m_currentSlide = 1;
    ViewerState m_state{ViewerState::Empty{}};
    ScreenOverlay m_screenOverlay = ScreenOverlay::normal;
    bool m_isPresentationMode = false;
    bool m_isPaused = false;
    bool m_isPresenterDisplayVisible = false;
    std::unique_ptr<QPdfDocument> m_pdfDocument;
    ViewerWindowId m_presentationWindow = 0;
    ViewerWindowId m_presenterWindow = 0;
    std::optional<QDateTime> m_presentationStartTime;
    double m_accumulatedPauseTime = 0;
    std::unique_ptr<ViewerKeyMonitor> m_keyEventMonitor;
    QList<QPointer<QObject>> m_heldWindows;
    // A lookup refreshes an entry's place in the eviction order, also through const reads.
    mutable SlideImageCache<qint64> m_pageCache{kPageCacheCountLimit, kPageCacheByteLimit};
    SlideImageCache<QString> m_sizedPageCache{kSizedPageCacheCountLimit, kSizedPageCacheByteLimit};
    // Sized renders under way, by cache key; a second request for one waits for its result.
    std::map<QString, SharedResult<std::optional<QImage>>::Future> m_sizedRendersInFlight;
    std::unique_ptr<PdfRenderQueue> m_pdfRenderQueue;

    // Changes whenever the document or deck is replaced, so that renders begun for the
    // previous deck never land in the caches of the new one.
    quint64 m_deckGeneration = 0;
    quint64 m_thumbnailRun = 0;
    Lifetime m_lifetime;  // what its coroutines read after their awaits
    std::optional<QSizeF> m_displaySize;  // the size the audience window last asked for
    quint64 m_fullScreenTimer = 0;
};

}  // namespace tamvelo
