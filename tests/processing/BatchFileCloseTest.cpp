#include "BatchFileRunsFixture.h"

#include <QDir>
#include <QFileInfo>

using BatchOutputs::Outcome;

namespace {

// What a run files is decided by its close: what happened while its folder dialog was open or its
// questions were asked (an order cancelled, another batch's file of the same payer recorded) stops
// it there, and one file carrying a payee as an original for two orders is asked for.
class BatchFileClose : public BatchFileRuns
{
protected:
    // Orders 1000 to 1002 of one payer: their payer rows carry one TIN, and each files payee
    // 500000001 on 1099-MISC.
    void OnePayer()
    {
        ASSERT_TRUE(
            db().exec({R"(UPDATE "Company" SET "TaxID" = '123451000' WHERE "CompanyID" IN ('P1001', 'P1002'))", {}}));
    }
    QString FileOf(const QString& name) const { return QDir::toNativeSeparators(out.filePath(name)); }
    QString TheirFileOf(const QString& name) const { return QDir::toNativeSeparators(theirOut.filePath(name)); }
    QStringList FiledPayees()
    {
        return Column(R"(SELECT CAST(P."OrderID" AS TEXT) || ':' || P."PayeeTIN" FROM "TWKBatchFilePayees" P
            JOIN "TWKBatchFiles" F ON F."RunID" = P."RunID" ORDER BY P."OrderID")");
    }
    static QString Twice(const QString& orders)
    {
        return "orders " + orders + ": the 1099MISC payee with TIN ending 0001 of payer 123451000 for 2012";
    }
};

} // namespace

// B cancels order 1001 on Manage Orders while A's folder dialog is open: A's file is removed,
// nothing of the run is recorded, and A is told which order B cancelled, and when.
TEST_P(BatchFileClose, AnOrderCancelledDuringTheRunStopsItsClose)
{
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()}) {
        Fresh(*kind);
        WhileFolderOpen(*kind, [&] {
            ASSERT_TRUE(second->exec({R"(UPDATE "TWKOrders" SET "OrderStatus" = 'X', "WhoStamp" = 'OPER2',
                "DateStamp" = '2013-01-15 10:31:00' WHERE "OrderID" = 1001)",
                {}}));
        });
        EXPECT_EQ(Generate(*kind), Outcome::NotWritten);
        EXPECT_EQ(prompter.texts().mid(1),
            (QStringList {
                QString("While the %1 of %2 B1 was being written, order 1001 was cancelled by OPER2 at "
                        "2013-01-15 10:31:00: the file was removed, so no %1 was written. Take the cancelled "
                        "order out of the batch (Edit, select it in the Order List, Remove, Save) and generate "
                        "again.")
                    .arg(FileWord(*kind), kind->batchName),
                kind->specFailure}))
            << prompter.said.join('\n').toStdString();
        EXPECT_EQ(Files(), QStringList());
        EXPECT_EQ(RunRows(), QStringList());
        EXPECT_EQ(Column(R"(SELECT COALESCE("OrderQty", '') FROM )" + SqlDialect::quote(kind->headerTable)),
            QStringList {""});
        ASSERT_TRUE(db().exec({R"(UPDATE "TWKOrders" SET "OrderStatus" = 'P')", {}}));
    }
}

// Orders 1000 and 1001 of one payer each file payee 500000001, and both are in batch B1: its one
// file would carry the payee as an original twice. Asked, default No; Yes files it on purpose.
TEST_P(BatchFileClose, OnePayeeForTwoOrdersInOneFileIsAsked)
{
    OnePayer();
    const BatchKind& kind = BatchKind::Fire();
    Fresh(kind, {"1000", "1001"});
    EXPECT_EQ(Generate(kind, {"1000", "1001"}), Outcome::NotWritten);
    EXPECT_EQ(prompter.yesNoDefaults, std::vector {Prompter::DefaultButton::No});
    EXPECT_EQ(prompter.texts().mid(1),
        QStringList {"IRS Spec File would file payees as originals for two orders at once:\n" + Twice("1000, 1001")
            + "\nA payee's return is filed once as an original: the second would be a duplicate. Keep the new IRS Spec "
              "File of FIRE batch B1 and name it for upload?"});
    EXPECT_EQ(Files(), QStringList());
    EXPECT_EQ(RunRows(), QStringList());

    prompter.said.clear();
    prompter.yesNoAnswers = {true};
    clock.advanceSecs(1);
    EXPECT_EQ(Generate(kind, {"1000", "1001"}), Outcome::Written) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(Files(), QStringList {"IRST-B1-20130115103001.irs"});
    EXPECT_EQ(FiledPayees(), (QStringList {"1000:500000001", "1001:500000001"}));
}

