/*
 * Checks how the columns of the recipient grid follow the chosen tab or form. Tab 0 sets the eight
 * headings and tab 5 leaves them standing, while SetForm can take them away and bring them back.
 */
#include "forms/ui/irsfAdvEntryMode.h"

#include <QTabBar>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

QStringList headings(const QTableWidget* grid)
{
    QStringList out;
    for (int i = 0; i < grid->columnCount(); ++i)
        out << grid->horizontalHeaderItem(i)->text();
    return out;
}

TEST(AdvEntryMode, OnlyTheFirstTabHasColumnsAndOtherTabsKeepThem)
{
    irsfAdvEntryMode grid;
    EXPECT_EQ(grid.tsForms->count(), 24);
    EXPECT_EQ(grid.tsForms->tabText(23), QStringLiteral("W2-G"));
    const QStringList columns = {QStringLiteral("PSSN"), QStringLiteral("P/B Name 1"), QStringLiteral("P/B Name 2"),
        QStringLiteral("Street Address"), QStringLiteral("City"), QStringLiteral("St"), QStringLiteral("Zip Code"),
        QStringLiteral("Acct Num.")};
    grid.SetTab(0);
    EXPECT_EQ(headings(grid.tdbRecipData), columns);
    grid.SetTab(5);
    EXPECT_EQ(grid.tsForms->tabText(grid.tsForms->currentIndex()), QStringLiteral("1099-B"));
    EXPECT_EQ(headings(grid.tdbRecipData), columns);

    grid.SetForm(QStringLiteral("1099MISC"));
    EXPECT_EQ(grid.tdbRecipData->columnCount(), 0);
    // The second identical call must not append the eight columns again; the headings are compared
    // as a whole list, so a duplicate would show. Setting up columns adds no rows either.
    grid.SetForm(QStringLiteral("1098"));
    grid.SetForm(QStringLiteral("1098"));
    EXPECT_EQ(headings(grid.tdbRecipData), columns);
    EXPECT_EQ(grid.tdbRecipData->rowCount(), 0);
}

} // namespace
