// The navigation table is the one registry of screens: the bar is made from its rows, every id of
// widgets/ScreenIds.h belongs to one row, and each row's screen answers to that id.
#include "shell/NavigationTable.h"

#include "app/AppGlobals.h"
#include "app/BasicStartupData.h"
#include "data/cTWK.h"
#include "shell/NavigationBar.h"
#include "shell/mfrmTarnwick.h"
#include "support/TestDatabase.h"
#include "widgets/ScreenIds.h"
#include "widgets/TwkScreen.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

TEST(NavigationTable, EveryIdHasOneRowAndEveryBarItemLeadsToItsRow)
{
    const NavigationTable table = NavigationTable::standard();
    std::map<int, QString> ids;
    std::set<QString> keys;
    std::set<QString> groups;
    for (const NavigationGroup& g : table.groups())
        EXPECT_TRUE(groups.insert(g.key).second) << g.key.toStdString();
    for (const ScreenRow& row : table.rows()) {
        SCOPED_TRACE(row.key.toStdString());
        EXPECT_TRUE(keys.insert(row.key).second) << "a key stands in two rows";
        EXPECT_NE(std::find(Screens::All.begin(), Screens::All.end(), row.id), Screens::All.end()) << row.id;
        const auto [at, fresh] = ids.emplace(row.id, row.key);
        EXPECT_TRUE(fresh) << "the id of " << at->second.toStdString();
        if (!row.group.isEmpty()) {
            EXPECT_TRUE(groups.count(row.group)) << row.group.toStdString();
            EXPECT_FALSE(row.caption.isEmpty());
        }
    }
    EXPECT_EQ(ids.size(), Screens::All.size()) << "an id no row leads to";

    iEditMode = EditModeBrowse;
    BasicStartupData data;
    mfrmTarnwick w(data);
    NavigationBar* bar = w.xpbMainMenu();
    int items = 0;
    for (const QString& group : bar->groupKeys()) {
        for (const QString& key : bar->itemKeys(group)) {
            SCOPED_TRACE(key.toStdString());
            const ScreenRow* row = table.byKey(key);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->group, group);
            EXPECT_EQ(bar->itemCaption(group, key), row->caption);
            ++items;
        }
    }
    EXPECT_EQ(items, std::count_if(table.rows().begin(), table.rows().end(), [](const ScreenRow& r) {
        return !r.group.isEmpty();
    })) << "a row with a group and no item";
}

// A row's screen reports the row's id, so the bar, iActiveScreen and the menus that look a screen
// up by id agree on which screen is shown.
TEST(NavigationTable, EachScreenAnswersToItsRowsId)
{
    TestDatabase tdb(DbEngine::SQLite);
    cTWK::Instance().SetConnection(tdb.connection());
    cTWK::Instance().CurrentUser = cUser::BuiltIn();
    iEditMode = EditModeBrowse;
    const NavigationTable table = NavigationTable::standard();
    for (const ScreenRow& row : table.rows()) {
        SCOPED_TRACE(row.key.toStdString());
        std::unique_ptr<TwkScreen> screen(row.create(nullptr));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->screenId(), row.id);
    }
    cTWK::Release();
}
