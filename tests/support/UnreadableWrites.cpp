/*
 * Turns each unreadable write that CommitNotice reports into a failure of the running test. The
 * handler notes the text in a shared set, which the listener empties as the next test starts.
 */
#include "support/UnreadableWrites.h"

#include "app/CommitNotice.h"

#include <QMutex>
#include <QSet>
#include <QString>
#include <gtest/gtest.h>

namespace {

QMutex mutex;
QSet<QString> told; // the texts the running test failed on

// Each test is told of a text once, however often it runs it.
class ForgetAtEachTest : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        const QMutexLocker lock(&mutex);
        told.clear();
    }
};

} // namespace

void FailOnUnreadableWrites()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetAtEachTest);
    CommitNotice::WatchUnreadableWrites([](QStringView sql) {
        {
            // Looking up and inserting under one lock lets a text reported by two threads at once
            // fail only once. The block ends before ADD_FAILURE, so the lock is not held while
            // reporting.
            const QMutexLocker lock(&mutex);
            if (told.contains(sql.toString()))
                return;
            told.insert(sql.toString());
        }
        ADD_FAILURE() << "A write the lists cannot read: its statement must start with INSERT INTO \"T\", "
                         "UPDATE \"T\" or DELETE FROM \"T\" (the table's name quoted), so that the lists of T "
                         "learn of it at the commit:\n"
                      << sql.toString().toStdString();
    });
}
