#include "BatchFixture.h"

#include "fire/FireFileValidator.h"
#include "fire/FireTestRow.h"
#include "processing/BatchMembers.h"
#include "processing/BatchOutputs.h"
#include "processing/BatchStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class BatchOutputsTest : public BatchTest
{
protected:
    QByteArray Only(const QString& nameFilter)
    {
        const QStringList files = QDir(out.path()).entryList({nameFilter}, QDir::Files);
        EXPECT_EQ(files.size(), 1) << nameFilter.toStdString();
        QFile f(QDir(out.path()).filePath(files.value(0)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir out;
};

} // namespace

TEST_P(BatchOutputsTest, ANewFireBatchFilledSavedAndGeneratedRecordsItsPayees)
{
    Order(101);
    Order(102);
    Order(103, "2012", {{"IRSTransState", "T"}});
    Recipient(101, 1);
    Recipient(101, 2);
    Recipient(101, 3, "G", "1099MISC_CorrectionG");
    Recipient(102, 1);
    Recipient(103, 1);

    const auto members = BatchMembers::Fill(db(), BatchKind::Fire(), "FB1", "50", "2012", {}, "OPER");
    ASSERT_TRUE(members.has_value());
    cTWKFBatches batch;
    batch.BatchID = "FB1";
    batch.BatchDescription = "first";
    ASSERT_TRUE(BatchStore::Save(db(), BatchKind::Fire(), nullptr, batch, *members, "OPER"));

    prompter.fileAnswers.push_back(out.path());
    int payees = 0;
    ASSERT_TRUE(BatchOutputs::GenerateFireFile(db(), "FB1", *members, testTransmitter(), &payees))
        << prompter.said.join('\n').toStdString();
    const QByteArray file = Only("IRST-FB1-20130115103000.irs");
    EXPECT_EQ(FireFileValidator::validate(file).join('\n').toStdString(), "");
    int bRecords = 0;
    for (qsizetype i = 0; i < file.size(); i += 750)
        bRecords += file.at(i) == 'B';
    EXPECT_EQ(bRecords, 4);
    EXPECT_EQ(payees, bRecords);
    EXPECT_EQ(Column(R"(SELECT "OrderQty" FROM "TWKFBatches" WHERE "BatchID" = 'FB1')"), QStringList {"4"});
    EXPECT_EQ(prompter.texts().last(), "Processing of IRS Spec File Complete!");

    // A cancelled folder writes nothing and says the file failed.
    prompter.said.clear();
    EXPECT_FALSE(BatchOutputs::GenerateFireFile(db(), "FB1", *members, testTransmitter()));
    EXPECT_EQ(prompter.texts().last(), "Failed to output IRS Spec File!");
}

TEST_P(BatchOutputsTest, APrintAndMailBatchWritesItsXmlAndTotals)
{
    Order(101);
    Order(102);
    Order(103);
    Recipient(101, 1);
    Recipient(101, 2, "B-G");
    Recipient(101, 3, "G", "1099MISC_CorrectionG");
    Recipient(101, 4, "C", "1099MISC_CorrectionC");
    Recipient(102, 1);
    Recipient(102, 2, {}, "1099MISC_Second");
    Recipient(103, 1, "G", "1099MISC_CorrectionG");
    const QList<BatchMember> members = Members("PM1", {"101", "102"});
    cTWKPMBatches batch;
    batch.BatchID = "PM1";
    batch.BatchDescription = "mail";
    ASSERT_TRUE(BatchStore::Save(db(), BatchKind::PrintMail(), nullptr, batch, members, "OPER"));

    prompter.fileAnswers.push_back(out.path());
    ASSERT_TRUE(BatchOutputs::GeneratePMFile(db(), "PM1", members)) << prompter.said.join('\n').toStdString();
    const QByteArray xml = Only("TWK-PM-XML-PM1-*.xml");
    EXPECT_TRUE(xml.contains("<TWKDoc")) << xml.left(200).toStdString();
    EXPECT_EQ(xml.count("<Recipient>"), 4);
    EXPECT_EQ(Column(R"(SELECT "OrderQty" FROM "TWKPMBatches")"), QStringList {"4"});
    EXPECT_EQ(prompter.texts().last(), "Processing of PM XML File Complete!");

    prompter.fileAnswers.push_back(out.path());
    const QString report = BatchOutputs::GenerateReport(db(), "PM1", members);
    ASSERT_FALSE(report.isEmpty()) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(Only("TWK-PM-Report-PM1-20130115103000.csv"),
        "OrderID,CompanyID,BatchID,FormID,Count\r\n101,P101,1099MISC_Base,1099MISC,2\r\n"
        "102,P102,1099MISC_Base,1099MISC,1\r\n102,P102,1099MISC_Second,1099MISC,1\r\n");
    EXPECT_EQ(desktop.opened, QStringList {report});

    // Only correction copies: nothing to report, and no file.
    prompter.said.clear();
    prompter.fileAnswers.push_back(out.path());
    EXPECT_TRUE(BatchOutputs::GenerateReport(db(), "PM2", Members("PM2", {"103"})).isEmpty());
    EXPECT_EQ(prompter.texts().mid(1), (QStringList {"No Records to Export!", "Unable to Generate Report!"}));
    EXPECT_TRUE(QDir(out.path()).entryList({"TWK-PM-Report-PM2*"}, QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchOutputsTest, TestEngines(), TestEngineName);
