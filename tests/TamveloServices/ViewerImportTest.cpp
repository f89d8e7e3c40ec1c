// Importing files and loading library presentations into the viewer.
#include "TamveloServices/PresentViewerService.h"

#include "Platform/Log.h"
#include "Platform/ManualClock.h"
#include "TamveloCore/L10n.h"
#include "ViewerTestSupport.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QtEndian>

namespace tamvelo {
namespace {

// A package whose central directory lists `slides` slide parts.
QByteArray pptxBytes(int slides) {
    QByteArray out("PK\x03\x04", 4);
    QByteArray directory;
    for (int i = 1; i <= slides; ++i) {
        const QByteArray name = "ppt/slides/slide" + QByteArray::number(i) + ".xml";
        QByteArray entry("PK\x01\x02", 4);
        entry.append(24, '\0');
        char length[2];
        qToLittleEndian<quint16>(quint16(name.size()), length);
        entry.append(length, 2);
        entry.append(16, '\0');
        entry.append(name);
        directory.append(entry);
    }
    QByteArray end("PK\x05\x06", 4);
    end.append(4, '\0');  // disk numbers
    char field[4];
    for (int copy = 0; copy < 2; ++copy) {  // entries on this disk, entries in all
        qToLittleEndian<quint16>(quint16(slides), field);
        end.append(field, 2);
    }
    qToLittleEndian<quint32>(quint32(directory.size()), field);
    end.append(field, 4);
    qToLittleEndian<quint32>(quint32(out.size()), field);
    end.append(field, 4);
    end.append(2, '\0');
    return out + directory + end;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ViewerImport : public testing::Test {
protected:
    void import(const QString& name) { test::finish(viewer.importPresentation(QUrl::fromLocalFile(dir.file(name)))); }

    test::ScratchDir dir;
    test::ScratchDir notesDir;
    ManualClock clock;
    test::RecordingWindowHost host;
    NotesStorage notes{notesDir.path()};
    PresentViewerService viewer{&notes, &host, &clock};
};

struct ImportCase {
    const char* name;
    const char* fileName;
    QByteArray bytes;  // empty: a generated PDF of three pages
    std::optional<ImportError> error;
    qint64 slides;
    SourceFormat format;
};
TAMVELO_PRINT_CASE_BY_NAME(ImportCase)

class ImportFiles : public ViewerImport, public testing::WithParamInterface<ImportCase> {};

TEST_P(ImportFiles, endInReadyOrTheError) {
    const ImportCase& c = GetParam();
    if (c.bytes.isEmpty()) test::writePdf(dir.file(QString::fromUtf8(c.fileName)), 3);
    else writeBytes(dir.file(QString::fromUtf8(c.fileName)), c.bytes);
    import(QString::fromUtf8(c.fileName));
    if (c.error) {
        EXPECT_EQ(viewer.state(), ViewerState{ViewerState::Failed{*c.error}});
        EXPECT_FALSE(viewer.hasPresentation());
        return;
    }
    ASSERT_EQ(viewer.state(), ViewerState{ViewerState::Ready{}});
    EXPECT_EQ(viewer.presentation()->slideCount(), c.slides);
    EXPECT_EQ(viewer.presentation()->sourceFormat, c.format);
    EXPECT_EQ(viewer.currentSlide(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportFiles,
    testing::Values(
        ImportCase{"pdf", "deck.pdf", {}, std::nullopt, 3, SourceFormat::pdf},
        ImportCase{"pdfInCapitals", "DECK.PDF", {}, std::nullopt, 3, SourceFormat::pdf},
        ImportCase{"corruptPdf", "broken.pdf", QByteArray("%PDF-1.7\nthis is not a document"),
                   ImportError(ImportError::CorruptedFile{}), 0, SourceFormat::pdf},
        ImportCase{"plainText", "notes.TXT", QByteArray("hello"), ImportError(ImportError::UnsupportedFormat{"txt"}), 0,
                   SourceFormat::pdf},
        ImportCase{"powerPoint", "talk.pptx", pptxBytes(12), std::nullopt, 12, SourceFormat::pptx},
        // A .pptx is a package that lists its slides: a damaged one is refused, not shown blank.
        ImportCase{"damagedPowerPoint", "talk.pptx", QByteArray("PK\x03\x04 cut short, no directory"),
                   ImportError(ImportError::CorruptedFile{}), 0, SourceFormat::pptx},
        ImportCase{"powerPointWithoutSlides", "talk.pptx", pptxBytes(0), ImportError(ImportError::EmptyPresentation{}), 0,
                   SourceFormat::pptx},
        ImportCase{"oldPowerPointUnreadable", "talk.ppt", QByteArray("not a zip"), std::nullopt, 1, SourceFormat::pptx},
        ImportCase{"keynote", "talk.key", pptxBytes(12), std::nullopt, 1, SourceFormat::keynote}));

TEST_F(ViewerImport, nameIsTheFileNameWithoutExtension) {
    test::writePdf(dir.file(QStringLiteral("Board Meeting.PDF")), 2);
    import(QStringLiteral("Board Meeting.PDF"));
    EXPECT_EQ(viewer.presentation()->name, QStringLiteral("Board Meeting"));
}

TEST_F(ViewerImport, aMissingFileIsReportedNotImported) {
    import(QStringLiteral("gone.pptx"));
    EXPECT_EQ(viewer.state(), ViewerState{ViewerState::Failed{ImportError(ImportError::FileNotFound{})}});
}

TEST_F(ViewerImport, statePassesThroughLoading) {
    test::writePdf(dir.file(QStringLiteral("deck.pdf")), 2);
    std::vector<ViewerState> states;
    QObject::connect(&viewer, &PresentViewerService::stateChanged, [&] { states.push_back(viewer.state()); });
    import(QStringLiteral("deck.pdf"));
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0], ViewerState{(ViewerState::Loading{0.0, L10n::Viewer::openingFile()})});
    EXPECT_EQ(states[1], ViewerState{(ViewerState::Loading{0.1, L10n::Viewer::loadingPDF()})});
    EXPECT_EQ(states[2], ViewerState{ViewerState::Ready{}});
}

TEST_F(ViewerImport, aFailedImportKeepsThePreviousDeckAndLogs) {
    test::writePdf(dir.file(QStringLiteral("deck.pdf")), 2);
    import(QStringLiteral("deck.pdf"));
    const QUuid id = viewer.presentation()->id;
    writeBytes(dir.file(QStringLiteral("readme.txt")), "text");
    LogCapture capture;
    import(QStringLiteral("readme.txt"));
    EXPECT_TRUE(viewer.state() == ViewerState{ViewerState::Failed{ImportError(ImportError::UnsupportedFormat{"txt"})}});
    ASSERT_TRUE(viewer.hasPresentation());
    EXPECT_EQ(viewer.presentation()->id, id);
    EXPECT_TRUE(capture.messages(QStringLiteral("Viewer")).contains(QStringLiteral("Import error: <private>")));
}

TEST_F(ViewerImport, everyImportIsANewPresentation) {
    test::writePdf(dir.file(QStringLiteral("deck.pdf")), 2);
    import(QStringLiteral("deck.pdf"));
    const QUuid first = viewer.presentation()->id;
    viewer.setNotes(QStringLiteral("remember"), 1);
    import(QStringLiteral("deck.pdf"));
    EXPECT_NE(viewer.presentation()->id, first);
    EXPECT_FALSE(viewer.presentation()->hasNotes());
}

TEST_F(ViewerImport, aPackageAfterAPdfDropsTheOldDocument) {
    test::writePdf(dir.file(QStringLiteral("deck.pdf")), 2);
    import(QStringLiteral("deck.pdf"));
    writeBytes(dir.file(QStringLiteral("talk.pptx")), pptxBytes(4));
    import(QStringLiteral("talk.pptx"));
    EXPECT_FALSE(viewer.hasPdfDocument());
    EXPECT_EQ(viewer.imageForSlide(1), std::nullopt);
}

TamveloPresentation importedLibraryDeck(const QString& pdfPath, int slides) {
    TamveloPresentation p{QUuid::createUuid(), QStringLiteral("Library"), SourceFormat::pdf, QUrl::fromLocalFile(pdfPath),
                          {}, {}, QDateTime::currentDateTimeUtc()};
    for (int i = 1; i <= slides; ++i) p.slides.push_back(TamveloSlide{QUuid::createUuid(), i, {}, {}, QStringLiteral("T%1").arg(i), {}});
    return p;
}

TEST_F(ViewerImport, libraryDeckWithMatchingPagesKeepsItsSlides) {
    const QString pdf = dir.file(QStringLiteral("ten.pdf"));
    test::writePdf(pdf, 10);
    const TamveloPresentation deck = importedLibraryDeck(pdf, 10);
    viewer.loadFromLibrary(deck);
    EXPECT_EQ(viewer.state(), ViewerState{ViewerState::Ready{}});
    ASSERT_EQ(viewer.presentation()->slideCount(), 10);
    EXPECT_EQ(viewer.presentation()->slides[4].id, deck.slides[4].id);
    EXPECT_EQ(viewer.presentation()->slides[4].title, QStringLiteral("T5"));
}

TEST_F(ViewerImport, libraryDeckWithFewerSlidesTakesThePagesAndKeepsNotes) {
    const QString pdf = dir.file(QStringLiteral("ten.pdf"));
    test::writePdf(pdf, 10);
    TamveloPresentation deck = importedLibraryDeck(pdf, 3);
    for (int i = 1; i <= 3; ++i) deck.setNotes(QStringLiteral("note %1").arg(i), i);
    viewer.loadFromLibrary(deck);
    ASSERT_EQ(viewer.presentation()->slideCount(), 10);
    EXPECT_EQ(viewer.presentation()->slides[9].number, 10);
    EXPECT_FALSE(viewer.presentation()->slides[0].title);
    EXPECT_EQ(viewer.notesForSlide(3), QStringLiteral("note 3"));
}

struct ImportNotesFileCase {
    const char* name;
    QByteArray file;  // empty: no file
    std::map<qint64, QString> expected;
};
TAMVELO_PRINT_CASE_BY_NAME(ImportNotesFileCase)

class NotesFiles : public ViewerImport, public testing::WithParamInterface<ImportNotesFileCase> {};

TEST_P(NotesFiles, overrideTheDecksOwnNotesOnlyWhenValid) {
    TamveloPresentation deck = importedLibraryDeck(QString(), 3);
    deck.sourceURL.reset();
    deck.sourceFormat = SourceFormat::pptx;
    deck.setNotes(QStringLiteral("own two"), 2);
    deck.setNotes(QStringLiteral("own three"), 3);
    if (!GetParam().file.isEmpty()) test::writeFile(*notes.notesFilePath(deck.id), GetParam().file);
    viewer.loadFromLibrary(deck);
    EXPECT_EQ(viewer.presentation()->notes, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotesFiles,
    testing::Values(
        ImportNotesFileCase{"noFile", {}, {{2, "own two"}, {3, "own three"}}},
        ImportNotesFileCase{"overridesSlideTwo", R"({"2": "from file", "1": "  "})", {{1, "  "}, {2, "from file"}, {3, "own three"}}},
        ImportNotesFileCase{"notJson", "not json at all", {{2, "own two"}, {3, "own three"}}},
        ImportNotesFileCase{"wordAsSlideNumber", R"({"2": "from file", "two": "x"})", {{2, "own two"}, {3, "own three"}}},
        ImportNotesFileCase{"notAnObject", R"(["a", "b"])", {{2, "own two"}, {3, "own three"}}}));

}  // namespace
}  // namespace tamvelo
