// Who takes the main window's keys: the settings over a presentation take every key and Escape
// closes them; Escape in each sheet closes that sheet and nothing below it; the pairing sheet
// ends pairing however it closes. Real keys and clicks on the shown window.
#include "MainWindowFixture.h"
#include "TamveloMac/mainwindow/MainWindowKeys.h"

#include <QtTest/QTest>

namespace tamvelo {
namespace {

class MainWindowKeysTest : public test::MainWindowFixture {
protected:
    // Presenting a five-slide deck with the built-in viewer, the window shown and in front.
    std::unique_ptr<QQuickWindow> showPresenting() {
        loadDeck(5);
        control->startPresentation();
        auto shown = showMainView();
        shown->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(shown.get()));
        EXPECT_TRUE(test::runUntil([&] { return named("viewerPresentingContent") != nullptr; }, 10000));
        settle();
        return shown;
    }
    void settle() {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    void press(QQuickWindow& window, Qt::Key key) {
        QTest::keyClick(&window, key);
        settle();
    }
    bool presenting() const { return view().appMode() == MacMainView::AppMode::presenting; }
};

TEST(MainWindowKeysRules, TheFrontmostSurfaceHoldsTheKeys) {
    struct Case {
        const char* sheet;
        bool settings;
        const char* pane;
        const char* holder;
    };
    const Case cases[] = {
        {"", false, "viewerPresenting", "viewerPresenting"},
        {"", true, "viewerPresenting", "settings"},
        {"pairingSheet", false, "ready", "pairingSheet"},
        {"joinSessionSheet", true, "browser", "joinSessionSheet"},  // sheets lie over the settings
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainWindowKeys::holderFor(QString::fromLatin1(c.sheet), c.settings, QString::fromLatin1(c.pane)),
                  QString::fromLatin1(c.holder))
            << c.sheet << " " << c.settings << " " << c.pane;
}

TEST_F(MainWindowKeysTest, SettingsOverAPresentationTakeEveryKeyAndEscapeClosesThem) {
    auto shown = showPresenting();
    ASSERT_EQ(viewer->currentSlide(), 1);
    press(*shown, Qt::Key_Right);
    ASSERT_EQ(viewer->currentSlide(), 2);  // the presenting pane has the keys

    appState.setIsShowingSettings(true);
    settle();
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_End, Qt::Key_Home, Qt::Key_Space, Qt::Key_PageDown}) {
        press(*shown, key);
        EXPECT_EQ(viewer->currentSlide(), 2) << key;
    }
    press(*shown, Qt::Key_Escape);
    EXPECT_FALSE(appState.isShowingSettings());
    EXPECT_TRUE(presenting());

    // Back to the presentation: its keys work again, Escape ends it.
    press(*shown, Qt::Key_Right);
    EXPECT_EQ(viewer->currentSlide(), 3);
    press(*shown, Qt::Key_Escape);
    EXPECT_FALSE(presenting());
}

TEST_F(MainWindowKeysTest, EscapeInEachSheetClosesThatSheetOnly) {
    auto shown = showPresenting();
    appState.setIsShowingSettings(true);
    settle();
    struct Case {
        const char* name;
        void (MacMainView::*set)(bool);
        bool (MacMainView::*get)() const;
    };
    const Case cases[] = {
        {"pairing", &MacMainView::setShowPairingSheet, &MacMainView::showPairingSheet},
        {"joinSession", &MacMainView::setShowJoinSessionSheet, &MacMainView::showJoinSessionSheet},
        {"sessionCode", &MacMainView::setShowSessionCodeOverlay, &MacMainView::showSessionCodeOverlay},
        {"remoteControl", &MacMainView::setShowRemoteControlPairing, &MacMainView::showRemoteControlPairing},
    };
    for (const Case& c : cases) {
        (view().*c.set)(true);
        settle();
        press(*shown, Qt::Key_Right);
        EXPECT_EQ(viewer->currentSlide(), 1) << c.name;
        press(*shown, Qt::Key_Escape);
        EXPECT_FALSE((view().*c.get)()) << c.name;
        EXPECT_TRUE(appState.isShowingSettings()) << c.name;
        EXPECT_TRUE(named("settingsOverlay")->hasActiveFocus()) << c.name << ": the settings have the focus back";
        EXPECT_TRUE(presenting()) << c.name;
    }
    // The queue's sheet has nothing to show without the presenter's live session: it stays closed.
    view().setShowHandRaiseQueue(true);
    EXPECT_FALSE(view().showHandRaiseQueue());
    // The settings under them close with the next Escape; the presentation goes on.
    press(*shown, Qt::Key_Escape);
    EXPECT_FALSE(appState.isShowingSettings());
    EXPECT_TRUE(presenting());
    EXPECT_EQ(viewer->currentSlide(), 1);
    EXPECT_TRUE(named("viewerPresentingContent")->hasActiveFocus());  // and the pane has it back
}

TEST_F(MainWindowKeysTest, ThePairingSheetEndsPairingHoweverItCloses) {
    auto shown = showMainView();
    shown->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown.get()));
    const std::function<void()> closings[] = {
        [&] { press(*shown, Qt::Key_Escape); },
        [&] {
            QTest::mouseClick(shown.get(), Qt::LeftButton, {}, QPoint(8, 8));  // outside the sheet
            settle();
        },
    };
    for (const auto& close : closings) {
        view().setShowPairingSheet(true);
        ASSERT_TRUE(test::runUntil([&] {
            radio.pump();
            return bluetooth.isAdvertising();
        }, 20000));
        close();
        radio.pump();
        EXPECT_FALSE(view().showPairingSheet());
        EXPECT_FALSE(bluetooth.isAdvertising());
    }
}

}  // namespace
}  // namespace tamvelo
