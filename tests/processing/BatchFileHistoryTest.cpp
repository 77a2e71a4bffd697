#include "BatchFileRunsFixture.h"
#include "app/FieldCipherKey.h"
#include "app/TransactionScope.h"
#include "data/DbSchema.h"
#include "data/FieldCipher.h"
#include "data/RecipientEncryption.h"
#include "data/RecordKind.h"
#include "data/cDefault.h"
#include "support/ReversingCipher.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <functional>

using BatchOutputs::Outcome;
using BatchStore::SaveOutcome;

namespace {

const QStringList kAll {"1000", "1001", "1002", "1003", "1004"};

// What a batch's files held stays known: a file written since an operator's screen showed the
// batch stops his save and his delete, one run of a batch writes at a time, a file is known by
// what it holds, and an order or payee filed with an earlier file (of a batch reopened or deleted
// since, or of another order) goes into a new file only on purpose.
class BatchFileHistory : public BatchFileRuns
{
protected:
    // B's screen shows the batch as stored now; his save as transmitted or his edit is made from it.
    SaveOutcome TheySave(const AsRead& read, const BatchKind& kind, const QStringList& orders)
    {
        const BatchStore::StoredBatch atEdit = read.shown();
        auto edit = BatchStore::LoadHeader(*second, kind, "B1");
        edit->OrderQty = read.header->OrderQty;
        return BatchStore::Save(*second, kind, &atEdit, *edit, Members("B1", orders), "OPER2");
    }
    QString FileOf(const QString& name) const { return QDir::toNativeSeparators(out.filePath(name)); }
    QString Orders(const QString& column)
    {
        return Column(QStringLiteral("SELECT \"%1\" FROM \"TWKOrders\" ORDER BY \"OrderID\"").arg(column)).join("");
    }
};

} // namespace

// B wrote F1 and uploaded it; his screen shows the batch with F1. A writes F2 meanwhile. B's save
// as transmitted, his delete and his edit of the members, each made from what his screen showed,
// are refused by the file written since, named with who wrote it and when; nothing is written.
TEST_P(BatchFileHistory, AnEditBegunBeforeAFileWasWrittenDoesNotSaveOverIt)
{
    const QString f2 = "IRST-B1-20130115103001.irs";
    struct Case
    {
        const char* name;
        std::function<int(const AsRead&)> theirs; // an outcome: SaveOutcome or DeleteOutcome, as a number
        int changed;
        QString since;
    };
    const QList<Case> cases {
        {"save as transmitted",
            [this](const AsRead& read) { return int(TheySaveTransmittedAsRead(read, BatchKind::Fire())); },
            int(SaveOutcome::ChangedByOther), "since you began editing it; nothing was saved"},
        {"delete",
            [this](const AsRead& read) {
                return int(BatchStore::Delete(*second, BatchKind::Fire(), read.shown(), "OPER2"));
            },
            int(BatchStore::DeleteOutcome::ChangedByOther), "since it was shown; nothing was deleted"},
        {"member taken out",
            [this](const AsRead& read) {
                return int(TheySave(read, BatchKind::Fire(), {"1000", "1001", "1002", "1003"}));
            },
            int(SaveOutcome::ChangedByOther), "since you began editing it; nothing was saved"},
    };
    for (const Case& c : cases) {
        Fresh(BatchKind::Fire());
        ASSERT_EQ(TheyGenerate(BatchKind::Fire()), Outcome::Written) << prompter.said.join('\n').toStdString();
        const AsRead theirScreen = ReadNow(*second, BatchKind::Fire(), "B1");
        clock.advanceSecs(1);
        ASSERT_EQ(Generate(BatchKind::Fire()), Outcome::Written) << prompter.said.join('\n').toStdString();
        prompter.said.clear();
        EXPECT_EQ(c.theirs(theirScreen), c.changed) << c.name << prompter.said.join('\n').toStdString();
        ASSERT_EQ(prompter.texts().size(), 1) << c.name;
        EXPECT_TRUE(prompter.texts()[0].startsWith("FIRE batch B1 was changed by another user " + QString(c.since)
            + ". What changed:\n" + FileOf(f2)
            + " was written by OPER at 2013-01-15 10:30:01\nThe batch is shown as it is stored now"))
            << c.name << prompter.texts()[0].toStdString();
        EXPECT_EQ(Column(R"(SELECT COALESCE("TransState", '') FROM "TWKFBatches")"), QStringList {""}) << c.name;
        EXPECT_EQ(Column(R"(SELECT COUNT(*) FROM "TWKFBOrders")"), QStringList {"5"}) << c.name;
        EXPECT_EQ(Orders("IRSTransState"), "PPPPP") << c.name;
        clock.set(QDateTime(QDate(2013, 1, 15), QTime(10, 30, 0)));
    }
}

