// The session history's list rows: new rows change only what changed, so picking a session
// (which loads its timings and announces the view model's change) rebuilds no row and keeps the
// list's place.
#include "TamveloMac/rehearsal/MacSessionListModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

QVariantMap sessionRow(const char* id, int duration = 60) {
    return {{QStringLiteral("id"), QString::fromLatin1(id)}, {QStringLiteral("durationSeconds"), duration}};
}

QStringList idsOf(const MacSessionListModel& model) {
    QStringList ids;
    for (int i = 0; i < model.rowCount(); ++i)
        ids.append(model.data(model.index(i), MacSessionListModel::SessionRole).toMap().value("id").toString());
    return ids;
}

TEST(MacSessionListModelTest, NewRowsChangeOnlyWhatChanged) {
    MacSessionListModel model;
    model.setRows({sessionRow("a"), sessionRow("b"), sessionRow("c")});
    ASSERT_EQ(idsOf(model), (QStringList{"a", "b", "c"}));

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy count(&model, &MacSessionListModel::countChanged);

    struct Step {
        const char* name;
        QList<QVariantMap> rows;
        QStringList ids;
        int inserts, removes, moves, changes;
    };
    const Step steps[] = {
        {"the same rows again", {sessionRow("a"), sessionRow("b"), sessionRow("c")}, {"a", "b", "c"}, 0, 0, 0, 0},
        {"one row's duration", {sessionRow("a"), sessionRow("b", 90), sessionRow("c")}, {"a", "b", "c"}, 0, 0, 0, 1},
        {"a new session on top", {sessionRow("n"), sessionRow("a"), sessionRow("b", 90), sessionRow("c")}, {"n", "a", "b", "c"}, 1, 0, 0, 0},
        {"a session gone", {sessionRow("n"), sessionRow("b", 90), sessionRow("c")}, {"n", "b", "c"}, 0, 1, 0, 0},
        {"an order change", {sessionRow("c"), sessionRow("n"), sessionRow("b", 90)}, {"c", "n", "b"}, 0, 0, 1, 0},
        {"nothing left", {}, {}, 0, 3, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        inserted.clear();
        removed.clear();
        moved.clear();
        changed.clear();
        model.setRows(step.rows);
        EXPECT_EQ(idsOf(model), step.ids);
        EXPECT_EQ(inserted.size(), step.inserts);
        EXPECT_EQ(removed.size(), step.removes);
        EXPECT_EQ(moved.size(), step.moves);
        EXPECT_EQ(changed.size(), step.changes);
        EXPECT_EQ(model.count(), step.ids.size());
    }
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(count.size(), 3);  // only the steps that added or removed rows
}

}  // namespace
}  // namespace tamvelo
