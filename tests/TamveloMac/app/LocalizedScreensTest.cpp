// The main window's screens in every language the program offers: the home pane, the ready
// state of a deck, the library, a speech's page, the settings with their restart question, the
// share sheet and the pairing sheet, in the program's own window (app/Main.qml), and the update
// window in each of its states. No visible text may be cut off (elided or past its last line) or
// run past its control, and right to left the window and its sheets lead from the right
// while slide numbers and slide navigation keep their order.
// Right to left, a screen also reads one way: chevrons, the account page, one kind of digits
// in a row, and the language box across a change of language.
// Pictures of the screens in German, Arabic, Japanese and Thai are kept for people to look at
// (screenshots/l10n-<language>-<screen>.png).
#include "MainWindowFixture.h"
#include "TamveloMac/account/MacEditableAvatarView.h"
#include "TamveloMac/app/AppCommands.h"
#include "TamveloMac/app/links/AppDeepLinkRouting.h"
#include "TamveloMac/app/RootViewModel.h"
#include "TamveloMac/sharing/ShareSheet.h"
#include "TamveloData/PresentationFoldersRepositoryProtocol.h"
#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "TamveloData/ScriptsRepositoryProtocol.h"
#include "support/AwaitTask.h"
#include "support/ImageChecks.h"
#include "support/QuickItems.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/RelativeDateFormatter.h"

#include <QQmlExpression>
#include <QRegularExpression>
#include <QSet>