// One run of a batch at a time. While A's run waits at its folder dialog, B's Generate of the batch
// is refused and names A's run; A's file is written. A run whose close finds a file of the batch
// written since it began (by a program whose hold it could not see) is refused, its file removed.
TEST_P(BatchFileHistory, OneRunOfABatchAtATime)
{
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()}) {
        clock.set(QDateTime(QDate(2013, 1, 15), QTime(10, 30, 0)));
        Fresh(*kind);
        Outcome theirs = Outcome::Written;
        QStringList told;
        WhileFolderOpen(*kind, [&] {
            const qsizetype before = prompter.said.size();
            theirs = TheyGenerate(*kind);
            told = prompter.texts().mid(before);
        });
        EXPECT_EQ(Generate(*kind), Outcome::Written) << prompter.said.join('\n').toStdString();
        EXPECT_EQ(theirs, Outcome::NotWritten);
        EXPECT_EQ(told,
            (QStringList {"Another file run of " + kind->batchName
                    + " B1 is under way, begun by OPER at 2013-01-15 "
                      "10:30:00 on machine "
                    + Machine::current().name()
                    + ". One run of a batch at a time: its file "
                      "is the batch's newest. Generate again once it has finished.",
                kind->specFailure}));
        EXPECT_EQ(TheirFiles(), QStringList());
        EXPECT_EQ(Files().size(), 1);
        prompter.fileAnswers.clear();

        // A run the hold did not keep out finished while A's file was written.
        const QString elsewhere = theirOut.filePath("IRST-B1-elsewhere.irs");
        WhileFolderOpen(*kind, [&] {
            ASSERT_TRUE(
                second->exec({R"(INSERT INTO "TWKBatchFiles" ("RunID", "Kind", "BatchID", "Seq", "State", "Files",
                "Payees", "Members", "Started", "Finished", "WhoStamp") VALUES ('elsewhere', ?, 'B1', 99, 'D', ?, 5,
                '1000,1001,1002,1003,1004', '2013-01-15 10:30:01', '2013-01-15 10:30:01', 'OPER2'))",
                    {kind->fire ? "FIRE" : "PM", elsewhere}}));
        });
        clock.advanceSecs(1);
        prompter.said.clear();
        EXPECT_EQ(Generate(*kind), Outcome::Stale);
        EXPECT_EQ(prompter.texts().last(),
            QString(
                "%1 B1 was changed by another user while its %2 was being written: the file was removed, so no %2 was "
                "written. What changed:\n%3 was written by OPER2 at 2013-01-15 10:30:01\nThe batch is shown as it is "
                "stored now.")
                .arg(kind->batchName, FileWord(*kind), QDir::toNativeSeparators(elsewhere)));
        EXPECT_EQ(Files().size(), 1);
    }
}

