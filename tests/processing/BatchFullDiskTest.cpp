#include "BatchFixture.h"
#include "fire/FireTestRow.h"
#include "processing/BatchOutputs.h"
#include "support/SmallDisk.h"

#include <QDir>

namespace {

class BatchFullDiskTest : public BatchTest
{
};

} // namespace

// A FIRE file or a print-and-mail file written to a disk that fills on the way: the operator is
// told that the disk is full, with the file's name, and nothing of the file stays on the disk.
TEST_P(BatchFullDiskTest, AFullDiskIsSaidWithTheFileAndLeavesNothing)
{
    SmallDisk disk(4096);
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    Order(101);
    for (int seq = 1; seq <= 20; ++seq)
        Recipient(101, seq);
    const struct
    {
        const BatchKind& kind;
        const char* batch;
        const char* file;
    } kinds[] = {{BatchKind::Fire(), "FB1", "Unable to write the FIRE file "},
        {BatchKind::PrintMail(), "PM1", "Unable to write the file "}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.batch);
        const QList<BatchMember> members = Members(k.batch, {"101"});
        std::unique_ptr<cTWKBatchHeader> batch = k.kind.newHeader();
        batch->BatchID = k.batch;
        batch->BatchDescription = "January";
        ASSERT_TRUE(Saved(k.kind, *batch, members)) << prompter.said.join('\n').toStdString();
        prompter.said.clear();
        prompter.fileAnswers = {disk.path()};
        const BatchOutputs::Outcome outcome = k.kind.fire
            ? BatchOutputs::GenerateFireFile(db(), k.batch, members, testTransmitter(), "OPER")
            : BatchOutputs::GeneratePMFile(db(), k.batch, members, "OPER");
        EXPECT_EQ(outcome, BatchOutputs::Outcome::NotWritten);
        const QStringList said = prompter.said.filter(QLatin1String(k.file));
        ASSERT_EQ(said.size(), 1) << prompter.said.join('\n').toStdString();
        EXPECT_TRUE(said[0].contains(QDir::toNativeSeparators(disk.path()) + QLatin1Char('/')))
            << said[0].toStdString();
        EXPECT_TRUE(said[0].endsWith(QStringLiteral(": The disk is full."))) << said[0].toStdString();
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList {"filler"});
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchFullDiskTest, TestEngines(), TestEngineName);