namespace tamvelo {
namespace {

const char* const kLanguages[] = {"en", "ar", "bn", "cs", "da", "de", "el", "es", "fi", "fil",
                                  "fr", "hi", "hr", "hu", "id", "it", "ja", "ko", "nb", "nl",
                                  "pl", "pt", "ru", "sk", "sv", "th", "tr", "vi", "zh", "zh-Hant"};

// What a text item shows against the room it has; empty when it all fits.
QString fitProblem(const QQuickItem& text) {
    const QString shown = text.property("text").toString();
    if (shown.trimmed().isEmpty()) return {};
    if (text.property("truncated").toBool()) return QStringLiteral("cut off");
    const bool wraps = text.property("wrapMode").toInt() != 0;
    // A wrapping text is as wide as its longest line; a single line is as wide as it asks.
    const qreal needed = wraps ? text.property("contentWidth").toReal() : text.implicitWidth();
    if (needed > text.width() + 1)
        return QStringLiteral("needs %1 px, has %2").arg(qRound(needed)).arg(qRound(text.width()));
    // Nor may its line run out of the window or of a clipping box around it (a scrolling view's
    // content may, by design).
    const qreal start = text.mapToScene(QPointF(0, 0)).x();
    const qreal end = text.mapToScene(QPointF(text.width(), 0)).x();
    const qreal left = std::min(start, end);
    const qreal right = std::max(start, end);
    if (text.window() && (left < -1 || right > text.window()->width() + 1))
        return QStringLiteral("runs out of the window");
    for (const QQuickItem* box = text.parentItem(); box; box = box->parentItem()) {
        if (!box->clip() || box->inherits("QQuickFlickable")) continue;
        const qreal boxStart = box->mapToScene(QPointF(0, 0)).x();
        const qreal boxEnd = box->mapToScene(QPointF(box->width(), 0)).x();
        if (left < std::min(boxStart, boxEnd) - 1 || right > std::max(boxStart, boxEnd) + 1)
            return QStringLiteral("clipped by %1").arg(QString::fromLatin1(box->metaObject()->className()));
    }
    return {};
}

bool shownOnScreen(const QQuickItem& item) {
    if (!item.isVisible()) return false;
    for (const QQuickItem* at = &item; at; at = at->parentItem())
        if (at->opacity() <= 0) return false;
    return true;
}

// Each visible text item under `item` that does not fit, with its path of object names.
void collectProblems(QQuickItem* item, const QString& path, QStringList& problems) {
    if (!shownOnScreen(*item)) return;
    const QString here = item->objectName().isEmpty() ? path : path + '/' + item->objectName();
    if (item->inherits("QQuickText")) {
        const QString problem = fitProblem(*item);
        if (!problem.isEmpty())
            problems << QStringLiteral("%1 \"%2\": %3").arg(here, item->property("text").toString(), problem);
    }
    for (QQuickItem* child : item->childItems()) collectProblems(child, here, problems);
}

struct FitCase {
    const char* name;
    const char* item;  // in a window 300 px wide; the text checked is named "t"
    const char* problem;  // how the problem reads, empty when the text fits
};
TAMVELO_PRINT_CASE_BY_NAME(FitCase)

class TextFitTest : public testing::TestWithParam<FitCase> {};

TEST_P(TextFitTest, TellsWhatDoesNotFit) {
    const FitCase& c = GetParam();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(QByteArray("import QtQuick\nWindow { width: 300; height: 100\n") + c.item + "\n}",
                      QUrl(QStringLiteral("qrc:/tests/Fit.qml")));
    std::unique_ptr<QObject> window(component.create());
    ASSERT_TRUE(window) << component.errorString().toStdString();
    auto* text = window->findChild<QQuickItem*>(QStringLiteral("t"));
    ASSERT_TRUE(text);
    const QString problem = fitProblem(*text);
    if (*c.problem) EXPECT_TRUE(problem.startsWith(QString::fromLatin1(c.problem))) << problem.toStdString();
    else EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFitTest,
    testing::Values(
        FitCase{"fits", "Text { objectName: \"t\"; width: 200; text: \"Short\" }", ""},
        FitCase{"overflows", "Text { objectName: \"t\"; width: 20; text: \"A line too long\" }", "needs"},
        FitCase{"elided", "Text { objectName: \"t\"; width: 20; elide: Text.ElideRight; text: \"A line too long\" }", "cut off"},
        FitCase{"wraps", "Text { objectName: \"t\"; width: 60; wrapMode: Text.WordWrap; text: \"a b c d e f g h\" }", ""},
        FitCase{"wordTooLong", "Text { objectName: \"t\"; width: 30; wrapMode: Text.WordWrap; text: \"Unbreakable\" }", "needs"},
        FitCase{"pastLastLine",
                "Text { objectName: \"t\"; width: 40; wrapMode: Text.WordWrap; maximumLineCount: 1; text: \"one two three\" }",
                "cut off"},
        FitCase{"outOfWindow", "Text { objectName: \"t\"; x: 250; text: \"A line too long\" }", "runs out"},
        FitCase{"clipped", "Item { width: 30; height: 20; clip: true; Text { objectName: \"t\"; text: \"A line too long\" } }",
                "clipped"},
        FitCase{"scrolls", "Flickable { width: 30; height: 20; clip: true; contentWidth: 200\n"
                           "  Text { objectName: \"t\"; text: \"A line too long\" } }", ""}),
    [](const auto& info) { return std::string(info.param.name); });

class LocalizedScreensTest : public test::MainWindowFixture, public testing::WithParamInterface<const char*> {
protected:
    // The settings' avatar and the program's window read these as the application offers them.
    void SetUp() override {
        MainWindowFixture::SetUp();
        // Texts made in C++ follow the shared language, as in the program.
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Localization", &localization);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "AvatarText", &avatarText);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Root", &root);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Commands", &commands);
        deepLinks.registerWithQml();
        root.setHasCompletedOnboarding(true);
        auth.finishLoading();
    }
    void TearDown() override {
        shown.reset();
        ShareSheet::useClient(nullptr);
        LocalizationManager::shared().setLocale(originalLocale);
        MainWindowFixture::TearDown();
    }

    QQuickItem* find(const char* name) const { return test::findItem(shown->contentItem(), QString::fromLatin1(name)); }
    bool paneShown() const {
        auto* pane = find("contentPane");
        auto* item = pane ? pane->property("item").value<QQuickItem*>() : nullptr;
        return item && item->opacity() == 1.0;
    }

