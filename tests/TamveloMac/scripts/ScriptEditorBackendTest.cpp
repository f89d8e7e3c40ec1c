// The script editor against the running stand-in: it opens a script's stored sections as
// talking points with the linked deck's slide numbers, tracks changes, and its save replaces
// all the script's sections and rewrites its text.
#include "LibraryTestSupport.h"

#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "TamveloData/Repositories.h"
#include "TamveloData/ScriptsRepositoryProtocol.h"
#include "TamveloData/SlidesRepository.h"
#include "TamveloMac/scripts/ScriptEditorModel.h"
#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamvelo;
using test::awaitTask;

namespace {

struct EditorLibrary {
    test::TestUser user = test::makeSignedInUser("Editor");
    Repositories bundle{*user.client};
    test::TestCache cache{false};
    LibraryRepositories repos = LibraryRepositories::over(bundle, *user.client);
    LibraryViewModel vm{repos, cache};

    PresentationDTO deckWithSlides(std::initializer_list<qint64> numbers) {
        PresentationDTO::Insert insert;
        insert.userId = user.id();
        insert.name = QStringLiteral("Deck");
        insert.sourceFormat = SourceFormatDTO::pdf;
        const PresentationDTO deck = awaitTask(repos.presentations->create(insert));
        QList<SlideDTO::Insert> slides;
        for (qint64 n : numbers) {
            SlideDTO::Insert slide;
            slide.presentationId = deck.id;
            slide.slideNumber = n;
            slides << slide;
        }
        awaitTask(repos.slides->createSlides(slides));
        return deck;
    }
    ScriptDTO script(const QUuid& id) const {
        for (const ScriptDTO& s : vm.lists().scripts())
            if (s.id == id) return s;
        return {};
    }
};

bool editorSettles(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 15000); }

TEST(ScriptEditorBackendTest, SaveReplacesEverySectionAndTheScriptsText) {
    EditorLibrary library;
    const PresentationDTO deck = library.deckWithSlides({3, 1, 2});
    const auto created = awaitTask(library.vm.scriptManagement().createScript("Talk", "", deck.id));
    ASSERT_TRUE(created);
    awaitTask(library.vm.scriptManagement().saveScriptBullets(
        created->id, {{QUuid::createUuid(), "Open", "Hello", 30, 1}, {QUuid::createUuid(), "Middle", "Body", {}, 2},
                      {QUuid::createUuid(), "", "Thanks", {}, {}}}));
    library.vm.scriptManagement().setEditingScript(library.script(created->id));

    ScriptEditorModel editor;
    editor.setLibrary(&library.vm);
    editor.load();
    ASSERT_TRUE(editorSettles([&] { return editor.bullets().size() == 3 && editor.linkedSlideNumbers().size() == 3; }));
    EXPECT_EQ(editor.linkedSlideNumbers(), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(editor.bullets()[0].title, "Open");
    EXPECT_EQ(editor.bullets()[0].durationSeconds, 30);
    EXPECT_EQ(editor.bullets()[2].title, "");
    EXPECT_FALSE(editor.hasUnsavedChanges());

    // Swapping two points is a change; swapping them back is not.
    const QStringList ids = editor.bulletIds();
    editor.moveBulletDown(ids[0]);
    EXPECT_TRUE(editor.hasUnsavedChanges());
    editor.moveBulletUp(ids[0]);
    EXPECT_FALSE(editor.hasUnsavedChanges());
    editor.moveBulletUp(ids[0]);  // the first cannot move up
    EXPECT_EQ(editor.bulletIds(), ids);

    editor.setDuration(ids[0], 1, 30);
    editor.setLinkedSlide(ids[0], 3);
    editor.deleteBullet(ids[1]);
    editor.addBullet();
    editor.setContent(editor.bulletIds().last(), "Questions");
    editor.addBullet();  // blank: not saved
    ASSERT_TRUE(editor.hasUnsavedChanges());
    EXPECT_EQ(editor.validBulletCount(), 3);

    QSignalSpy saved(&editor, &ScriptEditorModel::saved);
    editor.save();
    EXPECT_TRUE(editor.isSaving());
    editor.save();  // a second press while saving does nothing
    ASSERT_TRUE(editorSettles([&] { return saved.size() == 1; }));
    EXPECT_FALSE(editor.isSaving());

    const QList<ScriptSectionDTO> sections = awaitTask(library.repos.scripts->fetchSections(created->id));
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[0].sectionOrder, 1);
    EXPECT_EQ(sections[0].title, "Open");
    EXPECT_EQ(sections[0].estimatedDurationSeconds, 90);
    EXPECT_EQ(sections[0].linkedSlideNumber, 3);
    EXPECT_EQ(sections[1].content, "Thanks");
    EXPECT_FALSE(sections[1].title);
    EXPECT_EQ(sections[2].sectionOrder, 3);
    EXPECT_EQ(sections[2].content, "Questions");
    EXPECT_EQ(library.script(created->id).content, "Open\nHello\n\nThanks\n\nQuestions");
}

TEST(ScriptEditorBackendTest, OpensATextWithoutSectionsAsItsLinesAndSavesAnEmptyList) {
    EditorLibrary library;
    const auto created = awaitTask(library.vm.scriptManagement().createScript("Lines", "First line\n\n   Second line   ", std::nullopt));
    ASSERT_TRUE(created);
    library.vm.scriptManagement().setEditingScript(*created);
    ScriptEditorModel editor;
    editor.setLibrary(&library.vm);
    editor.load();
    ASSERT_TRUE(editorSettles([&] { return editor.bullets().size() == 2; }));
    EXPECT_EQ(editor.bullets()[1].content, "Second line");
    EXPECT_FALSE(editor.hasUnsavedChanges());
    EXPECT_TRUE(editor.linkedSlideNumbers().isEmpty());  // a standalone script offers no slides

    for (const QString& id : editor.bulletIds()) editor.deleteBullet(id);
    QSignalSpy saved(&editor, &ScriptEditorModel::saved);
    editor.save();
    ASSERT_TRUE(editorSettles([&] { return saved.size() == 1; }));
    EXPECT_TRUE(awaitTask(library.repos.scripts->fetchSections(created->id)).isEmpty());
    EXPECT_EQ(library.script(created->id).content, "");
}

TEST(ScriptEditorBackendTest, AddModeKeepsOneEmptyPointOnlyForAnEmptyScript) {
    EditorLibrary library;
    const auto empty = awaitTask(library.vm.scriptManagement().createScript("Empty", "", std::nullopt));
    ASSERT_TRUE(empty);
    library.vm.scriptManagement().setOpenEditorInAddBulletMode(true);
    library.vm.scriptManagement().setEditingScript(*empty);
    ScriptEditorModel editor;
    editor.setLibrary(&library.vm);
    QSignalSpy loaded(&editor, &ScriptEditorModel::loaded);
    editor.load();
    EXPECT_FALSE(library.vm.scriptManagement().openEditorInAddBulletMode());
    EXPECT_EQ(editor.bullets().size(), 1);
    ASSERT_TRUE(editorSettles([&] { return loaded.size() == 1; }));
    EXPECT_EQ(editor.bullets().size(), 1);
    EXPECT_FALSE(editor.hasUnsavedChanges());
}

}  // namespace