// Three batches of one payer's payee. A's run of B1 asks about the file of B0 that filed it, and
// while A's question is open B writes B2 with the payee (answering his own question Yes). A's Yes
// was to B0's file: A's close finds B's file, recorded since, and asks again; No, and nothing of A's
// run is recorded.
TEST_P(BatchFileClose, AFileRecordedWhileTheRunAskedIsAskedForAtTheClose)
{
    OnePayer();
    const BatchKind& kind = BatchKind::Fire();
    Fresh(kind, {"1000"});
    ASSERT_TRUE(db().exec({R"(UPDATE "TWKFBatches" SET "BatchID" = 'B0')", {}}));
    ASSERT_TRUE(db().exec({R"(UPDATE "TWKFBOrders" SET "BatchID" = 'B0')", {}}));
    ASSERT_EQ(GenerateAs(db(), "OPER", out.path(), kind, {"1000"}, "B0"), Outcome::Written)
        << prompter.said.join('\n').toStdString();
    const QString f0 = FileOf(Files().value(0));
    auto b1 = Header(kind, "B1");
    ASSERT_TRUE(Saved(kind, *b1, Members("B1", {"1001"})));
    auto b2 = Header(kind, "B2");
    ASSERT_TRUE(Saved(kind, *b2, Members("B2", {"1002"}), nullptr, second.get(), "OPER2"));
    clock.advanceSecs(1);
    prompter.said.clear();
    prompter.yesNoDefaults.clear();

    const QString earlierQuestion = "IRS Spec File would file payees as originals that an earlier file filed as "
                                    "originals for another order:\n";
    Outcome theirs = Outcome::NotWritten;
    prompter.onSaid = [&](const QString& line) {
        if (!line.startsWith("yesno||" + earlierQuestion))
            return false;
        theirs = GenerateAs(*second, "OPER2", theirOut.path(), kind, {"1002"}, "B2");
        return true;
    };
    prompter.yesNoAnswers = {true, true, false};
    EXPECT_EQ(GenerateAs(db(), "OPER", out.path(), kind, {"1001"}, "B1"), Outcome::NotWritten);
    EXPECT_EQ(theirs, Outcome::Written);
    const QString f2 = TheirFileOf(TheirFiles().value(0));
    const QString byB0 = "order 1001: the 1099MISC payee with TIN ending 0001 of payer 123451000 for 2012 was filed as "
                         "an original for order 1000 in "
        + f0 + ", written by OPER at 2013-01-15 10:30:00";
    const QString byB2 = "order 1001: the 1099MISC payee with TIN ending 0001 of payer 123451000 for 2012 was filed as "
                         "an original for order 1002 in "
        + f2 + ", written by OPER2 at 2013-01-15 10:30:01";
    ASSERT_FALSE(prompter.texts().isEmpty());
    EXPECT_EQ(prompter.texts().last(),
        earlierQuestion + byB2
            + "\nIf that file was uploaded, these payees are filed already. Keep the new IRS Spec "
              "File of FIRE batch B1 and name it for upload?");
    EXPECT_EQ(Files(), QStringList {QFileInfo(f0).fileName()});
    EXPECT_EQ(Column(R"(SELECT "BatchID" FROM "TWKBatchFiles" ORDER BY "BatchID")"), (QStringList {"B0", "B2"}));
    EXPECT_EQ(FiledPayees(), (QStringList {"1000:500000001", "1002:500000001"}));
    EXPECT_TRUE(prompter.texts().contains(earlierQuestion + byB0
        + "\nIf that file was uploaded, these payees are filed already. Keep the new IRS Spec File of FIRE batch B1 "
          "and "
          "name it for upload?"))
        << prompter.said.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchFileClose, TestEngines(), TestEngineName);

// Four orders of one payer: payee 1 in orders 1 and 3, payee 2 in orders 2, 3 and 4, payee 3 twice
// in order 1 alone (no second order), payee 4 once. Each payee carried by two orders is named
// once, with its orders as the file carries them, in the order the payees first came.
TEST(PayeesTwiceInFile, NamesEachPayeeOfTwoOrdersOnceInFileOrder)
{
    const auto payee = [](const QString& tin, const QString& account = {}) {
        return cFIREFormat::FiledOrder::Payee {"123451000", "2012", "1099MISC", tin, account};
    };
    QMap<qint64, cFIREFormat::FiledOrder> filed;
    filed[1].originals = {payee("500000003"), payee("500000001"), payee("500000003")};
    filed[2].originals = {payee("500000002"), payee("500000004", "A-1")};
    filed[3].originals = {payee("500000002"), payee("500000001"), payee("500000004", "A-2")};
    filed[4].originals = {payee("500000002")};
    const QString tail = " of payer 123451000 for 2012";
    EXPECT_EQ(BatchFiles::PayeesTwiceInFile(filed),
        (QStringList {"orders 1, 3: the 1099MISC payee with TIN ending 0001" + tail,
            "orders 2, 3, 4: the 1099MISC payee with TIN ending 0002" + tail}));
}