    // The program's window, showing the signed-in user's main view.
    void showWindow() {
        QQmlComponent component(&engine, QmlTypes::view(QStringLiteral("app/Main.qml")));
        shown.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(shown) << component.errorString().toStdString();
        root.start();
        ASSERT_TRUE(test::runUntil([&] { return paneShown(); }, 10000));
    }

    // Runs `code` in the window's own QML context, where the program's singletons are.
    QVariant evaluate(const QString& code) {
        QQmlExpression expression(qmlContext(shown.get()), shown.get(), code);
        const QVariant value = expression.evaluate();
        EXPECT_FALSE(expression.hasError()) << expression.error().toString().toStdString();
        return value;
    }

    // Checks the screen now shown, and keeps its picture for the languages people look at.
    void check(const char* screen) { check(screen, shown.get()); }
    void check(const char* screen, QQuickWindow* window) {
        test::settle();
        QStringList problems;
        collectProblems(window->contentItem(), QString(), problems);
        EXPECT_TRUE(problems.isEmpty()) << GetParam() << " " << screen << ":\n"
                                        << problems.join('\n').toStdString();
        const QString language = QString::fromLatin1(GetParam());
        if (QStringList{"de", "ar", "ja", "th"}.contains(language)) {
            const QImage image = window->grabWindow();
            EXPECT_GT(test::distinctColours(image), 8) << screen;
            EXPECT_TRUE(image.save(screenshotPath(QStringLiteral("l10n-%1-%2.png").arg(language, screen))));
        }
    }

    // The update window in each of its states, fed the texts its controller gives it.
    void checkUpdateWindow(bool rightToLeft) {
        QQmlComponent updaterComponent(&engine);
        updaterComponent.setData("import QtQuick\nQtObject { property string window; property string windowText\n"
                                 "  property string offerText; property bool isCritical; property string releaseNotes\n"
                                 "  property real downloadProgress: 0.4; property bool canCheckForUpdates: true\n"
                                 "  function closeWindow() { window = \"\" } }",
                                 QUrl(QStringLiteral("qrc:/tests/Updater.qml")));
        std::unique_ptr<QObject> updater(updaterComponent.create());
        ASSERT_TRUE(updater) << updaterComponent.errorString().toStdString();
        updater->setProperty("offerText", L10n::localized(QStringLiteral("settings.general.update.ready"), {QStringLiteral("9.0.0")}));
        updater->setProperty("releaseNotes", QStringLiteral("Faster slides."));
        QQmlComponent windowComponent(&engine, QmlTypes::view(QStringLiteral("updates/UpdateWindow.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(
            windowComponent.createWithInitialProperties({{QStringLiteral("updater"), QVariant::fromValue(updater.get())}})));
        ASSERT_TRUE(window) << windowComponent.errorString().toStdString();
        const std::pair<const char*, const char*> states[] = {
            {"found", ""}, {"downloading", ""}, {"ready", ""},
            {"upToDate", "settings.general.upToDate"}, {"error", "settings.general.update.downloadFailed"}};
        for (const auto& [state, textKey] : states) {
            updater->setProperty("windowText", *textKey ? L10n::localized(QString::fromLatin1(textKey)) : QString());
            updater->setProperty("window", QString::fromLatin1(state));
            ASSERT_TRUE(test::runUntil([&] { return window->isExposed(); }, 10000)) << state;
            window->grabWindow();  // lays the new state out before it is measured
            check((std::string("update-") + state).c_str(), window.get());
            // Its texts are the program's, never a key.
            const QRegularExpression key(QStringLiteral("^[a-z]+(\\.[a-zA-Z]+)+$"));
            for (const QString& shown : visibleTexts(window->contentItem()))
                EXPECT_FALSE(key.match(shown).hasMatch()) << state << ": " << shown.toStdString();
        }
        // Its buttons lead from the reading side: OK sits at the window's trailing end.
        QQuickItem* ok = nullptr;
        for (QQuickItem* item : allItems(window->contentItem()))
            if (item->isVisible() && item->property("title").toString() == L10n::localized(QStringLiteral("common.button.ok")))
                ok = item;
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->mapToScene(QPointF(ok->width() / 2, 0)).x() < window->width() / 2, rightToLeft);
    }
    static QList<QQuickItem*> allItems(QQuickItem* item) {
        QList<QQuickItem*> items{item};
        for (QQuickItem* child : item->childItems()) items += allItems(child);
        return items;
    }
    static QStringList visibleTexts(QQuickItem* root) {
        QStringList texts;
        for (QQuickItem* item : allItems(root))
            if (item->inherits("QQuickText") && shownOnScreen(*item)) texts << item->property("text").toString();
        return texts;
    }

