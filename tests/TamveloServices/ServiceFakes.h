#pragma once
// Stand-ins for the browser tab and its deck bridge, which presentation control only reaches
// through its own small interfaces. The built-in viewer is the real one (it runs offscreen).
#include "Platform/Clock.h"
#include "TamveloServices/BrowserTab.h"
#include "TamveloDomain/TamveloPresentation.h"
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
