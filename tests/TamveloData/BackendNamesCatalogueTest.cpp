// The name table against the running stand-in's catalogue: what the table lists is what the
// backend holds, with the procedures' parameter names as the table gives them.
#include "TamveloData/BackendNames.h"

#include "support/BackendStandIn.h"

#include "PgConnection.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

// Names that belong to areas whose tables and procedures later migrations add. A name that
// exists is never listed here, so the list shrinks as those migrations arrive.
const QSet<QString> kBuiltByLaterMigrations{
#include "BackendNamesPending.inc"
};

QSet<QString> query(const QByteArray& sql) {
    backend::PgResult result = test::BackendStandIn::shared().database().exec(sql);
    QSet<QString> names;
    for (int row = 0; row < result.rows(); ++row) names.insert(result.text(row, 0));
    return names;
}

QSet<QString> relations() {
    return query("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                 "WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v', 'm', 'p')");
}

QSet<QString> columns() {
    return query("SELECT DISTINCT a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                 "JOIN pg_namespace n ON n.oid = c.relnamespace "
                 "WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v', 'm', 'p') AND a.attnum > 0 "
                 "AND NOT a.attisdropped");
}

// Each procedure callable by a signed-in user, with its input argument names.
QHash<QString, QSet<QString>> procedures() {
    backend::PgResult result = test::BackendStandIn::shared().database().exec(
        "SELECT p.proname, coalesce(array_to_string(p.proargnames[1:p.pronargs], ','), '') "
        "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
        "WHERE n.nspname = 'public' AND has_function_privilege('authenticated', p.oid, 'EXECUTE')");
    QHash<QString, QSet<QString>> out;
    for (int row = 0; row < result.rows(); ++row) {
        const QString arguments = result.text(row, 1);
        const QStringList list = arguments.isEmpty() ? QStringList() : arguments.split(u',');
        out.insert(result.text(row, 0), QSet<QString>(list.begin(), list.end()));
    }
    return out;
}

template <typename Names>
void expectPresentOrPending(const Names& names, const QSet<QString>& present, const char* kind) {
    for (const QLatin1String name : names) {
        const QString pendingKey = QString::fromLatin1(kind) + u':' + name;
        if (present.contains(name))
            EXPECT_FALSE(kBuiltByLaterMigrations.contains(pendingKey)) << kind << " " << name.data()
                                                                       << " exists now: take it off the pending list";
        else
            EXPECT_TRUE(kBuiltByLaterMigrations.contains(pendingKey)) << kind << " " << name.data() << " is missing";
    }
}

TEST(BackendNamesCatalogueTest, EveryListedNameExistsOrIsStillToBeBuilt) {
    expectPresentOrPending(Table::all, relations(), "table");
    expectPresentOrPending(Column::all, columns(), "column");
    expectPresentOrPending(RPC::all, QSet<QString>(procedures().keyBegin(), procedures().keyEnd()), "procedure");
}

TEST(BackendNamesCatalogueTest, ProceduresTakeExactlyTheListedParameters) {
    const auto present = procedures();
    for (const RPCParameterKeys& entry : RPC::parameterKeys()) {
        if (!present.contains(entry.procedure)) continue;
        QSet<QString> expected;
        for (const QLatin1String key : entry.required) expected.insert(key);
        for (const QLatin1String key : entry.whenSet) expected.insert(key);
        EXPECT_EQ(present.value(entry.procedure), expected) << entry.procedure.data();
    }
}

TEST(BackendNamesCatalogueTest, TheNamesOfThisFoundationAreAllThere) {
    EXPECT_TRUE(relations().contains(Table::userProfiles));
    for (const QLatin1String column : {Column::userId, Column::avatarUrl, Column::bio, Column::displayName,
                                       Column::createdAt, Column::updatedAt})
        EXPECT_TRUE(columns().contains(column)) << column.data();
    EXPECT_EQ(procedures().value(RPC::bleAccountSecret, {QStringLiteral("missing")}), QSet<QString>());
}

}  // namespace
