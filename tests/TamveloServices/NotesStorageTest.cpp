// Speaker notes files: what is written, what is deleted and which files read as no notes.
#include "Platform/Log.h"
#include "TamveloServices/NotesStorage.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

const QUuid kId = QUuid::fromString(QStringLiteral("{0f8e6a3c-1b2d-4e5f-9a8b-7c6d5e4f3a2b}"));

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeNotesFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(NotesStorageTest, DefaultFolderIsUnderTheDataFolderAndIsCreated) {
    const NotesStorage storage;
    const QString expected =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tamvelo/Notes");
    EXPECT_EQ(storage.notesDirectory(), expected);
    EXPECT_TRUE(QDir(expected).exists());
    EXPECT_EQ(storage.notesFilePath(kId), expected + QStringLiteral("/0F8E6A3C-1B2D-4E5F-9A8B-7C6D5E4F3A2B.json"));
}

TEST(NotesStorageTest, SavesOnlyNonEmptyTextsAndReadsThemBack) {
    test::ScratchDir dir;
    const NotesStorage storage(dir.file("Notes"));
    storage.saveNotes({{1, "Open with the story"}, {2, ""}, {3, "   "}}, kId);
    const QJsonObject written = QJsonDocument::fromJson(readFile(*storage.notesFilePath(kId))).object();
    EXPECT_EQ(written, (QJsonObject{{"1", "Open with the story"}, {"3", "   "}}));
    EXPECT_EQ(storage.loadNotes(kId), (std::map<qint64, QString>{{1, "Open with the story"}, {3, "   "}}));
}

TEST(NotesStorageTest, SavingNoTextsDeletesTheFile) {
    test::ScratchDir dir;
    const NotesStorage storage(dir.file("Notes"));
    storage.saveNotes({{4, "Keep"}}, kId);
    ASSERT_TRUE(QFile::exists(*storage.notesFilePath(kId)));
    storage.saveNotes({{4, ""}}, kId);
    EXPECT_FALSE(QFile::exists(*storage.notesFilePath(kId)));
    storage.saveNotes({}, kId);  // no file: nothing happens
    EXPECT_EQ(QDir(dir.file("Notes")).entryList(QDir::Files), QStringList());
}

TEST(NotesStorageTest, PresentationsNeverShareAFile) {
    test::ScratchDir dir;
    const NotesStorage storage(dir.file("Notes"));
    const QUuid other = QUuid::createUuid();
    storage.saveNotes({{1, "first"}}, kId);
    storage.saveNotes({{1, "second"}}, other);
    EXPECT_NE(storage.notesFilePath(kId), storage.notesFilePath(other));
    EXPECT_EQ(storage.loadNotes(kId).at(1), "first");
    EXPECT_EQ(storage.loadNotes(other).at(1), "second");
}

TEST(NotesStorageTest, FailedWriteIsLoggedAndNotReported) {
    test::ScratchDir dir;
    const NotesStorage storage(dir.file("Notes"));
    // A folder where the file should be: no write can replace it.
    ASSERT_TRUE(QDir().mkpath(*storage.notesFilePath(kId)));
    LogCapture log;
    storage.saveNotes({{1, "after"}}, kId);
    EXPECT_TRUE(QFileInfo(*storage.notesFilePath(kId)).isDir());
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records().front().level, LogLevel::Error);
    EXPECT_TRUE(log.records().front().message.startsWith("Failed to save notes for presentation <private>: "));
}

struct NotesFileCase {
    const char* name;
    QByteArray bytes;
    std::optional<std::map<qint64, QString>> expected;
};
TAMVELO_PRINT_CASE_BY_NAME(NotesFileCase)

class NotesFileTest : public testing::TestWithParam<NotesFileCase> {};

TEST_P(NotesFileTest, ReadsOnlyObjectsOfSlideNumbersToTexts) {
    EXPECT_EQ(NotesStorage::decodeNotes(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotesFileTest,
    testing::Values(NotesFileCase{"TwoSlides", R"({"1":"a","12":"b"})", std::map<qint64, QString>{{1, "a"}, {12, "b"}}},
                    NotesFileCase{"EmptyObject", "{}", std::map<qint64, QString>{}},
                    NotesFileCase{"WordAsMemberNameSpoilsTheFile", R"({"1":"a","intro":"b"})", std::nullopt},
                    NotesFileCase{"FractionalNumberIsNoSlide", R"({"1.5":"a"})", std::nullopt},
                    NotesFileCase{"PaddedNumberIsNoSlide", R"({" 2":"a"})", std::nullopt},
                    NotesFileCase{"NonTextValue", R"({"1":3})", std::nullopt},
                    NotesFileCase{"Array", R"(["a"])", std::nullopt},
                    NotesFileCase{"Truncated", R"({"1":"a")", std::nullopt},
                    NotesFileCase{"Empty", "", std::nullopt}),
    testing::PrintToStringParamName());

TEST(NotesStorageTest, UnreadableOrMissingFilesMeanNoNotes) {
    test::ScratchDir dir;
    const NotesStorage storage(dir.file("Notes"));
    EXPECT_TRUE(storage.loadNotes(kId).empty());
    writeNotesFile(*storage.notesFilePath(kId), R"({"1":"a","x":"b"})");
    EXPECT_TRUE(storage.loadNotes(kId).empty());
}

}  // namespace
}  // namespace tamvelo
