#include "processing/BatchOutputs.h"

#include "BatchFixture.h"
#include "app/TransactionScope.h"
#include "fire/FireFileValidator.h"
#include "fire/FireTestRow.h"
#include "processing/BatchEMails.h"
#include "processing/BatchMembers.h"
#include "processing/BatchStore.h"
#include "support/FakeProcessingService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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
    // A new batch of the kind saved with the members, its description "January".
    void SaveNew(const BatchKind& kind, const QString& id, const QList<BatchMember>& members)
    {
        std::unique_ptr<cTWKBatchHeader> batch = kind.newHeader();
        batch->BatchID = id;
        batch->BatchDescription = "January";
        ASSERT_TRUE(Saved(kind, *batch, members)) << prompter.said.join('\n').toStdString();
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
    ASSERT_TRUE(Saved(BatchKind::Fire(), batch, *members));

    prompter.fileAnswers.push_back(out.path());
    int payees = 0;
    ASSERT_TRUE(BatchOutputs::GenerateFireFile(db(), "FB1", *members, testTransmitter(), "OPER", &payees)
        == BatchOutputs::Outcome::Written)
        << prompter.said.join('\n').toStdString();
    // The originals in one file, the correction in one of its own, each named for its upload type.
    const QByteArray file = Only("IRST-FB1-20130115103000.irs");
    const QByteArray corrections = Only("IRST-FB1-20130115103000-Correction.irs");
    QByteArray marks;
    for (const QByteArray* f : {&file, &corrections}) {
        EXPECT_EQ(FireFileValidator::validate(*f).join('\n').toStdString(), "");
        for (qsizetype i = 0; i < f->size(); i += 750)
            if (f->at(i) == 'B')
                marks += f->at(i + 5);
        marks += '|';
    }
    EXPECT_EQ(marks, "   |G|");
    EXPECT_EQ(payees, 4);
    EXPECT_EQ(Column(R"(SELECT "OrderQty" FROM "TWKFBatches" WHERE "BatchID" = 'FB1')"), QStringList {"4"});
    EXPECT_EQ(prompter.texts().last(),
        "Processing of IRS Spec File Complete!\n\nUpload as an Original File: "
            + QDir::toNativeSeparators(out.filePath("IRST-FB1-20130115103000.irs")) + "\nUpload as a Correction File: "
            + QDir::toNativeSeparators(out.filePath("IRST-FB1-20130115103000-Correction.irs")));

    // A cancelled folder writes nothing and says the file failed.
    prompter.said.clear();
    EXPECT_EQ(BatchOutputs::GenerateFireFile(db(), "FB1", *members, testTransmitter(), "OPER"),
        BatchOutputs::Outcome::NotWritten);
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
    ASSERT_TRUE(Saved(BatchKind::PrintMail(), batch, members));

    prompter.fileAnswers.push_back(out.path());
    ASSERT_TRUE(BatchOutputs::GeneratePMFile(db(), "PM1", members, "OPER") == BatchOutputs::Outcome::Written)
        << prompter.said.join('\n').toStdString();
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
    SaveNew(BatchKind::PrintMail(), "PM2", Members("PM2", {"103"}));
    prompter.said.clear();
    prompter.fileAnswers.push_back(out.path());
    EXPECT_TRUE(BatchOutputs::GenerateReport(db(), "PM2", Members("PM2", {"103"})).isEmpty());
    EXPECT_EQ(prompter.texts().mid(1), (QStringList {"No Records to Export!", "Unable to Generate Report!"}));
    EXPECT_TRUE(QDir(out.path()).entryList({"TWK-PM-Report-PM2*"}, QDir::Files).isEmpty());
}

// A report of the same name in the folder (the same batch in the same second) is kept as it was:
// the new one takes the next free name, and the operator is told both.
TEST_P(BatchOutputsTest, ATotalsReportReplacesNoFile)
{
    Order(101);
    Recipient(101, 1);
    const QList<BatchMember> members = Members("PM1", {"101"});
    SaveNew(BatchKind::PrintMail(), "PM1", members);
    const QString name = "TWK-PM-Report-PM1-20130115103000.csv";
    {
        QFile taken(out.filePath(name));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write("the operator's own notes\r\n");
    }

    prompter.fileAnswers.push_back(out.path());
    const QString report = BatchOutputs::GenerateReport(db(), "PM1", members);
    EXPECT_EQ(report, out.filePath("TWK-PM-Report-PM1-20130115103000-2.csv")) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(Only(name), "the operator's own notes\r\n");
    EXPECT_EQ(Only("TWK-PM-Report-PM1-20130115103000-2.csv"),
        "OrderID,CompanyID,BatchID,FormID,Count\r\n101,P101,1099MISC_Base,1099MISC,1\r\n");
    EXPECT_EQ(prompter.texts().last(),
        "Report Generation Complete\n\nThe report: " + QDir::toNativeSeparators(report) + "\n\nThe name " + name
            + " was taken in the folder, so nothing there was replaced: this one is named "
              "TWK-PM-Report-PM1-20130115103000-2.csv.");
}