// A file is known by what it holds. Stamps moved by printing the recipients' copies leave the
// file what it was: the batch is saved as transmitted. A payer corrected without a stamp, or a
// payee replaced by one with the same stamp and change counter, make it another file: refused
// by the order, without advising a new file of originals.
TEST_P(BatchFileHistory, AFileIsKnownByWhatItHolds)
{
    const BatchKind& kind = BatchKind::Fire();
    struct Case
    {
        const char* name;
        QList<SqlStatement> theirs;
        bool saved;
    };
    const QList<Case> cases {
        {"copies printed",
            {{R"(UPDATE "Recipient" SET "PrintingStatus" = 'Y', "DateStamp" = '2013-01-15 13:30:00', "WhoStamp" = 'OPER2')",
                {}}},
            true},
        {"payer corrected", {{R"(UPDATE "Company" SET "Name1" = 'Payer Corrected' WHERE "CompanyID" = 'P1000')", {}}},
            false},
        // The row keeps its stamp and, put back, its change counter.
        {"payee replaced",
            {{R"(UPDATE "Recipient" SET "TaxID" = '500009999' WHERE "CompanyID" = 'P1000')", {}},
                {R"(UPDATE "Recipient" SET "ChangeCount" = "ChangeCount" - 1 WHERE "CompanyID" = 'P1000')", {}}},
            false},
    };
    for (const Case& c : cases) {
        Fresh(kind, {"1000"});
        ASSERT_EQ(Generate(kind, {"1000"}), Outcome::Written) << prompter.said.join('\n').toStdString();
        const auto stamps = [this] {
            return Column(
                R"(SELECT "DateStamp" || ':' || CAST("ChangeCount" AS TEXT) FROM "Recipient" WHERE "CompanyID" = 'P1000')");
        };
        const QStringList before = stamps();
        for (const SqlStatement& st : c.theirs)
            ASSERT_TRUE(second->exec(st)) << c.name;
        EXPECT_EQ(stamps() == before, !c.saved) << c.name;
        prompter.said.clear();
        EXPECT_EQ(TheySaveTransmitted(kind), c.saved ? SaveOutcome::Saved : SaveOutcome::Refused)
            << c.name << prompter.said.join('\n').toStdString();
        if (!c.saved) {
            ASSERT_EQ(prompter.texts().size(), 1) << c.name;
            EXPECT_TRUE(prompter.texts()[0].contains(": order 1000 was changed after the file was written"))
                << prompter.texts()[0].toStdString();
            EXPECT_TRUE(
                prompter.texts()[0].contains("what differs is filed as corrections, not in a new file of originals"))
                << prompter.texts()[0].toStdString();
        }
        EXPECT_EQ(Column(R"(SELECT "IRSTransState" FROM "TWKOrders" WHERE "OrderID" = 1000)"),
            QStringList {c.saved ? "T" : "P"})
            << c.name;
        ASSERT_TRUE(db().exec({R"(UPDATE "TWKOrders" SET "IRSTransState" = 'P')", {}}));
        ASSERT_TRUE(db().exec({R"(UPDATE "Company" SET "Name1" = 'Payer P1000' WHERE "CompanyID" = 'P1000')", {}}));
        ASSERT_TRUE(db().exec({R"(UPDATE "Recipient" SET "TaxID" = '500000001' WHERE "CompanyID" = 'P1000')", {}}));
    }
}

// A batch saved as transmitted with its file and opened again since: a new file of it is asked
// for (default No), whatever its header says now.
TEST_P(BatchFileHistory, AReopenedBatchIsWrittenAgainOnlyOnPurpose)
{
    for (const BatchKind* kind : {&BatchKind::Fire(), &BatchKind::PrintMail()}) {
        Fresh(*kind);
        ASSERT_EQ(Generate(*kind), Outcome::Written);
        ASSERT_EQ(TheySaveTransmitted(*kind), SaveOutcome::Saved) << prompter.said.join('\n').toStdString();
        ASSERT_EQ(TheySaveTransmitted(*kind, {}, {}), SaveOutcome::Saved) << prompter.said.join('\n').toStdString();
        prompter.said.clear();
        prompter.yesNoDefaults.clear();
        clock.advanceSecs(1);
        EXPECT_EQ(Generate(*kind), Outcome::NotWritten);
        EXPECT_EQ(prompter.texts(),
            QStringList {kind->batchName + " B1 was saved as transmitted with its file " + FileOf(Files().value(0))
                + " (" + kind->fileIdLabel
                + " ID-77, Trans Date 01/15/2013), so the orders that file holds went out with it; the batch is open "
                  "again now. Write its "
                + FileWord(*kind) + " again?"});
        EXPECT_EQ(prompter.yesNoDefaults, std::vector {Prompter::DefaultButton::No});
        EXPECT_EQ(Files().size(), 1);
        prompter.fileAnswers.clear();
        ASSERT_TRUE(db().exec({R"(UPDATE "TWKOrders" SET "IRSTransState" = 'P', "PrintMailState" = 'P')", {}}));
        ASSERT_TRUE(db().exec({R"(DELETE FROM "TWKOrderNotes")", {}}));
    }
}