    MacEditableAvatarView avatarText;
    const QString originalLocale = LocalizationManager::shared().currentLocale();
    LocalizationEnvironment localization;  // over the shared manager
    RootViewModel root{auth, m_defaults, {}};
    AppCommands commands{appState, shell};
    AppDeepLinkRouting deepLinks{*user.client};
    std::unique_ptr<QQuickWindow> shown;
};

TEST_P(LocalizedScreensTest, NoTextIsCutOffOrOverflows) {
    const QString language = QString::fromLatin1(GetParam());
    localization.setLocale(language);
    ASSERT_EQ(localization.currentLocale(), language);
    EXPECT_EQ(localization.languages().size(), int(std::size(kLanguages)));  // every language is here
    const LibraryRepositories repos = LibraryRepositories::over(bundle, *user.client);
    test::awaitTask(repos.folders->createFolder("Talks", std::nullopt, "folder.fill"));
    for (const char* name : {"Roadmap", "Review"}) {
        PresentationDTO::Insert insert;
        insert.userId = user.id();
        insert.name = QString::fromUtf8(name);
        insert.sourceFormat = SourceFormatDTO::pdf;
        insert.isStarred = insert.name == QLatin1String("Roadmap");
        test::awaitTask(repos.presentations->create(insert));
    }
    ScriptDTO::Insert speech;
    speech.userId = user.id();
    speech.name = QStringLiteral("Quarterly review");
    speech.content = QStringLiteral("Good morning.\n\nFirst, the numbers.\n\nThen, what comes next.");
    const ScriptDTO script = test::awaitTask(repos.scripts->create(speech));
    ASSERT_TRUE(test::runUntil([&] { return library.viewModel() && !libraryModel().lists().isLoading(); }, 20000));
    libraryModel().lists().startLoadLibrary();

    showWindow();
    ASSERT_TRUE(shown);
    check("main");
    // A label stands by its icon at the row's reading side, Latin or not: the programs' names,
    // the user's name.
    const bool rightToLeft = language == QLatin1String("ar");
    const int leading = rightToLeft ? int(Qt::AlignRight) : int(Qt::AlignLeft);
    const auto alignmentIn = [&](const char* row, const char* text) {
        QQuickItem* within = find(row);
        QQuickItem* label = within ? test::findItem(within, QString::fromLatin1(text)) : nullptr;
        return label ? label->property("effectiveHorizontalAlignment").toInt() : -1;
    };
    for (const char* row : {"sidebarRow_keynote", "sidebarRow_powerpoint", "sidebarRow_all"})
        EXPECT_EQ(alignmentIn(row, "navigationRowTitle"), leading) << row;
    EXPECT_EQ(alignmentIn("sidebarProfileRow", "profileName"), leading);

    // The account menu: a row's hint ("Ctrl+,") keeps the row's inset from the menu's edge, as
    // its symbol does on the other side.
    find("sidebarProfileRow")->setProperty("isShowingMenu", true);
    ASSERT_TRUE(test::runUntil([&] { return find("settingsRow") && find("settingsRow")->isVisible(); }, 10000));
    check("account-menu");
    QQuickItem* settingsRow = find("settingsRow");
    QQuickItem* symbol = test::findItem(settingsRow, QStringLiteral("accountMenuRowSymbol"));
    QQuickItem* hint = test::findItem(settingsRow, QStringLiteral("accountMenuRowHint"));
    ASSERT_TRUE(symbol && hint);
    const QRectF rowBox = settingsRow->mapRectToScene(QRectF(0, 0, settingsRow->width(), settingsRow->height()));
    const QRectF symbolBox = symbol->mapRectToScene(QRectF(0, 0, symbol->width(), symbol->height()));
    const QRectF hintBox = hint->mapRectToScene(QRectF(0, 0, hint->width(), hint->height()));
    const qreal symbolInset = rightToLeft ? rowBox.right() - symbolBox.right() : symbolBox.left() - rowBox.left();
    const qreal hintInset = rightToLeft ? hintBox.left() - rowBox.left() : rowBox.right() - hintBox.right();
    EXPECT_GE(symbolInset, 12);
    EXPECT_GE(hintInset, symbolInset - 0.5) << "the hint runs to the menu's edge";
    find("sidebarProfileRow")->setProperty("isShowingMenu", false);

    loadDeck(6);
    ASSERT_EQ(view().contentPane(), "ready");
    ASSERT_TRUE(test::runUntil([&] { return paneShown() && find("readyPreviewImage") && find("readyPreviewImage")->isVisible(); },
                               10000));
    check("ready");
    // Slide numbers and slide navigation keep their left-to-right order in every language.
    const auto leftOf = [&](const char* first, const char* second) {
        QQuickItem* a = find(first);
        QQuickItem* b = find(second);
        return a && b && a->mapToScene(QPointF(0, 0)).x() < b->mapToScene(QPointF(0, 0)).x();
    };
    EXPECT_TRUE(leftOf("counterCurrent", "counterTotal"));
    EXPECT_TRUE(leftOf("readyFirstButton", "readyPreviousButton"));
    EXPECT_TRUE(leftOf("readyNextButton", "readyLastButton"));

    view().setSelectedSectionText("all");
    ASSERT_TRUE(test::runUntil([&] {
        return paneShown() && !libraryModel().lists().isLoading() && libraryModel().lists().presentations().size() == 2;
    }, 20000));
    check("library");
    // A row's name leads from the same side as its subtitle, whatever the name's script.
    QQuickItem* title = find("libraryItemTitle");
    QQuickItem* subtitle = find("libraryItemSubtitle");
    ASSERT_TRUE(title && subtitle);
    const qreal titleStart = title->mapToScene(QPointF(language == QLatin1String("ar") ? title->width() : 0, 0)).x();
    const qreal lineStart = subtitle->mapToScene(QPointF(language == QLatin1String("ar") ? subtitle->width() : 0, 0)).x();
    EXPECT_NEAR(titleStart, lineStart, 1);
    EXPECT_EQ(subtitle->property("effectiveHorizontalAlignment").toInt(),
              language == QLatin1String("ar") ? int(Qt::AlignRight) : int(Qt::AlignLeft));
    EXPECT_EQ(alignmentIn("inlineFolderRow", "folderRowName"), leading);  // a folder named in Latin
    // Cards read from the reading side too: the starred strip and the grid start there, and a
    // card's Latin name aligns with its text's side.
    const auto onRight = [&](const char* name, const char* within) {
        QQuickItem* item = find(name);
        QQuickItem* frame = find(within);
        if (!item || !frame) return false;
        return item->mapToScene(QPointF(item->width() / 2, 0)).x() > frame->mapToScene(QPointF(frame->width() / 2, 0)).x();
    };
    ASSERT_TRUE(find("starredCardTitle"));
    EXPECT_EQ(onRight("starredItemCard", "starredCarousel"), rightToLeft);
    EXPECT_EQ(find("starredCardTitle")->property("effectiveHorizontalAlignment").toInt(), leading);
    QMetaObject::invokeMethod(find("viewModeToggle"), "clicked");
    ASSERT_TRUE(test::runUntil([&] { return find("libraryCardTitle") && find("libraryCardTitle")->isVisible(); }, 10000));
    check("library-grid");
    EXPECT_EQ(find("libraryGrid")->property("effectiveLayoutDirection").toInt(),
              rightToLeft ? int(Qt::RightToLeft) : int(Qt::LeftToRight));
    EXPECT_EQ(find("libraryCardTitle")->property("effectiveHorizontalAlignment").toInt(), leading);
    EXPECT_EQ(find("libraryCardSubtitle")->property("effectiveHorizontalAlignment").toInt(), leading);
    EXPECT_EQ(alignmentIn("folderGridCard", "folderCardName"), leading);
    QMetaObject::invokeMethod(find("viewModeToggle"), "clicked");
    // A deck's page beside the list: its Latin name stands beside its icon.
    libraryModel().lists().setSelectedPresentationId(libraryModel().lists().presentations().front().id);
    ASSERT_TRUE(test::runUntil([&] { return find("detailName") && find("detailName")->isVisible(); }, 10000));
    EXPECT_EQ(find("detailName")->property("effectiveHorizontalAlignment").toInt(), leading);
    // Its headings start from the same side, the slides' in their column as the links' in theirs.
    const auto drawnStart = [&](const char* name) {
        QQuickItem* text = find(name);
        if (!text) return qreal(-1);
        const qreal drawn = text->property("contentWidth").toReal();
        const bool right = text->property("effectiveHorizontalAlignment").toInt() == int(Qt::AlignRight);
        const qreal left = right ? text->width() - drawn : 0;
        return text->mapToScene(QPointF(rightToLeft ? left + drawn : left, 0)).x();
    };
    EXPECT_GE(drawnStart("detailLinksHeading"), 0);
    EXPECT_NEAR(drawnStart("detailSlidesHeading"), drawnStart("detailLinksHeading"), 1);

    view().setSelectedSectionText("scripts");
    ASSERT_TRUE(test::runUntil([&] { return !libraryModel().lists().isLoading() && !libraryModel().lists().scripts().isEmpty(); }, 20000));
    libraryModel().lists().setSelectedScriptIdText(script.id.toString(QUuid::WithoutBraces));
    ASSERT_TRUE(test::runUntil([&] { return find("scriptDetailView") && find("scriptDetailView")->isVisible(); }, 10000));
    check("speech");

    appState.setIsShowingSettings(true);
    ASSERT_TRUE(test::runUntil([&] { return find("settingsOverlay") && find("settingsOverlay")->opacity() == 1.0; }, 10000));
    check("settings");
    settings.setShowRestartAlert(true);
    ASSERT_TRUE(test::runUntil([&] { return find("dialogMessage") && find("dialogMessage")->isVisible(); }, 10000));
    check("restart");
    settings.setShowRestartAlert(false);
    appState.setIsShowingSettings(false);
    ASSERT_TRUE(test::runUntil([&] { return !find("settingsOverlay")->isVisible(); }, 10000));

    ShareSheet::useClient(user.client.get());
    evaluate(QStringLiteral("ShareSheet.open('%1', 'Roadmap')").arg(libraryModel().lists().presentations().front().id.toString(QUuid::WithoutBraces)));
    const auto shareLoaded = [&] {
        auto* sheet = shown->findChild<QObject*>(QStringLiteral("sharePresentationSheet"));
        auto* model = sheet ? sheet->property("model").value<QObject*>() : nullptr;
        return find("shareSheetCloseButton") && find("shareSheetCloseButton")->isVisible() && model &&
               !model->property("isLoadingShares").toBool() && !model->property("isLoadingLinks").toBool();
    };
    ASSERT_TRUE(test::runUntil(shareLoaded, 10000));
    check("share");
    evaluate(QStringLiteral("ShareSheet.close()"));
    ASSERT_TRUE(test::runUntil([&] { return !find("shareSheetCloseButton") || !find("shareSheetCloseButton")->isVisible(); }, 10000));

    view().setShowPairingSheet(true);
    ASSERT_TRUE(test::runUntil([&] { return find("pairingView") && find("pairingView")->isVisible(); }, 10000));
    check("pairing");

    // Right to left the sidebar leads from the right, and so do the sheets on the overlay.
    EXPECT_EQ(onRight("librarySidebar", "mainView"), rightToLeft);
    EXPECT_EQ(onRight("pairingCloseButton", "pairingView"), !rightToLeft);
    checkUpdateWindow(rightToLeft);
}

INSTANTIATE_TEST_SUITE_P(Languages, LocalizedScreensTest, testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param) == "zh-Hant" ? std::string("zhHant")
                                                                                           : std::string(info.param); });