// Every file named after a batch takes its id by one rule: a "/" (or anything else a file name
// cannot hold) becomes "_", and each file is written.
TEST_P(BatchOutputsTest, ABatchIdWithASlashNamesEveryFileByOneRule)
{
    Order(101);
    Recipient(101, 1);
    const QList<BatchMember> members = Members("2013/01 a", {"101"});
    SaveNew(BatchKind::Fire(), "2013/01 a", members);
    SaveNew(BatchKind::PrintMail(), "2013/01 a", members);

    prompter.fileAnswers = {out.path(), out.path(), out.path()};
    EXPECT_TRUE(BatchOutputs::GenerateFireFile(db(), "2013/01 a", members, testTransmitter(), "OPER")
        == BatchOutputs::Outcome::Written)
        << prompter.said.join('\n').toStdString();
    EXPECT_TRUE(BatchOutputs::GeneratePMFile(db(), "2013/01 a", members, "OPER") == BatchOutputs::Outcome::Written)
        << prompter.said.join('\n').toStdString();
    EXPECT_FALSE(BatchOutputs::GenerateReport(db(), "2013/01 a", members).isEmpty())
        << prompter.said.join('\n').toStdString();
    QStringList names = QDir(out.path()).entryList(QDir::Files);
    names.replaceInStrings(QRegularExpression("\\d{14}"), "<stamp>");
    EXPECT_EQ(names,
        (QStringList {
            "IRST-2013_01_a-<stamp>.irs", "TWK-PM-Report-2013_01_a-<stamp>.csv", "TWK-PM-XML-2013_01_a-<stamp>.xml"}));
    // The quantity is recorded on the batch as it is named, not as its files are.
    EXPECT_EQ(Column(R"(SELECT "OrderQty" FROM "TWKFBatches" WHERE "BatchID" = '2013/01 a')"), QStringList {"1"});
    EXPECT_EQ(Column(R"(SELECT "OrderQty" FROM "TWKPMBatches" WHERE "BatchID" = '2013/01 a')"), QStringList {"1"});
}

// A file whose run cannot be recorded (another operator holds the batch's row past the lock wait)
// is not left behind as if it could be uploaded: it is removed, and the operator told why. Held
// before the run begins, nothing is written at all.
TEST_P(BatchOutputsTest, AFileWhoseRunCannotBeRecordedIsRemoved)
{
    Order(101);
    Recipient(101, 1);
    const QList<BatchMember> members = Members("FB1", {"101"});
    SaveNew(BatchKind::Fire(), "FB1", members);
    ASSERT_TRUE(db().setLockWait(100));
    for (const bool atFolder : {true, false}) {
        // Another operator holds the batch's row while this one's file is written, or from before.
        auto other = tdb->openAnother();
        std::optional<TransactionScope> holding;
        const auto hold = [&] {
            holding.emplace(*other);
            EXPECT_TRUE(other->exec({R"(UPDATE "TWKFBatches" SET "Comment" = 'busy' WHERE "BatchID" = 'FB1')", {}}));
        };
        if (atFolder)
            prompter.onSaid = [&](const QString& line) {
                if (!line.startsWith("folder|"))
                    return false;
                hold();
                return true;
            };
        else
            hold();

        prompter.said.clear();
        prompter.fileAnswers = {out.path()};
        EXPECT_EQ(BatchOutputs::GenerateFireFile(db(), "FB1", members, testTransmitter(), "OPER"),
            BatchOutputs::Outcome::NotWritten);
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList());
        const QStringList said = prompter.said.mid(atFolder ? 1 : 0);
        ASSERT_EQ(said.size(), 2) << prompter.said.join('\n').toStdString();
        // In the program's own words, without the engine's number.
        EXPECT_EQ(said[0], "error||" + DbError::LockWaitText());
        EXPECT_EQ(prompter.texts().last(), "Failed to output IRS Spec File!");
        holding->rollback();
    }
    // On SQLite the run could not even take its record back while the other operator held the
    // database: it names no file, so nothing is said of it, and the next run is written.
    prompter.said.clear();
    prompter.fileAnswers = {out.path()};
    ASSERT_EQ(BatchOutputs::GenerateFireFile(db(), "FB1", members, testTransmitter(), "OPER"),
        BatchOutputs::Outcome::Written);
    EXPECT_EQ(prompter.texts().last(),
        "Processing of IRS Spec File Complete!\n\nUpload as an Original File: "
            + QDir::toNativeSeparators(out.filePath("IRST-FB1-20130115103000.irs")));
    EXPECT_EQ(Column(R"(SELECT "State" FROM "TWKBatchFiles" WHERE "Files" <> '')"), QStringList {"D"});
}