// A deleted batch's files stay on record: its order, put in another batch, is named with the file
// that held it, and asked for (default No) when the deleted batch was saved as transmitted with it.
TEST_P(BatchFileHistory, ADeletedBatchsFilesStayOnRecord)
{
    for (const bool transmitted : {false, true}) {
        const BatchKind& kind = BatchKind::Fire();
        clock.set(QDateTime(QDate(2013, 1, 15), QTime(10, 30, 0)));
        Fresh(kind, {"1000"});
        ASSERT_EQ(Generate(kind, {"1000"}), Outcome::Written);
        const QString f1 = FileOf(Files().value(0));
        if (transmitted) {
            ASSERT_EQ(TheySaveTransmitted(kind), SaveOutcome::Saved) << prompter.said.join('\n').toStdString();
        }
        clock.advanceSecs(1);
        TheyDelete(kind);
        ASSERT_TRUE(db().exec({R"(UPDATE "TWKOrders" SET "IRSTransState" = 'P')", {}}));
        auto b2 = Header(kind, "B2");
        ASSERT_TRUE(Saved(kind, *b2, Members("B2", {"1000"})));
        prompter.said.clear();
        prompter.yesNoDefaults.clear();
        const QString line = "- order 1000: " + f1
            + " of FIRE batch B1, written by OPER at 2013-01-15 10:30:00; FIRE "
              "batch B1 was deleted by OPER2 at 2013-01-15 10:30:01";
        if (transmitted) {
            EXPECT_EQ(GenerateAs(db(), "OPER", out.path(), kind, {"1000"}, "B2"), Outcome::NotWritten);
            ASSERT_FALSE(prompter.texts().isEmpty());
            EXPECT_TRUE(prompter.texts()[0].contains(line + "; it was saved as transmitted with this file ("
                + kind.fileIdLabel + " ID-77, Trans Date 01/15/2013)"))
                << prompter.texts()[0].toStdString();
            EXPECT_EQ(prompter.yesNoDefaults, std::vector {Prompter::DefaultButton::No});
            EXPECT_EQ(Files().size(), 1);
            prompter.fileAnswers.clear();
        } else {
            EXPECT_EQ(GenerateAs(db(), "OPER", out.path(), kind, {"1000"}, "B2"), Outcome::Written);
            EXPECT_TRUE(prompter.texts().last().contains("if that file was uploaded with them, these orders are filed "
                                                         "already:\n"
                + line))
                << prompter.texts().last().toStdString();
        }
        ASSERT_TRUE(db().exec({R"(DELETE FROM "TWKFBatches" WHERE "BatchID" = 'B2')", {}}));
        ASSERT_TRUE(db().exec({R"(DELETE FROM "TWKFBOrders" WHERE "BatchID" = 'B2')", {}}));
        ASSERT_TRUE(db().exec({R"(UPDATE "TWKOrders" SET "IRSTransState" = 'P')", {}}));
        ASSERT_TRUE(db().exec({R"(DELETE FROM "TWKOrderNotes")", {}}));
    }
}

