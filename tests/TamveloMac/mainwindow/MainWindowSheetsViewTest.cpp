// The main window's sheets as views: each flag opens its sheet with content and no QML
// warning (those over the backend only with their model: none opens empty, and one whose model
// goes closes), the folder dialogs close at every answer, a live-session link's code fills the
// join sheet, closing a sheet clears its flag;
// and pictures of three sheets for people to look at (screenshots/sheet-pairing.png,
// sheet-join-session.png, sheet-remote-control.png), each of which must show something.
#include "MainWindowFixture.h"
#include "TamveloData/PresentationFoldersRepositoryProtocol.h"
#include "TamveloData/SpeechFoldersRepository.h"
#include "TamveloMac/mainwindow/modifiers/MacPresentationFolderManagementModifier.h"
#include "TamveloMac/mainwindow/modifiers/MacSpeechFolderManagementModifier.h"
#include "support/AwaitTask.h"
#include "support/ImageChecks.h"
#include "support/QuickItems.h"

#include <QSet>

namespace tamvelo {
namespace {

class MainWindowSheetsViewTest : public test::MainWindowFixture {
protected:
    QQuickItem* find(QQuickWindow& window, const char* name) const {
        return test::findItem(window.contentItem(), QString::fromLatin1(name));
    }
    QImage capture(QQuickWindow& window, const char* name) {
        test::settle();
        const QImage image = window.grabWindow();
        EXPECT_TRUE(image.save(screenshotPath(QString::fromLatin1(name)))) << name;
        EXPECT_GT(test::distinctColours(image), 8) << name;
        return image;
    }
};

TEST_F(MainWindowSheetsViewTest, EachFlagOpensItsSheetWithoutWarnings) {
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    struct Case {
        void (MacMainView::*set)(bool);
        bool (MacMainView::*get)() const;
        const char* content;
    };
    const Case cases[] = {
        {&MacMainView::setShowPairingSheet, &MacMainView::showPairingSheet, "pairingView"},
        {&MacMainView::setShowJoinSessionSheet, &MacMainView::showJoinSessionSheet, "joinSessionSheet"},
        {&MacMainView::setShowSessionCodeOverlay, &MacMainView::showSessionCodeOverlay, "sessionCodeOverlay"},
        {&MacMainView::setShowRemoteControlPairing, &MacMainView::showRemoteControlPairing, "remoteControlPairingView"},
    };
    for (const Case& c : cases) {
        (view().*c.set)(true);
        test::settle();
        QQuickItem* content = find(*shown, c.content);
        ASSERT_TRUE(content) << c.content;
        EXPECT_TRUE(content->isVisible()) << c.content;
        (view().*c.set)(false);
        test::settle();
        EXPECT_FALSE(find(*shown, c.content)) << c.content << " is made afresh each time";
    }
    // Without an open live session the queue has nothing to show: its sheet does not open.
    view().setShowHandRaiseQueue(true);
    test::settle();
    EXPECT_FALSE(view().showHandRaiseQueue());
    auto* queue = mainItem->findChild<QObject*>(QStringLiteral("handRaiseQueuePopup"));
    ASSERT_TRUE(queue);
    EXPECT_FALSE(queue->property("visible").toBool());
}

TEST_F(MainWindowSheetsViewTest, ASheetWhoseModelGoesClosesAndNoneOpensWithoutOne) {
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    view().setShowJoinSessionSheet(true);
    test::settle();
    ASSERT_TRUE(find(*shown, "joinSessionSheet"));

    wiring->sheets()->setLiveSheets({});  // the backend's sheets go, as at sign-out
    test::settle();
    EXPECT_FALSE(view().showJoinSessionSheet());
    EXPECT_FALSE(find(*shown, "joinSessionSheet"));
    for (auto set : {&MacMainView::setShowJoinSessionSheet, &MacMainView::setShowSessionCodeOverlay,
                     &MacMainView::setShowHandRaiseQueue, &MacMainView::setShowRemoteControlPairing})
        (view().*set)(true);
    test::settle();
    EXPECT_FALSE(view().showJoinSessionSheet());
    EXPECT_FALSE(view().showSessionCodeOverlay());
    EXPECT_FALSE(view().showHandRaiseQueue());
    EXPECT_FALSE(view().showRemoteControlPairing());
    for (const char* popup : {"joinSessionPopup", "sessionCodePopup", "handRaiseQueuePopup", "remoteControlPopup"}) {
        auto* sheet = mainItem->findChild<QObject*>(QString::fromLatin1(popup));
        ASSERT_TRUE(sheet) << popup;
        EXPECT_FALSE(sheet->property("visible").toBool()) << popup;
    }
}

// The folder dialogs close at every answer without a warning: a way to delete chosen, the
// dialog cancelled, a rename withdrawn while its sheet shows; for both kinds of folder.
TEST_F(MainWindowSheetsViewTest, TheFolderDialogsCloseAtEveryAnswerWithoutWarnings) {
    const LibraryRepositories repos = LibraryRepositories::over(bundle, *user.client);
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    LibraryFolders& folders = libraryModel().folderManagement();
    const auto isOpen = [&](const char* name) { return mainItem->findChild<QObject*>(name)->property("opened").toBool(); };
    const auto closes = [&](const char* name) { return test::runUntil([&] { return !mainItem->findChild<QObject*>(name)->property("visible").toBool(); }, 5000); };
    for (const QString mode : {"deletePresentations", "moveToRoot", ""}) {
        const FolderDTO folder = test::awaitTask(repos.folders->createFolder("Old", std::nullopt, "folder"));
        folders.setFolderToDelete(folder);
        ASSERT_TRUE(test::runUntil([&] { return isOpen("deleteFolderDialog"); }, 5000));
        if (mode.isEmpty()) window->presentationFolders().cancelDelete();
        else window->presentationFolders().confirmDelete(mode);
        EXPECT_TRUE(closes("deleteFolderDialog")) << mode.toStdString();
        EXPECT_FALSE(folders.folderToDelete());

        folders.setFolderToRename(folder);
        ASSERT_TRUE(test::runUntil([&] { return isOpen("renameFolderSheet"); }, 5000));
        folders.setFolderToRename(std::nullopt);
        EXPECT_TRUE(closes("renameFolderSheet"));
    }
    const FolderDTO speeches = test::awaitTask(repos.speechFolders->createFolder("Talks", std::nullopt, "folder"));
    folders.setSpeechFolderToDelete(speeches);
    ASSERT_TRUE(test::runUntil([&] { return isOpen("deleteSpeechFolderDialog"); }, 5000));
    window->speechFolders().confirmDelete("deleteScripts");
    EXPECT_TRUE(closes("deleteSpeechFolderDialog"));
    folders.setSpeechFolderToRename(speeches);
    ASSERT_TRUE(test::runUntil([&] { return isOpen("renameSpeechFolderSheet"); }, 5000));
    folders.setSpeechFolderToRename(std::nullopt);
    EXPECT_TRUE(closes("renameSpeechFolderSheet"));
    test::settle();
}

TEST_F(MainWindowSheetsViewTest, ALiveSessionLinksCodeFillsTheJoinSheet) {
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    emit wiring->joinSessionRequested(QStringLiteral("K7M2QX"));
    test::settle();
    EXPECT_TRUE(view().showJoinSessionSheet());
    auto* field = find(*shown, "joinCodeField");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("K7M2QX"));
    auto* join = find(*shown, "joinButton");
    ASSERT_TRUE(join);
    EXPECT_TRUE(join->isEnabled());
    capture(*shown, "sheet-join-session.png");