// The 1042-S has no place in a FIRE file (Publication 1220): its recipients are named as left out
// when the file is written, in the notes of the orders when the batch is saved as transmitted, and
// an order with nothing in the file is neither marked transmitted nor confirmed.
TEST_P(BatchOutputsTest, RecipientsOfThe1042SAreLeftOutAndNamedNotFiled)
{
    FakeProcessingService service;
    service.use();
    Order(101);
    Order(102);
    Recipient(101, 1);
    Recipient1042S(101, 1);
    Recipient1042S(102, 1);
    Recipient1042S(102, 2);
    const QList<BatchMember> members = Members("FB1", {"101", "102"});
    SaveNew(BatchKind::Fire(), "FB1", members);

    prompter.fileAnswers = {out.path()};
    int payees = 0;
    ASSERT_TRUE(BatchOutputs::GenerateFireFile(db(), "FB1", members, testTransmitter(), "OPER", &payees)
        == BatchOutputs::Outcome::Written);
    EXPECT_EQ(payees, 1);
    EXPECT_EQ(prompter.said.mid(1),
        (QStringList {"warning|FIRE File|The FIRE file was written. These recipients are not in this file (Publication "
                      "1220); the 1042-S needs its own filing:\n1042-S of company P101 (order 101): 1 recipient\n"
                      "1042-S of company P102 (order 102): 2 recipients",
            "info||Processing of IRS Spec File Complete!\n\nUpload as an Original File: "
                + QDir::toNativeSeparators(out.filePath("IRST-FB1-20130115103000.irs"))}));

    const AsRead read = ReadNow(db(), BatchKind::Fire(), "FB1");
    const BatchStore::StoredBatch atEdit = read.shown();
    auto transmitted = BatchStore::LoadHeader(db(), BatchKind::Fire(), "FB1");
    transmitted->TransState = "T";
    transmitted->TransDate = "01/15/2013";
    transmitted->FileID() = "IRS-77";
    ASSERT_TRUE(Saved(BatchKind::Fire(), *transmitted, members, &atEdit)) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(Column(R"(SELECT "IRSTransState" FROM "TWKOrders" ORDER BY "OrderID")"), (QStringList {"T", "P"}));
    const QString marked = "Generated IRS Transmittal for Batch: FB1\r\nIRSID: IRS-77\r\nTrans Date: 01/15/2013\r\n"
                           "Not e-filed, not in this file (Publication 1220); the 1042-S needs its own filing:\r\n";
    EXPECT_EQ(Column(R"(SELECT "Message0" FROM "TWKOrderNotes" ORDER BY "OrderID", "Seq")"),
        (QStringList {marked + "1042-S of company P101 (order 101): 1 recipient\r\n",
            marked
                + "1042-S of company P102 (order 102): 2 recipients\r\nThe order was not marked transmitted: none "
                  "of its recipients is in this file.\r\n"}));

    prompter.said.clear();
    ASSERT_TRUE(BatchEMails::Dispatch(db(), BatchKind::Fire(), *transmitted, members, "OPER"));
    ASSERT_EQ(service.emails().size(), 1);
    EXPECT_TRUE(service.emails()[0].xml.contains("<TWKOrderID>101</TWKOrderID>"));
    EXPECT_EQ(prompter.texts(),
        (QStringList {"No confirmation was sent for order 102: none of its recipients is in the FIRE file (not in this "
                      "file (Publication 1220); the 1042-S needs its own filing). The order's notes say so.",
            "Sent Print and Mail Message Success!"}));
    EXPECT_EQ(Column(R"(SELECT "Message0" FROM "TWKOrderNotes" WHERE "Seq" = 2 ORDER BY "OrderID")"),
        (QStringList {
            "Sent Order Transmission E-Mail confirmation to customer: cust101@example.com\r\nNot e-filed, not "
            "in this file (Publication 1220); the 1042-S needs its own filing:\r\n1042-S of company P101 "
            "(order 101): 1 recipient",
            "Order Transmission E-Mail not sent: none of the order's recipients is in the FIRE file of batch FB1.\r\n"
            "Not e-filed, not in this file (Publication 1220); the 1042-S needs its own filing:\r\n1042-S of company "
            "P102 (order 102): 2 recipients"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchOutputsTest, TestEngines(), TestEngineName);