// Two orders of one payer (two filers, or one filer's two company rows) carry one payee: the FIRE
// file of the second names the payee filed as an original with the first and asks, default No;
// recorded while recipient encryption is on, the payee's TIN is kept enciphered.
TEST_P(BatchFileHistory, APayeeFiledForAnotherOrderIsFiledAgainOnlyOnPurpose)
{
    const BatchKind& kind = BatchKind::Fire();
    ASSERT_TRUE(db().exec({R"(UPDATE "Company" SET "TaxID" = '123451000' WHERE "CompanyID" = 'P1001')", {}}));
    for (const bool enciphered : {false, true}) {
        clock.set(QDateTime(QDate(2013, 1, 15), QTime(10, 30, 0)));
        std::optional<QString> storedTin;
        const auto closed = qScopeGuard([] { RecipientEncryption::CloseSession(); });
        if (enciphered) {
            cDefault salt;
            salt.DefaultID = RecipientEncryption::kSaltRow;
            salt.DValue = QString::fromLatin1(FieldCipherKey::makeSalt().toBase64());
            ASSERT_TRUE(cTWK::Instance().Insert(salt, RecordKind::Default, false));
            ASSERT_TRUE(RecipientEncryption::OpenSession("field key"));
            const FieldCipher& cipher = *cTWK::Instance().RecipientCipher();
            storedTin = cipher.Encrypt("500000001");
            ASSERT_TRUE(
                db().exec({R"(UPDATE "Recipient" SET "TaxID" = ?, "Name1" = ?, "Address1" = ?, "Encrypted" = 'Y')",
                    {*storedTin, cipher.Encrypt("Recipient 1"), cipher.Encrypt("2 Elm St")}}));
        }
        Fresh(kind, {"1000"});
        ASSERT_EQ(Generate(kind, {"1000"}), Outcome::Written) << prompter.said.join('\n').toStdString();
        EXPECT_EQ(
            Column(
                R"(SELECT "PayerTIN" || ':' || "PayYear" || ':' || "FormID" || ':' || "PayeeTIN" || ':' || "Account" || ':' || "Encrypted" FROM "TWKBatchFilePayees")"),
            QStringList {
                "123451000:2012:1099MISC:" + storedTin.value_or("500000001") + "::" + (enciphered ? "Y" : "N")});
        auto b2 = Header(kind, "B2");
        ASSERT_TRUE(Saved(kind, *b2, Members("B2", {"1001"}), nullptr, second.get(), "OPER2"));
        const QString f1 = FileOf(Files().value(0));
        const auto theirRun = [&] {
            prompter.said.clear();
            prompter.yesNoDefaults.clear();
            clock.advanceSecs(1);
            return GenerateAs(*second, "OPER2", theirOut.path(), kind, {"1001"}, "B2");
        };
        EXPECT_EQ(theirRun(), Outcome::NotWritten);
        EXPECT_EQ(prompter.yesNoDefaults, std::vector {Prompter::DefaultButton::No});
        ASSERT_FALSE(prompter.texts().isEmpty());
        EXPECT_EQ(prompter.texts().last(),
            "IRS Spec File would file payees as originals that an earlier file filed as originals for another order:\n"
            "order 1001: the 1099MISC payee with TIN ending 0001 of payer 123451000 for 2012 was filed as an original "
            "for order 1000 in "
                + f1
                + ", written by OPER at 2013-01-15 10:30:00\nIf that file was uploaded, these "
                  "payees are filed already. Keep the new IRS Spec File of FIRE batch B2 and name it for upload?");
        EXPECT_EQ(TheirFiles(), QStringList());
        EXPECT_EQ(Column(R"(SELECT COUNT(*) FROM "TWKBatchFiles" WHERE "BatchID" = 'B2')"), QStringList {"0"});
        prompter.yesNoAnswers = {true};
        EXPECT_EQ(theirRun(), Outcome::Written) << prompter.said.join('\n').toStdString();
        EXPECT_EQ(TheirFiles().size(), 1);
        for (const QString& f : TheirFiles())
            QFile::remove(theirOut.filePath(f));
        ASSERT_TRUE(db().exec({R"(DELETE FROM "Defaults")", {}}));
        ASSERT_TRUE(db().exec(
            {R"(UPDATE "Recipient" SET "TaxID" = '500000001', "Name1" = 'Recipient 1', "Address1" = '2 Elm St', "Encrypted" = 'N')",
                {}}));
    }
}