    // Cancel closes the sheet and clears the window's flag.
    auto* cancel = find(*shown, "joinCancelButton");
    ASSERT_TRUE(cancel);
    QMetaObject::invokeMethod(cancel, "clicked");
    test::settle();
    EXPECT_FALSE(view().showJoinSessionSheet());
}

// When this computer's Bluetooth cannot be used the pairing sheet says so, with what it needs,
// and not that a pairing failed with the tips for one; a radio that lost its link is a failure.
struct RadioCase {
    const char* name;
    BluetoothManagerState state;
    bool unavailable;
};
TAMVELO_PRINT_CASE_BY_NAME(RadioCase)

class PairingSheetRadioTest : public MainWindowSheetsViewTest, public testing::WithParamInterface<RadioCase> {};

TEST_P(PairingSheetRadioTest, SaysWhyBluetoothCannotBeUsed) {
    const RadioCase& c = GetParam();
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    view().setShowPairingSheet(true);
    test::settle();
    radio.pump();
    radio.setPeripheralState(c.state);
    radio.pump();
    test::settle();
    QQuickItem* panel = find(*shown, "errorPanel");
    ASSERT_TRUE(panel && panel->isVisible());
    const QStringList texts = test::visibleTexts(panel);
    EXPECT_EQ(texts.contains("Pairing Failed"), !c.unavailable) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts.contains("Needs BlueZ and a Bluetooth adapter that is switched on."), c.unavailable);
    QQuickItem* tips = find(*shown, "pairingTips");
    QQuickItem* error = find(*shown, "pairingErrorText");
    ASSERT_TRUE(tips && error);
    EXPECT_EQ(tips->isVisible(), !c.unavailable);
    EXPECT_FALSE(error->property("text").toString().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(States, PairingSheetRadioTest,
                         testing::Values(RadioCase{"unsupported", BluetoothManagerState::unsupported, true},
                                         RadioCase{"poweredOff", BluetoothManagerState::poweredOff, true},
                                         RadioCase{"unauthorized", BluetoothManagerState::unauthorized, true},
                                         RadioCase{"resetting", BluetoothManagerState::resetting, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowSheetsViewTest, PicturesOfThePairingAndRemoteControlSheets) {
    auto shown = showMainView();
    ASSERT_TRUE(mainItem);
    view().setShowPairingSheet(true);
    test::settle();
    ASSERT_TRUE(find(*shown, "pairingView"));
    capture(*shown, "sheet-pairing.png");
    view().setShowPairingSheet(false);
    view().setShowRemoteControlPairing(true);
    test::settle();
    ASSERT_TRUE(find(*shown, "remoteControlPairingView"));
    capture(*shown, "sheet-remote-control.png");
    view().setShowRemoteControlPairing(false);
    test::settle();
}

}  // namespace
}  // namespace tamvelo
