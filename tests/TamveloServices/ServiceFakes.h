#pragma once
// Stand-ins for the built-in viewer, the browser tab and its deck bridge, which presentation
// control only reaches through its own small interfaces.
#include "Platform/Clock.h"
#include "TamveloServices/BrowserTab.h"
#include "TamveloServices/BuiltInViewer.h"
#include "TamveloServices/DeckBridge.h"

#include <QColor>
#include <QStringList>
#include <algorithm>
#include <map>

namespace tamvelo::test {

// Calls every observer; shared by the fakes below.
class Observers {
public:
    quint64 add(std::function<void()> observer) {
        m_observers.emplace(++m_nextId, std::move(observer));
        return m_nextId;
    }
    void remove(quint64 id) { m_observers.erase(id); }
    void notify() const {
        for (const auto& [id, observer] : m_observers) observer();
    }
    std::size_t count() const { return m_observers.size(); }

private:
    quint64 m_nextId = 0;
    std::map<quint64, std::function<void()>> m_observers;
};

// A viewer that pages a deck like the real one and records what it was asked to do.
class FakeViewer final : public BuiltInViewer {
public:
    std::optional<TamveloPresentation> deck;
    qint64 slide = 1;
    bool presenting = false;
    bool paused = false;
    bool hasScreen = true;  // without one, starting fails and it does not present
    ScreenOverlay overlay = ScreenOverlay::normal;
    QStringList calls;
    Observers observers;
    std::map<std::tuple<qint64, int, int>, QImage> cached;
    std::vector<std::tuple<qint64, int, int>> renderRequests;
    Clock* renderClock = nullptr;
    std::chrono::milliseconds renderTime{100};
    std::vector<qint64> undrawable;

    const TamveloPresentation* presentation() const override { return deck ? &*deck : nullptr; }
    qint64 currentSlide() const override { return slide; }
    bool isPresentationMode() const override { return presenting; }
    std::optional<QString> currentNotes() const override { return deck ? deck->notesFor(slide) : std::nullopt; }
    ScreenOverlay screenOverlay() const override { return overlay; }

    void startPresentation() override {
        if (deck && hasScreen) presenting = true;
        record("start");
    }
    void endPresentation() override {
        presenting = false;
        record("end");
    }
    void pausePresentation() override { record("pause"); }
    void resumePresentation() override { record("resume"); }
    void nextSlide() override {
        if (deck && slide < deck->slideCount()) ++slide;
        record("next");
    }
    void previousSlide() override {
        if (slide >= 2) --slide;
        record("previous");
    }
    void goToSlide(qint64 number) override {
        slide = std::max<qint64>(std::min<qint64>(number, deck ? deck->slideCount() : 0), 1);
        record(QStringLiteral("goto %1").arg(number));
    }
    void toggleBlackScreen() override {
        overlay = overlay == ScreenOverlay::black ? ScreenOverlay::normal : ScreenOverlay::black;
        record("black");
    }
    void toggleWhiteScreen() override {
        overlay = overlay == ScreenOverlay::white ? ScreenOverlay::normal : ScreenOverlay::white;
        record("white");
    }
    void setScreenOverlay(ScreenOverlay value) override {
        overlay = value;
        observers.notify();
    }
    void loadFromLibrary(const TamveloPresentation& presentation) override {
        deck = presentation;
        slide = 1;
        record("load");
    }
    std::optional<QImage> sizedSlideImage(qint64 n, int width, int height) override {
        const auto it = cached.find({n, width, height});
        if (it == cached.end()) return std::nullopt;
        return it->second;
    }
    // Renders take `renderTime` on `renderClock` and give a `width` x `height` image whose
    // pixel holds the slide number; slides listed in `undrawable` give none.
    QCoro::Task<std::optional<QImage>> renderSizedSlideImage(qint64 n, int width, int height) override {
        renderRequests.push_back({n, width, height});
        if (renderClock) co_await renderClock->sleep(renderTime);
        if (std::find(undrawable.begin(), undrawable.end(), n) != undrawable.end()) co_return std::nullopt;
        co_return imageOf(n, width, height);
    }
    static QImage imageOf(qint64 n, int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor::fromRgb(int(n), 0, 0));
        return image;
    }
    void notify() { observers.notify(); }
    ObserverId addChangeObserver(std::function<void()> observer) override { return observers.add(std::move(observer)); }
    void removeChangeObserver(ObserverId id) override { observers.remove(id); }

private:
    void record(const QString& call) {
        calls << call;
        observers.notify();
    }
};

// A deck bridge that records its requests.
class FakeDeckBridge final : public DeckBridge {
public:
    std::optional<TVLCapabilities> deckCapabilities;
    std::optional<TVLSlideState> slideState;
    WatchStateSnapshot snapshot;
    QStringList requests;  // method, and the slide for jumps

    std::optional<TVLCapabilities> capabilities() const override { return deckCapabilities; }
    std::optional<TVLSlideState> currentSlideState() const override { return slideState; }
    WatchStateSnapshot watchStateSnapshot() const override { return snapshot; }
    QCoro::Task<> request(QString method, std::optional<AnyCodableObject> params) override {
        if (params && params->count(QStringLiteral("slide")))
            method += QStringLiteral(" %1").arg(*params->at(QStringLiteral("slide")).intValue());
        requests << method;
        co_return;
    }
};

// A browser tab that records the page commands and screen effects it was given.
class FakeBrowserTab final : public BrowserTab {
public:
    bool tvlEnabled = false;
    std::shared_ptr<FakeDeckBridge> bridge;
    BrowserNavigationState navigation;
    PresentationPlatform platform = PresentationPlatform::googleSlides;
    std::optional<qint64> pageSlide;
    ScreenEffect effect = ScreenEffect::normal;
    QStringList pageCommands;
    Observers observers;

    bool isTVLEnabled() const override { return tvlEnabled; }
    std::shared_ptr<DeckBridge> tvlBridge() const override { return bridge; }
    BrowserNavigationState navigationState() const override { return navigation; }
    PresentationPlatform detectedPlatform() const override { return platform; }
    std::optional<qint64> currentSlideNumber() const override { return pageSlide; }
    ScreenEffect screenEffect() const override { return effect; }
    void setScreenEffect(ScreenEffect value) override { effect = value; }
    QCoro::Task<> runPageCommand(PageCommand command) override {
        static const char* names[] = {"start", "exit", "next", "previous"};
        pageCommands << QString::fromLatin1(names[int(command)]);
        co_return;
    }
    ObserverId addChangeObserver(std::function<void()> observer) override { return observers.add(std::move(observer)); }
    void removeChangeObserver(ObserverId id) override { observers.remove(id); }
};

inline TamveloPresentation makeDeck(const QString& name, int slides) {
    TamveloPresentation deck;
    deck.id = QUuid::createUuid();
    deck.name = name;
    for (int i = 1; i <= slides; ++i) deck.slides.push_back(TamveloSlide{QUuid::createUuid(), i, {}, {}, {}, {}});
    return deck;
}

}  // namespace tamvelo::test