// An earlier file's payee is the one a run files again when it has the run's payer TIN and year,
// form, payee TIN and account, and went out for another order in a written file: a row of that
// payer for another year, one of another payer, of the same order, of a run never written, of
// another form or account is another return, and a payer-year that holds the order's own rows
// alone, or nothing, holds none filed before. Another order's rows are found on either side of the
// asking order's own. A row recorded while encryption was on is read with the session's cipher,
// and without one it cannot be. Each line names the earlier file once.
TEST_P(BatchFileHistory, APayeeFiledBeforeIsFoundByItsPayerYearAndTin)
{
    for (const auto& [id, state] : {std::pair {QString("R1"), QString("D")}, std::pair {QString("R2"), QString("W")}})
        Insert("TWKBatchFiles",
            {{"RunID", id}, {"Kind", "FIRE"}, {"BatchID", "E" + id}, {"Seq", 1}, {"State", state},
                {"Files", "/fire/" + id + ".irs"}, {"Payees", 8}, {"Members", "900"},
                {"Started", "2013-01-14 09:00:00"}, {"Finished", "2013-01-14 09:00:00"}, {"WhoStamp", "OPER0"}});
    const ReversingCipher cipher;
    struct Row
    {
        const char* run;
        qint64 order;
        const char* payer;
        const char* year;
        const char* form;
        QString payee;
        const char* account;
    };
    const QList<Row> rows {
        {"R1", 900, "123451000", "2012", "1099MISC", "500000001", ""}, // filed before
        {"R1", 900, "123451000", "2012", "1099MISC", cipher.Encrypt("500000002"), ""}, // so, enciphered
        {"R1", 900, "123451000", "2011", "1099MISC", "500000003", ""}, // another year
        {"R1", 900, "999990000", "2012", "1099MISC", "500000003", ""}, // another payer
        {"R1", 1000, "123451000", "2012", "1099MISC", "500000004", ""}, // this order
        {"R2", 900, "123451000", "2012", "1099MISC", "500000005", ""}, // a run never written
        {"R1", 900, "123451000", "2012", "1099INT", "500000006", ""}, // another form
        {"R1", 900, "123451000", "2012", "1099MISC", "500000007", "A-1"}, // another account
        {"R1", 900, "999990000", "2012", "1099MISC", "500000008", ""}, // the other order's payer
        {"R1", 1002, "777770000", "2012", "1099MISC", "500000009", ""}, // a payer-year of this order's alone
        {"R1", 1003, "888880000", "2012", "1099MISC", "500000010", ""}, // this order's, below a later order's
        {"R1", 1100, "888880000", "2012", "1099MISC", "500000008", ""}, // a later order's: filed before
    };
    for (const Row& r : rows)
        Insert("TWKBatchFilePayees",
            {{"RunID", r.run}, {"OrderID", r.order}, {"PayerTIN", r.payer}, {"PayYear", r.year}, {"FormID", r.form},
                {"PayeeTIN", r.payee}, {"Account", r.account}, {"Encrypted", r.payee.startsWith("R:") ? "Y" : "N"}});
    QMap<qint64, cFIREFormat::FiledOrder> filed;
    filed[1000].year = "2012";
    for (int n = 1; n <= 7; ++n)
        filed[1000].originals << cFIREFormat::FiledOrder::Payee {
            "123451000", "2012", "1099MISC", QStringLiteral("50000000%1").arg(n), QString()};
    filed[1001].year = "2012";
    filed[1001].originals << cFIREFormat::FiledOrder::Payee {"999990000", "2012", "1099MISC", "500000008", QString()};
    filed[1002].year = "2012";
    filed[1002].originals << cFIREFormat::FiledOrder::Payee {"777770000", "2012", "1099MISC", "500000009", QString()};
    filed[1003].year = "2012";
    filed[1003].originals << cFIREFormat::FiledOrder::Payee {"888880000", "2012", "1099MISC", "500000008", QString()};
    const QString in = " was filed as an original for order 900 in " + QDir::toNativeSeparators("/fire/R1.irs")
        + ", written by OPER0 at 2013-01-14 09:00:00";
    const QString one = "order 1000: the 1099MISC payee with TIN ending 0001 of payer 123451000 for 2012" + in;
    const QString two = "order 1000: the 1099MISC payee with TIN ending 0002 of payer 123451000 for 2012" + in;
    const QString other = "order 1001: the 1099MISC payee with TIN ending 0008 of payer 999990000 for 2012" + in;
    const QString later
        = "order 1003: the 1099MISC payee with TIN ending 0008 of payer 888880000 for 2012 was filed as "
          "an original for order 1100 in "
        + QDir::toNativeSeparators("/fire/R1.irs") + ", written by OPER0 at 2013-01-14 09:00:00";
    for (const FieldCipher* session :
        {static_cast<const FieldCipher*>(&cipher), static_cast<const FieldCipher*>(nullptr)}) {
        DbError error;
        const std::optional<QStringList> lines = BatchFiles::PayeesFiledBefore(db(), filed, session, &error);
        ASSERT_TRUE(lines) << error.text.toStdString();
        EXPECT_EQ(*lines, (session ? QStringList {one, two, other, later} : QStringList {one, other, later}));
    }
}

