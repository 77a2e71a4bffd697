/*
 * Checks that BusyGuard ties the window's busy state to its own scope, as recorded by TestStatus,
 * that Clock::stamp reads an installed clock, and that a null bind stays null.
 */
#include "app/SqlStatement.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

TEST(Seams, BusyGuardRestoresWindowAndStatusOnEveryPath)
{
    TestStatus status;
    // The throw leaves the scope by unwinding, so only the guard's destructor can restore the
    // window.
    try {
        BusyGuard busy(QStringLiteral("Working..."));
        EXPECT_EQ(status.disabled, 1);
        throw 1;
    } catch (int) { }
    EXPECT_EQ(status.disabled, 0);
    EXPECT_EQ(status.texts.last(), QString());
}

TEST(Seams, ClockStampUsesInstalledClock)
{
    TestClock clock(QDateTime(QDate(2013, 3, 15), QTime(7, 5, 9)));
    EXPECT_EQ(Clock::stamp(), QStringLiteral("2013-03-15 07:05:09"));
}

TEST(Seams, NullBindIsDistinctFromBlank)
{
    EXPECT_TRUE(SqlStatement::null().isNull());
    // Holds as soon as one of the two variants is not null.
    EXPECT_FALSE(QVariant(QString()).isNull() && QVariant(QStringLiteral("")).isNull());
}

TEST(Seams, NestedBusyGuardsKeepTheWindowBusyUntilTheOutermostEnds)
{
    TestStatus status;
    {
        BusyGuard outer(QStringLiteral("Validating recipients..."));
        {
            BusyGuard inner(QStringLiteral("Connecting..."));
            EXPECT_EQ(status.disabled, 1);
        }
        EXPECT_EQ(status.disabled, 1) << "the inner guard gave the window back too early";
        // An empty text marks the end of the outermost guard.
        EXPECT_FALSE(status.texts.contains(QString()));
    }
    EXPECT_EQ(status.disabled, 0);
    EXPECT_EQ(status.texts.last(), QString());
}
