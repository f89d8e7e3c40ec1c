#include "TamveloData/BackendNames.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

template <std::size_t N>
QSet<QString> declaredNames(const std::array<QLatin1String, N>& names) {
    QSet<QString> set;
    for (const QLatin1String name : names) set.insert(name);
    return set;
}

QString lowerCamel(const QString& snake) {
    QString out;
    bool upper = false;
    for (const QChar c : snake) {
        if (c == u'_') upper = true;
        else out += upper ? c.toUpper() : c, upper = false;
    }
    return out;
}

TEST(BackendNamesTest, EveryNameIsUniqueSnakeCaseAndTablesAndProceduresDoNotShareOne) {
    const QRegularExpression snake(QStringLiteral("^[a-z]+(_[a-z]+)*$"));
    EXPECT_EQ(declaredNames(Table::all).size(), 26);
    EXPECT_EQ(declaredNames(Column::all).size(), 74);
    EXPECT_EQ(declaredNames(RPC::all).size(), 75);
    for (const QLatin1String name : Table::all) EXPECT_TRUE(snake.match(name).hasMatch()) << name.data();
    for (const QLatin1String name : Column::all) EXPECT_TRUE(snake.match(name).hasMatch()) << name.data();
    for (const QLatin1String name : RPC::all) EXPECT_TRUE(snake.match(name).hasMatch()) << name.data();
    EXPECT_TRUE(declaredNames(Table::all).intersect(declaredNames(RPC::all)).isEmpty());
}

TEST(BackendNamesTest, ConstantsCarryTheirValuesAndSpotChecks) {
    EXPECT_EQ(Table::userProfiles, QLatin1String("user_profiles"));
    EXPECT_EQ(Table::presentationsWithStats, QLatin1String("presentations_with_stats"));
    EXPECT_EQ(Column::isPrimaryForPresentation, QLatin1String("is_primary_for_presentation"));
    EXPECT_EQ(RPC::searchPresentations, QLatin1String("search_presentations"));
    EXPECT_EQ(RPC::bleAccountSecret, QLatin1String("ble_account_secret"));
    EXPECT_EQ(lowerCamel(QStringLiteral("search_presentations")), QStringLiteral("searchPresentations"));
}

TEST(BackendNamesTest, EveryProcedureListsItsParametersOnceWithThePPrefix) {
    const auto table = RPC::parameterKeys();
    ASSERT_EQ(table.size(), RPC::all.size());
    const QRegularExpression key(QStringLiteral("^p_[a-z]+(_[a-z]+)*$"));
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].procedure, RPC::all[i]);
        QSet<QString> seen;
        for (const auto& keys : {table[i].required, table[i].whenSet})
            for (const QLatin1String k : keys) {
                EXPECT_TRUE(key.match(k).hasMatch()) << k.data();
                EXPECT_FALSE(seen.contains(k)) << k.data();
                seen.insert(k);
            }
    }
    const auto find = [&](QLatin1String name) {
        for (const RPCParameterKeys& entry : table)
            if (entry.procedure == name) return entry;
        return RPCParameterKeys{};
    };
    const RPCParameterKeys record = find(RPC::recordPresentationControlEvent);
    EXPECT_EQ(record.required.size(), 4u);
    EXPECT_EQ(record.whenSet.size(), 3u);
    EXPECT_TRUE(find(RPC::bleAccountSecret).required.empty());
    EXPECT_EQ(find(RPC::duplicatePresentation).whenSet.front(), QLatin1String("p_new_name"));
}

}  // namespace