// A database of version 8 knows no file as the one that went out: the upgrade gives the last written
// file of each batch saved as transmitted its batch's file id and Trans Date, unless a file of the
// batch is marked already, so that a new file of the batch, reopened or not, is asked for.
TEST_P(BatchFileHistory, TheUpgradeMarksTheFileATransmittedBatchWentOutWith)
{
    auto older = std::make_unique<TestDatabase>(GetParam(), 8);
    const auto run = [&](const QString& id, const QString& kind, const QString& batch, int seq, const QVariant& mark) {
        InsertRow(older->db(), "TWKBatchFiles",
            {{"RunID", id}, {"Kind", kind}, {"BatchID", batch}, {"Seq", seq}, {"State", "D"}, {"Files", id + ".irs"},
                {"Members", "1000"}, {"Transmitted", mark}});
    };
    InsertRow(older->db(), "TWKFBatches",
        {{"BatchID", "T1"}, {"TransState", "T"}, {"TransDate", "01/14/2013"}, {"IRSOrderID", "ID-7"}});
    run("t1-first", "FIRE", "T1", 1, {});
    run("t1-last", "FIRE", "T1", 2, {});
    InsertRow(older->db(), "TWKFBatches", {{"BatchID", "OPEN"}});
    run("open", "FIRE", "OPEN", 1, {});
    InsertRow(older->db(), "TWKFBatches",
        {{"BatchID", "MARKED"}, {"TransState", "T"}, {"TransDate", "01/14/2013"}, {"IRSOrderID", "ID-8"}});
    run("marked-first", "FIRE", "MARKED", 1, "ID-8\n01/14/2013");
    run("marked-later", "FIRE", "MARKED", 2, {});
    InsertRow(older->db(), "TWKPMBatches",
        {{"BatchID", "T1"}, {"TransState", "T"}, {"TransDate", "01/16/2013"}, {"PMOrderID", "PM-9"}});
    run("pm", "PM", "T1", 1, {});
    DbError error;
    ASSERT_TRUE(DbSchema::check(older->db(), &error)) << error.text.toStdString();
    QStringList marks;
    auto q = older->db().select({R"(SELECT "RunID", "Transmitted" FROM "TWKBatchFiles" ORDER BY "RunID")", {}});
    while (q && q->next())
        marks << q->value(0).toString() + "="
                + (q->value(1).isNull() ? "-" : q->value(1).toString().replace('\n', '|'));
    EXPECT_EQ(marks,
        (QStringList {"marked-first=ID-8|01/14/2013", "marked-later=-", "open=-", "pm=PM-9|01/16/2013", "t1-first=-",
            "t1-last=ID-7|01/14/2013"}));
}

// On SQLite another operator's reader holds the file while a run closes: the close waits out the
// lock wait and the operator is told in the program's own words, not the engine's. The run's record,
// which it could not take back then, names files that are gone: the next Generate drops it and
// names no stopped run.
TEST_P(BatchFileHistory, AReaderAtTheCloseIsToldInTheProgramsWords)
{
    if (GetParam() != DbEngine::SQLite)
        GTEST_SKIP() << "a reader holds no lock a commit waits for on the server";
    const BatchKind& kind = BatchKind::Fire();
    Fresh(kind);
    ASSERT_TRUE(db().setLockWait(100));
    std::optional<TransactionScope> reading;
    std::optional<QSqlQuery> read;
    status.onText = [&](const QString& text) {
        if (reading || !text.startsWith("Processed"))
            return;
        reading.emplace(*second);
        read = second->select({R"(SELECT "BatchID" FROM "TWKFBatches")", {}});
        ASSERT_TRUE(read && read->next());
    };
    EXPECT_EQ(Generate(kind), Outcome::NotWritten);
    status.onText = nullptr;
    EXPECT_EQ(prompter.said.mid(1),
        (QStringList {"error||" + DbError::LockWaitText(), "info||Failed to output IRS Spec File!"}));
    EXPECT_EQ(Files(), QStringList());
    read.reset();
    reading->rollback();
    EXPECT_EQ(RunRows(), QStringList {"FIRE:B1:W:" + kAll.join(',')});

    prompter.said.clear();
    clock.advanceSecs(1);
    ASSERT_EQ(Generate(kind), Outcome::Written) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(prompter.texts().last(),
        "Processing of IRS Spec File Complete!\n\nUpload as an Original File: " + FileOf(Files().value(0)));
    EXPECT_EQ(RunRows(), QStringList {"FIRE:B1:D:" + kAll.join(',')});
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchFileHistory, TestEngines(), TestEngineName);