// The same window right to left, where a screen reads as one: a row's count and its date in
// the same digits, disclosure chevrons pointing the way the list reads, the profile's e-mail
// under the name at the reading side, and the language box showing the language just chosen
// until the program restarts.
class RightToLeftScreensTest : public LocalizedScreensTest {
protected:
    // The zero of each kind of decimal digit in `text` ('0' for ASCII, U+0660 for Arabic-Indic).
    static QSet<char16_t> digitKinds(const QString& text) {
        QSet<char16_t> kinds;
        for (const QChar c : text)
            if (c.isDigit()) kinds.insert(char16_t(c.unicode() - c.digitValue()));
        return kinds;
    }
    static QList<QQuickItem*> shownNamed(QQuickItem* item, const QString& name) {
        QList<QQuickItem*> found;
        if (!item->isVisible()) return found;
        if (item->objectName() == name) found << item;
        for (QQuickItem* child : item->childItems()) found += shownNamed(child, name);
        return found;
    }
};

TEST_P(RightToLeftScreensTest, ScreensReadOneWayAndInOneKindOfDigits) {
    localization.setLocale(QStringLiteral("en"));  // the language is chosen on the way
    const LibraryRepositories repos = LibraryRepositories::over(bundle, *user.client);
    test::awaitTask(repos.folders->createFolder("Talks", std::nullopt, "folder.fill"));
    PresentationDTO::Insert insert;
    insert.userId = user.id();
    insert.name = QStringLiteral("Roadmap");
    const PresentationDTO deck = test::awaitTask(repos.presentations->create(insert));
    PresentationDTO::Update opened;
    opened.lastAccessedAt = QDateTime::currentDateTimeUtc().addSecs(-3 * 60);
    test::awaitTask(repos.presentations->update(deck.id, opened));
    ASSERT_TRUE(test::runUntil([&] { return library.viewModel() && !libraryModel().lists().isLoading(); }, 20000));
    libraryModel().lists().startLoadLibrary();
    showWindow();
    ASSERT_TRUE(shown);

    // Chosen in the settings, the language shows in its box until the program restarts, over
    // the views the change rebuilt.
    appState.setIsShowingSettings(true);
    settings.setSelectedSection(QStringLiteral("general"));
    ASSERT_TRUE(test::runUntil([&] { return find("languageCombo") && find("languageCombo")->isVisible(); }, 10000));
    int arabic = -1;
    for (int i = 0; i < localization.languages().size(); ++i)
        if (localization.languages()[i].toMap().value("code") == QLatin1String(GetParam())) arabic = i;
    ASSERT_GE(arabic, 0);
    const QString arabicName = localization.languages()[arabic].toMap().value("nativeName").toString();
    QMetaObject::invokeMethod(find("languageCombo"), "activated", Q_ARG(int, arabic));
    ASSERT_EQ(localization.currentLocale(), QLatin1String(GetParam()));
    ASSERT_TRUE(test::runUntil([&] { return find("dialogMessage") && find("dialogMessage")->isVisible(); }, 10000));
    EXPECT_TRUE(settings.showRestartAlert());
    test::settle();
    ASSERT_TRUE(find("languageCombo"));
    EXPECT_EQ(find("languageCombo")->property("displayText").toString(), arabicName);
    EXPECT_EQ(find("languageCombo")->property("contentItem").value<QQuickItem*>()->property("text").toString(), arabicName);
    EXPECT_EQ(find("languageCombo")->property("currentIndex").toInt(), arabic);
    settings.setShowRestartAlert(false);

    // The account page: the e-mail under the name, from the reading side.
    settings.setSelectedSection(QStringLiteral("account"));
    ASSERT_TRUE(test::runUntil([&] { return find("accountEmail") && find("accountEmail")->isVisible(); }, 10000));
    test::settle();
    QQuickItem* name = find("accountDisplayName");
    QQuickItem* email = find("accountEmail");
    ASSERT_TRUE(name && email);
    const bool fromTheRight = email->property("effectiveHorizontalAlignment").toInt() == int(Qt::AlignRight);
    EXPECT_TRUE(fromTheRight);
    const qreal nameStart = name->mapToScene(QPointF(name->width(), 0)).x();
    const qreal emailStart =
        email->mapToScene(QPointF(fromTheRight ? email->width() : email->property("contentWidth").toReal(), 0)).x();
    EXPECT_NEAR(emailStart, nameStart, 1) << "the e-mail does not start where the name does";
    check("account");
    appState.setIsShowingSettings(false);
    ASSERT_TRUE(test::runUntil([&] { return !find("settingsOverlay")->isVisible(); }, 10000));

    // The library: a deck's row reads its count and its date in the same digits, and the
    // folder's row its count; the rows' chevrons point the way the list goes in.
    view().setSelectedSectionText("all");
    ASSERT_TRUE(test::runUntil([&] {
        return paneShown() && !libraryModel().lists().isLoading() && !shownNamed(shown->contentItem(), "libraryItemRow").isEmpty() &&
               !shownNamed(shown->contentItem(), "inlineFolderRow").isEmpty();
    }, 20000));
    test::settle();
    check("library");
    QQuickItem* row = shownNamed(shown->contentItem(), "libraryItemRow").front();
    const QString subtitle = row->property("subtitleText").toString();
    const QString date = row->property("dateText").toString();
    const QSet<char16_t> kinds = digitKinds(subtitle + date);
    EXPECT_FALSE(digitKinds(subtitle).isEmpty() || digitKinds(date).isEmpty()) << (subtitle + " | " + date).toStdString();
    EXPECT_EQ(kinds.size(), 1) << (subtitle + " | " + date).toStdString();
    // One instant for both ends: read twice, the span can come out a millisecond short of three
    // minutes, and two minutes are written in Arabic as a word with no digit.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(kinds.size() == 1 ? *kinds.begin() : char16_t(0),
              digitKinds(RelativeDateFormatter::format(now.addSecs(-180), now)).values().value(0));
    QQuickItem* folderRow = shownNamed(shown->contentItem(), "inlineFolderRow").front();
    for (QQuickItem* text : allItems(folderRow)) {
        if (!text->inherits("QQuickText")) continue;
        const QSet<char16_t> folderKinds = digitKinds(text->property("text").toString());
        EXPECT_TRUE(folderKinds.isEmpty() || folderKinds == kinds) << text->property("text").toString().toStdString();
    }
    // Every shown chevron in the window's lists points to the left, the way a row opens right
    // to left.
    int chevrons = 0;
    for (QQuickItem* item : allItems(shown->contentItem())) {
        if (!item->inherits("QQuickImage") || !shownOnScreen(*item)) continue;
        const QString symbol = item->property("name").toString();
        if (symbol != QLatin1String("chevron.forward")) continue;
        ++chevrons;
        EXPECT_TRUE(item->property("mirror").toBool()) << "a chevron points right in " << item->parentItem()->metaObject()->className();
    }
    EXPECT_GT(chevrons, 0);
}

INSTANTIATE_TEST_SUITE_P(Arabic, RightToLeftScreensTest, testing::Values("ar"));

}  // namespace
}  // namespace tamvelo
