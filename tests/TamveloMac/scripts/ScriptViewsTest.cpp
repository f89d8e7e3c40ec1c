// The script screens load cleanly from the program's own module and show their state: the
// script page's badge, figures and preview, the new-script sheet's figures and Create, the
// editor's rows and badge, the delivery screen over a loaded engine, and the teleprompter's
// speed and mirror from its settings and its text's start at the reading band.
#include "LibraryTestSupport.h"
#include "TamveloData/Repositories.h"
#include "TamveloData/ScriptsRepositoryProtocol.h"
#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"
#include "support/QuickItems.h"
#include "TamveloMac/scripts/MacSpeechDeliveryService.h"
#include "TamveloMac/library/content/LibraryContentModel.h"
#include "TamveloMac/scripts/ScriptDetailModel.h"
#include "ViewEngine.h"
#include "ViewStyleFixture.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>

namespace tamvelo::test {
namespace {

class ScriptViewsTest : public ViewStyleFixture {
protected:
    void SetUp() override {
        registerViewStyle(m_engine);
        m_engine.rootContext()->setContextProperty(QStringLiteral("testLibrary"), &m_library);
    }

    // The view `type` with `properties` in a window of its own; its root item is "view".
    std::unique_ptr<QObject> show(const QString& type, const QString& properties, QSize size = {900, 700}) {
        QQmlComponent component(&m_engine);
        component.setData(QStringLiteral("import QtQuick\nimport Tamvelo\nWindow { width: %1; height: %2; visible: true\n  %3"
                                         " { objectName: 'view'; anchors.fill: parent; %4 } }")
                              .arg(size.width())
                              .arg(size.height())
                              .arg(type, properties)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/tests/Test.qml")));
        std::unique_ptr<QObject> window(component.create());
        EXPECT_TRUE(window) << component.errorString().toStdString();
        QCoreApplication::processEvents();
        return window;
    }
    static QObject* child(QObject* window, const char* name) {
        return window->findChild<QObject*>(QString::fromLatin1(name));
    }
    static QString figure(QObject* window, const char* name) { return child(window, name)->property("value").toString(); }

    test::ViewEngine m_engine;
    TestCache m_cache{false};
    LibraryViewModel m_library{{}, m_cache};
};

TEST_F(ScriptViewsTest, ScriptPageShowsItsBadgeFiguresAndDelivery) {
    const PresentationDTO deck = test::deck("Quarterly");
    ScriptDTO linked = test::script("Keynote talk");
    linked.presentationId = deck.id;
    linked.content = QStringLiteral("word ").repeated(150) + "\n\n  \nb";
    m_library.lists().setPresentations({deck});
    m_library.lists().setScripts({linked});
    auto window = show("ScriptDetailView", "library: testLibrary; scriptId: '" + linked.id.toString(QUuid::WithoutBraces) + "'");
    ASSERT_TRUE(window);
    EXPECT_EQ(child(window.get(), "scriptName")->property("text").toString(), "Keynote talk");
    EXPECT_EQ(child(window.get(), "scriptBadge")->property("text").toString(), "Linked to Quarterly");
    EXPECT_EQ(figure(window.get(), "wordsFigure"), "151");
    EXPECT_EQ(figure(window.get(), "timeFigure"), "1 min");
    EXPECT_EQ(figure(window.get(), "paragraphsFigure"), "3");

    // Without its presentation in the library the badge only says it is linked.
    m_library.lists().setPresentations({});
    QCoreApplication::processEvents();
    EXPECT_EQ(child(window.get(), "scriptBadge")->property("text").toString(), "Linked");
}

// The page's Start Speech reads the stored talking points and opens the delivery over the page
// at the first one; ending it closes the delivery.
TEST_F(ScriptViewsTest, StartSpeechDeliversTheStoredTalkingPoints) {
    test::TestUser user = test::makeSignedInUser("Delivery");
    Repositories bundle{*user.client};
    const LibraryRepositories repos = LibraryRepositories::over(bundle, *user.client);
    const ScriptDTO stored = test::awaitTask(repos.scripts->createScript("Keynote talk", "Hello", std::nullopt, TeleprompterSettingsDTO::defaultSettings()));
    ScriptSectionDTO::Insert opening;
    opening.scriptId = stored.id;
    opening.sectionOrder = 1;
    opening.title = QStringLiteral("Open");
    opening.content = QStringLiteral("Hello");
    ScriptSectionDTO::Insert closing = opening;
    closing.sectionOrder = 2;
    closing.title = QStringLiteral("Close");
    test::awaitTask(repos.scripts->replaceSections(stored.id, {opening, closing}));
    LibraryViewModel library(repos, m_cache);
    test::awaitTask(library.lists().loadLibrary());
    m_engine.rootContext()->setContextProperty(QStringLiteral("backedLibrary"), &library);

    auto window = show("ScriptDetailView", "library: backedLibrary; scriptId: '" + stored.id.toString(QUuid::WithoutBraces) + "'");
    ASSERT_TRUE(window);
    QObject* view = child(window.get(), "view");
    QMetaObject::invokeMethod(child(window.get(), "startSpeechButton"), "clicked");
    ASSERT_TRUE(test::runUntil([&] { return view->property("showSpeechDelivery").toBool(); }, 20000));
    QObject* point = nullptr;
    ASSERT_TRUE(test::runUntil([&] {
        point = window->findChild<QObject*>(QStringLiteral("currentPoint"));
        return point && point->property("text").toString() == "Open";
    }));
    auto* detail = view->property("detail").value<ScriptDetailModel*>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->delivery()->engine().state(), SpeechDeliveryState::ready);
    detail->endSpeechDelivery();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->property("showSpeechDelivery").toBool());
    EXPECT_EQ(detail->delivery()->engine().state(), SpeechDeliveryState::idle);
    window.reset();
    m_engine.rootContext()->setContextProperty(QStringLiteral("backedLibrary"), nullptr);
}

TEST_F(ScriptViewsTest, NewScriptSheetCountsAsTheUserTypesAndCreatesOnlyWithAName) {
    auto window = show("NewScriptSheet", "library: testLibrary");
    ASSERT_TRUE(window);
    QObject* model = child(window.get(), "view")->property("model").value<QObject*>();
    ASSERT_TRUE(model);
    QObject* create = child(window.get(), "createButton");
    EXPECT_FALSE(create->property("enabled").toBool());
    EXPECT_FALSE(child(window.get(), "linkedNote")->property("visible").toBool());
    model->setProperty("name", "   ");
    EXPECT_FALSE(create->property("enabled").toBool());
    model->setProperty("name", " Talk ");
    EXPECT_TRUE(create->property("enabled").toBool());
    model->setProperty("content", "  three   short words ");
    EXPECT_EQ(figure(window.get(), "wordsFigure"), "3");
    EXPECT_EQ(figure(window.get(), "timeFigure"), "Less than a minute");
    QMetaObject::invokeMethod(model, "loadSample");
    EXPECT_EQ(model->property("name").toString(), " Talk ");  // a typed name stays
    EXPECT_NE(figure(window.get(), "wordsFigure"), "3");
}

// A text counts the same words on the new-speech sheet while it is typed, on the speech's page
// and in its row once stored, and in the editor: line breaks and tabs part words, punctuation
// standing alone is none.
TEST_F(ScriptViewsTest, EveryScriptScreenCountsTheSameWords) {
    test::TestUser user = test::makeSignedInUser("Word counts");
    Repositories bundle{*user.client};
    const LibraryRepositories repos = LibraryRepositories::over(bundle, *user.client);
    LibraryViewModel library(repos, m_cache);
    m_engine.rootContext()->setContextProperty(QStringLiteral("backedLibrary"), &library);
    LibraryContentModel pane;
    pane.setViewModel(&library);
    pane.setSection(QStringLiteral("scripts"));
    const struct {
        QString text;
        int words;
    } cases[] = {
        {"Good morning and welcome.\nToday we look back at the year.\n\nThen forward — to the next one.", 17},
        {"tab\tseparated, words", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString expected = QString::number(c.words);
        auto sheet = show("NewScriptSheet", "library: backedLibrary");
        ASSERT_TRUE(sheet);
        child(sheet.get(), "view")->property("model").value<QObject*>()->setProperty("content", c.text);
        EXPECT_EQ(figure(sheet.get(), "wordsFigure"), expected);
        sheet.reset();

        const ScriptDTO stored = test::awaitTask(repos.scripts->createScript("Talk", c.text, std::nullopt));
        test::awaitTask(library.lists().loadLibrary());
        const QString id = stored.id.toString(QUuid::WithoutBraces);
        auto page = show("ScriptDetailView", "library: backedLibrary; scriptId: '" + id + "'");
        ASSERT_TRUE(page);
        EXPECT_EQ(figure(page.get(), "wordsFigure"), expected);
        page.reset();
        EXPECT_TRUE(pane.subtitleText(id).startsWith(expected + " words")) << pane.subtitleText(id).toStdString();

        library.scriptManagement().setEditingScript(stored);
        auto editorSheet = show("ScriptEditorSheet", "library: backedLibrary");
        ASSERT_TRUE(editorSheet);
        QObject* editor = child(editorSheet.get(), "view")->property("editor").value<QObject*>();
        ASSERT_TRUE(test::runUntil([&] { return !editor->property("bulletIds").toStringList().isEmpty(); }));
        EXPECT_EQ(editor->property("wordCount").toInt(), c.words);
    }
    m_engine.rootContext()->setContextProperty(QStringLiteral("backedLibrary"), nullptr);
}

TEST_F(ScriptViewsTest, EditorShowsARowPerPointAndTheUnsavedBadge) {
    auto window = show("ScriptEditorSheet", "library: testLibrary");
    ASSERT_TRUE(window);
    QObject* editor = child(window.get(), "view")->property("editor").value<QObject*>();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(child(window.get(), "emptyBullets")->property("visible").toBool());
    EXPECT_FALSE(child(window.get(), "unsavedBadge")->property("visible").toBool());
    QMetaObject::invokeMethod(editor, "addBullet");
    QMetaObject::invokeMethod(editor, "addBullet");
    QCoreApplication::processEvents();
    EXPECT_EQ(child(window.get(), "bulletList")->property("count").toInt(), 2);
    EXPECT_TRUE(child(window.get(), "unsavedBadge")->property("visible").toBool());
    EXPECT_FALSE(child(window.get(), "saveButton")->property("enabled").toBool());  // no name
}

// At the sheet's own size (as the window shows it) the editor's figures show their labels and
// values whole, the longest value too.
TEST_F(ScriptViewsTest, EditorFiguresShowWholeAtTheSheetsSize) {
    auto window = show("ScriptEditorSheet", "library: testLibrary", QSize(750, 650));
    ASSERT_TRUE(window);
    test::settle();
    EXPECT_EQ(child(window.get(), "view")->property("editor").value<QObject*>()->property("estimatedTime").toString(),
              "Less than a minute");
    QQuickItem* sheet = qobject_cast<QQuickWindow*>(window.get())->contentItem();
    for (const char* name : {"bulletsFigure", "wordsFigure", "timeFigure"}) {
        QQuickItem* figure = test::findItem(sheet, QString::fromLatin1(name));
        ASSERT_TRUE(figure) << name;
        for (QQuickItem* text : figure->findChildren<QQuickItem*>()) {
            if (!text->inherits("QQuickText")) continue;
            const std::string what = text->property("text").toString().toStdString();
            EXPECT_FALSE(text->property("truncated").toBool()) << name << ": " << what;
            const QRectF shown = text->mapRectToItem(figure, QRectF(0, 0, text->property("contentWidth").toDouble(), 1));
            EXPECT_LE(shown.right(), figure->width() + 0.5) << name << ": " << what;
        }
    }
}

TEST_F(ScriptViewsTest, TeleprompterTakesItsSpeedAndMirrorFromItsSettings) {
    auto window = show("MacTeleprompterView", "scriptName: 'Talk'; scriptContent: 'One\\n\\nTwo\\nThree'");
    ASSERT_TRUE(window);
    QObject* view = child(window.get(), "view");
    QObject* prompter = view->property("prompter").value<QObject*>();
    ASSERT_TRUE(prompter);
    EXPECT_EQ(child(window.get(), "teleprompterText")->property("count").toInt(), 4);
    EXPECT_EQ(child(window.get(), "speedText")->property("text").toString(), QString("1") + QChar(0x00D7));
    QMetaObject::invokeMethod(prompter, "faster");
    EXPECT_EQ(child(window.get(), "speedText")->property("text").toString(), QString("1.25") + QChar(0x00D7));
    EXPECT_DOUBLE_EQ(prompter->property("pixelsPerSecond").toDouble(), 1.25 * 30.0);
    EXPECT_FALSE(child(window.get(), "mirrorButton")->property("isActive").toBool());
    QMetaObject::invokeMethod(prompter, "toggleMirror");
    EXPECT_TRUE(child(window.get(), "mirrorButton")->property("isActive").toBool());
    EXPECT_EQ(prompter->property("fontSize").toInt(), 48);

    // The default settings highlight the line being read and count three seconds down first.
    auto* highlight = qobject_cast<QQuickItem*>(child(window.get(), "currentLineHighlight"));
    ASSERT_TRUE(highlight);
    EXPECT_TRUE(highlight->isVisible());
    EXPECT_EQ(highlight->property("color").value<QColor>().rgb(), QColor(QStringLiteral("#FDE047")).rgb());
    auto* countdown = qobject_cast<QQuickItem*>(child(window.get(), "countdownText"));
    ASSERT_TRUE(countdown);
    EXPECT_FALSE(countdown->isVisible());
    QMetaObject::invokeMethod(prompter, "togglePlaying");
    EXPECT_TRUE(countdown->isVisible());
    EXPECT_EQ(countdown->property("text").toString(), "3");
    EXPECT_FALSE(prompter->property("isPlaying").toBool());
    EXPECT_EQ(child(window.get(), "playButton")->property("title").toString(), "Pause");
    QMetaObject::invokeMethod(prompter, "togglePlaying");
    EXPECT_FALSE(countdown->isVisible());
}

// The first line starts on the reading band, whatever height the teleprompter gets after it is
// made; once scrolling starts it moves up from there, and a resize keeps the line being read on
// the band.
TEST_F(ScriptViewsTest, TeleprompterTextStartsAtTheReadingBand) {
    auto window = show("MacTeleprompterView", "scriptName: 'Talk'; scriptContent: 'One\\nTwo\\nThree\\nFour\\nFive\\nSix'");
    ASSERT_TRUE(window);
    auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
    auto* view = qobject_cast<QQuickItem*>(child(window.get(), "view"));
    auto* lines = qobject_cast<QQuickItem*>(child(window.get(), "teleprompterText"));
    auto* band = qobject_cast<QQuickItem*>(child(window.get(), "currentLineHighlight"));
    QObject* prompter = view->property("prompter").value<QObject*>();
    ASSERT_TRUE(quickWindow && lines && band && prompter);
    // How far the first line's top lies below the band's (negative: it has passed the band).
    const auto firstLineBelowBand = [&] {
        test::settle();
        QQuickItem* first = nullptr;
        QMetaObject::invokeMethod(lines, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, first), Q_ARG(int, 0));
        return first ? first->mapToItem(view, QPointF()).y() - band->y() : -1e9;
    };
    EXPECT_NEAR(band->y(), lines->height() / 3, 1);
    EXPECT_NEAR(firstLineBelowBand(), 0, 1);
    quickWindow->setHeight(520);
    EXPECT_NEAR(band->y(), lines->height() / 3, 1);
    EXPECT_NEAR(firstLineBelowBand(), 0, 1);

    QMetaObject::invokeMethod(prompter, "togglePlaying");  // the countdown: nothing moves yet
    EXPECT_NEAR(firstLineBelowBand(), 0, 1);
    prompter->setProperty("isPlaying", true);  // as the countdown's end does
    const double lineHeight = prompter->property("fontSize").toDouble() * prompter->property("lineSpacing").toDouble();
    ASSERT_TRUE(test::runUntil([&] { return firstLineBelowBand() < -1; }, 20000));
    prompter->setProperty("isPlaying", false);
    const double scrolled = firstLineBelowBand();
    EXPECT_GT(scrolled, -lineHeight);  // it started on the first line, not two lines in
    quickWindow->setHeight(700);
    EXPECT_NEAR(firstLineBelowBand(), scrolled, 1);
}

// The preview of a long paragraph wraps within its box.
TEST_F(ScriptViewsTest, ScriptPreviewWrapsToItsColumn) {
    ScriptDTO script = test::script("Long talk");
    script.content = QStringLiteral("Good morning everyone, and thank you for coming to this year's review of what we built, "
                                    "what we learnt along the way and where we are going next with all of it.\nSecond.");
    m_library.lists().setScripts({script});
    auto window = show("ScriptDetailView", "library: testLibrary; scriptId: '" + script.id.toString(QUuid::WithoutBraces) + "'");
    ASSERT_TRUE(window);
    test::settle();
    auto* preview = qobject_cast<QQuickItem*>(child(window.get(), "scriptPreview"));
    ASSERT_TRUE(preview);
    auto* box = preview->parentItem();
    while (box && !box->inherits("QQuickRectangle")) box = box->parentItem();
    ASSERT_TRUE(box);
    EXPECT_LE(preview->width(), box->width() - 32 + 0.5);
    EXPECT_LE(preview->property("contentWidth").toDouble(), preview->width() + 0.5);
    EXPECT_GT(preview->property("lineCount").toInt(), 2);
}

// The page's three figures share its width equally, and a value wider than its share wraps
// inside it instead of crossing the divider.
TEST_F(ScriptViewsTest, ScriptFiguresKeepToTheirEqualCells) {
    ScriptDTO script = test::script("Short talk");
    script.content = QStringLiteral("Hello there");
    m_library.lists().setScripts({script});
    for (const int width : {260, 1600}) {
        SCOPED_TRACE(width);
        auto window = show("ScriptDetailView", "library: testLibrary; scriptId: '" + script.id.toString(QUuid::WithoutBraces) + "'",
                           QSize(width, 700));
        ASSERT_TRUE(window);
        test::settle();
        auto* card = qobject_cast<QQuickItem*>(child(window.get(), "figuresCard"));
        ASSERT_TRUE(card);
        double widths[3] = {};
        int i = 0;
        for (const char* name : {"wordsFigure", "timeFigure", "paragraphsFigure"}) {
            auto* figure = qobject_cast<QQuickItem*>(child(window.get(), name));
            ASSERT_TRUE(figure);
            widths[i++] = figure->width();
            for (QQuickItem* text : figure->childItems()) {
                if (!text->inherits("QQuickText")) continue;
                const double drawn = text->property("contentWidth").toDouble();
                const double left = text->x() + (text->width() - drawn) / 2;  // centred
                const std::string what = text->property("text").toString().toStdString();
                EXPECT_GE(left, -0.5) << what;
                EXPECT_LE(left + drawn, figure->width() + 0.5) << what;
            }
        }
        EXPECT_EQ(figure(window.get(), "timeFigure"), "Less than a minute");
        EXPECT_NEAR(widths[0], widths[1], 1);
        EXPECT_NEAR(widths[1], widths[2], 1);
        EXPECT_NEAR(widths[0] + widths[1] + widths[2], card->width(), 4);  // with the two dividers
    }
}

// Opened from a deck's page the sheet also shows the linked note; at its own size (as the
// window's sheets show it) its figures still show without scrolling, also under a long text.
TEST_F(ScriptViewsTest, NewScriptSheetForADeckShowsItsFiguresWithoutScrolling) {
    auto window = show("NewScriptSheet", "library: testLibrary; presentationId: '" + QUuid::createUuid().toString(QUuid::WithoutBraces) + "'");
    ASSERT_TRUE(window);
    auto* sheet = qobject_cast<QQuickItem*>(child(window.get(), "view"));
    ASSERT_TRUE(child(window.get(), "linkedNote")->property("visible").toBool());
    sheet->property("model").value<QObject*>()->setProperty("content", QStringLiteral("A line of the speech.\n").repeated(40));
    test::settle();
    auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
    quickWindow->resize(sheet->implicitWidth(), sheet->implicitHeight());
    test::settle();
    EXPECT_GE(sheet->height(), 500);
    for (const char* name : {"wordsFigure", "timeFigure"}) {
        auto* figure = qobject_cast<QQuickItem*>(child(window.get(), name));
        ASSERT_TRUE(figure);
        const QRectF shown = figure->mapRectToItem(sheet, QRectF(0, 0, figure->width(), figure->height()));
        EXPECT_LE(shown.bottom(), sheet->height()) << name;
        EXPECT_GE(shown.top(), 0) << name;
    }
}

}  // namespace
}  // namespace tamvelo::test
