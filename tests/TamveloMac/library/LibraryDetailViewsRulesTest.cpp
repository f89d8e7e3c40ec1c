// What the presentation page, the add-web-presentation sheet, the format icon, the folder
// sheets' name cap and the slide thumbnails decide, case by case, without a backend.
#include "LibraryTestSupport.h"

#include "TamveloMac/kit/DesignKit.h"
#include "TamveloMac/library/webdecks/AddPresentationURLSheetModel.h"
#include "TamveloMac/library/content/FormatIconModel.h"
#include "TamveloMac/library/deckpage/PresentationDetailPage.h"
#include "TamveloMac/library/deckpage/SlideThumbnailProvider.h"

#include <QBuffer>
#include <QImage>
#include <QQuickTextureFactory>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace tamvelo;

namespace {

TEST(AddPresentationURLSheetRulesTest, CleansAndChecksTheTypedAddress) {
    const struct {
        const char* typed;
        const char* normalized;
        bool valid;
        PresentationPlatform platform;
    } cases[] = {
        {"  example.com/deck \n", "https://example.com/deck", true, PresentationPlatform::unknown},
        {"http://example.org", "http://example.org", true, PresentationPlatform::unknown},
        {"\thttps://docs.google.com/presentation/d/abc/edit", "https://docs.google.com/presentation/d/abc/edit", true,
         PresentationPlatform::googleSlides},
        {"www.canva.com/design/X/view", "https://www.canva.com/design/X/view", true, PresentationPlatform::canva},
        {"HTTPS://Example.com", "HTTPS://Example.com", true, PresentationPlatform::unknown},
        {"ftp://example.org/deck", "ftp://example.org/deck", false, PresentationPlatform::unknown},
        {"https://", "https://", false, PresentationPlatform::unknown},
        {"javascript:alert(1)", "https://javascript:alert(1)", false, PresentationPlatform::unknown},
        {"   ", "", false, PresentationPlatform::unknown},
        {"", "", false, PresentationPlatform::unknown},
    };
    for (const auto& c : cases) {
        AddPresentationURLSheetModel sheet;
        sheet.setUrlString(QString::fromUtf8(c.typed));
        EXPECT_EQ(sheet.normalizedURL(), QString::fromUtf8(c.normalized)) << c.typed;
        EXPECT_EQ(sheet.isValidURL(), c.valid) << c.typed;
        EXPECT_EQ(sheet.canAdd(), c.valid) << c.typed;  // no library: nothing is a duplicate
        if (c.valid) {
            EXPECT_EQ(sheet.platform(), c.platform) << c.typed;
        }
    }
}

TEST(AddPresentationURLSheetRulesTest, NamesTheDeckAfterTheTitleElseTheHostElseTheAddress) {
    const struct {
        const char* address;
        const char* title;
        const char* name;
    } cases[] = {
        {"https://example.com/talk", "  My talk \n", "My talk"},
        {"https://example.com/talk", "   ", "example.com"},
        {"https://example.com/talk", "", "example.com"},
        {"https:/nohost", "", "https:/nohost"},
        // The host keeps the letters it was typed in, without user info and port.
        {"https://Slides.Example.COM/Talk", "", "Slides.Example.COM"},
        {"https://me@Deck.Example.com:8443/x?y#z", " ", "Deck.Example.com"},
        {"HTTPS://Pitch.COM", "", "Pitch.COM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddPresentationURLSheetModel::nameFor(c.address, c.title), QString::fromUtf8(c.name)) << c.address;
}

TEST(AddPresentationURLSheetRulesTest, AnAddressTheLibraryHoldsExactlyIsADuplicate) {
    test::TestCache cache(false);
    LibraryViewModel vm({}, cache);
    PresentationDTO saved = test::deck("Saved", SourceFormatDTO::url);
    saved.externalUrl = QStringLiteral("https://example.com/deck");
    vm.lists().setPresentations({saved});
    AddPresentationURLSheetModel sheet;
    sheet.setViewModelObject(&vm);
    const struct {
        const char* typed;
        bool duplicate;
    } cases[] = {
        {"example.com/deck", true},  // stored with the scheme it gets
        {" https://example.com/deck ", true},
        {"https://example.com/deck/", false},
        {"https://EXAMPLE.com/deck", false},
        {"https://example.com/other", false},
    };
    for (const auto& c : cases) {
        sheet.setUrlString(QString::fromUtf8(c.typed));
        EXPECT_EQ(sheet.isAlreadySaved(), c.duplicate) << c.typed;
        EXPECT_EQ(sheet.canAdd(), !c.duplicate) << c.typed;
    }
    // A deck saved elsewhere turns the typed address into a duplicate at once.
    sheet.setUrlString(QStringLiteral("https://example.com/other"));
    PresentationDTO other = saved;
    other.id = QUuid::createUuid();
    other.externalUrl = QStringLiteral("https://example.com/other");
    vm.lists().setPresentations({saved, other});
    EXPECT_TRUE(sheet.isAlreadySaved());
    EXPECT_FALSE(sheet.canAdd());
}

PresentationDTO pageDeckOf(SourceFormatDTO format, qint64 slides = 0, std::optional<QString> url = std::nullopt) {
    PresentationDTO deck = test::deck("Deck", format);
    deck.slideCount = slides;
    deck.externalUrl = std::move(url);
    return deck;
}

TEST(PresentationDetailPageRulesTest, OffersTheProgramTheViewerAndTheBrowserByFormat) {
    using A = PresentationDetailPage::OpenAction;
    const QString web = QStringLiteral("https://example.com/deck");
    const struct {
        const char* what;
        PresentationDTO deck;
        QList<A> actions;
        QString programKey;
    } cases[] = {
        {"pdf", pageDeckOf(SourceFormatDTO::pdf, 12), {A::viewer}, {}},
        {"pdf without slides", pageDeckOf(SourceFormatDTO::pdf), {A::viewer}, {}},
        {"own format", pageDeckOf(SourceFormatDTO::presentNative, 3), {A::viewer}, {}},
        {"PowerPoint with slides", pageDeckOf(SourceFormatDTO::pptx, 4), {A::nativeApp, A::viewer}, "format.powerPoint"},
        {"PowerPoint without slides", pageDeckOf(SourceFormatDTO::pptx), {A::nativeApp}, "format.powerPoint"},
        {"Keynote", pageDeckOf(SourceFormatDTO::keynote), {A::nativeApp}, "format.keynote"},
        {"web deck", pageDeckOf(SourceFormatDTO::googleSlides, 0, web), {A::browser}, {}},
        {"web deck without address", pageDeckOf(SourceFormatDTO::url), {}, {}},
        {"pdf with a web address", pageDeckOf(SourceFormatDTO::pdf, 2, web), {A::viewer, A::browser}, {}},
        {"empty address", pageDeckOf(SourceFormatDTO::canva, 0, QString()), {}, {}},
    };
    for (const auto& c : cases) {
        const auto entries = PresentationDetailPage::openEntriesFor(c.deck);
        QList<A> actions;
        for (const auto& entry : entries) actions << entry.action;
        EXPECT_EQ(actions, c.actions) << c.what;
        for (const auto& entry : entries)
            if (entry.action == A::nativeApp) {
                EXPECT_EQ(entry.titleKey, "library.openIn") << c.what;
                EXPECT_EQ(entry.titleArgumentKey, c.programKey) << c.what;
            }
    }
}

TEST(PresentationDetailPageRulesTest, ARenameStoresANewNonBlankNameTrimmed) {
    const struct {
        const char* edited;
        const char* current;
        std::optional<QString> stored;
    } cases[] = {
        {"  Quarterly review \n", "Deck", QStringLiteral("Quarterly review")},
        {"Deck", "Deck", std::nullopt},
        {" Deck ", "Deck", std::nullopt},
        {"   ", "Deck", std::nullopt},
        {"", "Deck", std::nullopt},
        {"deck", "Deck", QStringLiteral("deck")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresentationDetailPage::renamedName(c.edited, c.current), c.stored) << c.edited;
}

TEST(FormatIconRulesTest, ArtworkWhereTheApplicationHasSomeElseTheSymbol) {
    const struct {
        const char* format;
        const char* asset;
        const char* symbol;
    } cases[] = {
        {"pdf", "", "doc.fill"},
        {"pptx", "PowerPointIcon", ""},
        {"keynote", "KeynoteIcon", ""},
        {"present_native", "TamveloIcon", ""},
        {"google_slides", "GoogleSlidesIcon", ""},
        {"figma", "FigmaIcon", ""},
        {"canva", "CanvaIcon", ""},
        {"gamma", "", "sparkles.rectangle.stack"},
        {"pitch", "", "person.2.square.stack"},
        {"prezi", "", "circle.dotted.circle"},
        {"beautiful_ai", "", "wand.and.stars"},
        {"visme", "", "chart.bar.xaxis"},
        {"slidebean", "", "leaf.fill"},
        {"powtoon", "", "play.rectangle.on.rectangle"},
        {"url", "", "globe"},
        {"something new", "", "globe"},
    };
    for (const auto& c : cases) {
        FormatIconModel icon;
        icon.setFormat(QString::fromUtf8(c.format));
        EXPECT_EQ(icon.assetName(), QString::fromUtf8(c.asset)) << c.format;
        EXPECT_EQ(icon.symbolName(), QString::fromUtf8(c.symbol)) << c.format;
        // Whatever it shows, the application carries it.
        if (*c.asset) {
            EXPECT_TRUE(QFile::exists(QStringLiteral(":/assets/%1.svg").arg(c.asset))) << c.asset;
        }
        if (*c.symbol) {
            EXPECT_TRUE(DesignKit::hasSymbol(QString::fromUtf8(c.symbol))) << c.symbol;
        }
    }
}

TEST(FolderNameCapTest, KeepsTheFirstFiftyUserPerceivedCharacters) {
    const QString sixty = QString(60, u'a');
    const QString emoji = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");  // one thumb with a skin tone
    const QString accented = QStringLiteral("e\u0301");                            // e and a combining acute
    const struct {
        QString typed;
        QString kept;
    } cases[] = {
        {sixty, QString(50, u'a')},
        {QString(50, u'b'), QString(50, u'b')},
        {QStringLiteral("Short"), QStringLiteral("Short")},
        {emoji.repeated(51), emoji.repeated(50)},
        {accented.repeated(55), accented.repeated(50)},
        {QString(49, u'c') + emoji + QStringLiteral("z"), QString(49, u'c') + emoji},
        {QString(), QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(DesignKit::limitedText(c.typed, 50), c.kept) << c.typed.size();
}

QByteArray thumbnailPictureBytes(QSize size, const char* format = "PNG") {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(SlideThumbnailRulesTest, DecodesAtTheDrawnSizeKeepingTheShape) {
    const QByteArray wide = thumbnailPictureBytes({1600, 900});
    const struct {
        QSize asked;
        QSize decoded;
    } cases[] = {
        {{320, 0}, {320, 180}},
        {{0, 90}, {160, 90}},
        {{320, 320}, {320, 180}},
        {{3200, 1800}, {1600, 900}},  // never larger than the picture
        {{}, {1600, 900}},
    };
    for (const auto& c : cases) EXPECT_EQ(SlideThumbnailProvider::decode(wide, c.asked).size(), c.decoded) << c.asked.width();
    EXPECT_TRUE(SlideThumbnailProvider::decode("not a picture", {320, 0}).isNull());
}

// The reader works away from the GUI thread on what the cache sealed on it.
TEST(SlideThumbnailRulesTest, TheCachesReaderReadsSealedThumbnailsOnAnyThread) {
    test::TestCache cache;
    const QUuid deck = QUuid::createUuid();
    const QByteArray bytes = thumbnailPictureBytes({160, 90});
    cache.manager.saveThumbnail(bytes, deck, 3);
    const auto read = cache.manager.thumbnailReader();
    const auto found = QtConcurrent::run([&] { return read(deck, 3); }).result();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, bytes);
    EXPECT_FALSE(QtConcurrent::run([&] { return read(deck, 4); }).result().has_value());
    EXPECT_FALSE(QtConcurrent::run([&] { return read(QUuid::createUuid(), 3); }).result().has_value());
}

// A response is deleted on the engine's thread, whatever its read on the worker is doing: the
// read ends on its own and touches nothing of a response that went, and the response a view
// still waits for gets its picture.
TEST(SlideThumbnailRulesTest, AResponseDroppedWhileItsReadRunsIsLeftAlone) {
    const QByteArray bytes = thumbnailPictureBytes({160, 90});
    auto started = std::make_shared<QSemaphore>();
    auto release = std::make_shared<QSemaphore>();
    SlideThumbnailProvider provider([=](const QUuid&, qint64) -> std::optional<QByteArray> {
        started->release();
        release->acquire();
        return bytes;
    });
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("/1");
    QQuickImageResponse* dropped = provider.requestImageResponse(id, {80, 0});
    ASSERT_TRUE(started->tryAcquire(1, 5000));
    delete dropped;
    std::unique_ptr<QQuickImageResponse> kept(provider.requestImageResponse(id, {80, 0}));
    bool finished = false;
    QObject::connect(kept.get(), &QQuickImageResponse::finished, [&] { finished = true; });
    release->release(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
    QThreadPool::globalInstance()->waitForDone();
    const std::unique_ptr<QQuickTextureFactory> texture(kept->textureFactory());
    EXPECT_EQ(texture->image().size(), QSize(80, 45));
}

}  // namespace
