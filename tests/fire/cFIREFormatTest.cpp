#include "fire/cFIREFormat.h"

#include "FireBatchRun.h"
#include "FireFileValidator.h"
#include "FireTestRow.h"
#include "app/FieldCipherKey.h"
#include "data/FieldCipher.h"
#include "data/RecipientColumns.h"
#include "data/RecipientEncryption.h"
#include "data/RecordKind.h"
#include "data/cDefault.h"
#include "data/cTWK.h"
#include "fire/FirePayeeQuery.h"
#include "forms/FormCatalogue.h"
#include "forms/cIRSForm.h"
#include "support/TestDatabase.h"
#include "support/TestSeams.h"
#include "validation/FormRules.h"
#include "validation/RecipientSaveChecks.h"
#include "validation/cValidator.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void company(DbConnection& db, const QString& id, const QString& formYear = "2012")
{
    InsertRow(db, "Company",
        {{"CompanyID", id}, {"TaxID", "12345678" + id.right(1)}, {"Name1", "Payer " + id}, {"Address1", "1 Main St"},
            {"City", "Columbus"}, {"State", "OH"}, {"ZipCode", "43215"}, {"FormYear", formYear},
            {"TransferAgentInd", "N"}, {"LastFilingInd", "N"}});
}

void order(DbConnection& db, qint64 id, const QString& companyId, const QString& type = "SOFTWARE")
{
    InsertRow(db, "TWKOrders", {{"OrderID", id}, {"CompanyID", companyId}, {"OrderType", type}});
}

void batch(DbConnection& db, const QString& companyId, const QString& formId, const QString& batchId)
{
    InsertRow(db, "Batch", {{"CompanyID", companyId}, {"FormID", formId}, {"BatchID", batchId}});
}

// A recipient and its form detail row: `fields` are the detail columns.
void recipient(DbConnection& db, const QString& companyId, const QString& formId, const QString& batchId, int seq,
    const QString& state, const QList<std::pair<QString, QVariant>>& fields, const QString& corrected = {},
    const QString& name = {})
{
    InsertRow(db, "Recipient",
        {{"CompanyID", companyId}, {"FormID", formId}, {"BatchID", batchId}, {"Seq", seq},
            {"TaxID", QStringLiteral("5000000%1").arg(seq, 2, 10, QLatin1Char('0'))}, {"TINType", "2"},
            {"Name1", name.isEmpty() ? QStringLiteral("Recipient %1").arg(seq) : name}, {"Address1", "2 Elm St"},
            {"City", "Town"}, {"State", state}, {"ZipCode", "12345"},
            {"CorrectedReturn", corrected.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(corrected)}});
    QList<std::pair<QString, QVariant>> detail {
        {"CompanyID", companyId}, {"FormID", formId}, {"BatchID", batchId}, {"Seq", seq}};
    detail << fields;
    InsertRow(db, formId + "Detail", detail);
}

// Order 1 of company C1: one base batch of the form, its payees in OH with these detail fields.
void oneForm(DbConnection& db, const QString& formId, const QList<QList<std::pair<QString, QVariant>>>& payees)
{
    company(db, "C1");
    order(db, 1, "C1");
    batch(db, "C1", formId, formId + "_Base");
    for (int seq = 1; seq <= payees.size(); ++seq)
        recipient(db, "C1", formId, formId + "_Base", seq, "OH", payees[seq - 1]);
}

// Two companies: C1 with 1099-INT and 1099-MISC (base, one-step and two-step corrections),
// C2 with 1099-DIV in two combined federal/state states and W-2G.
void seed(DbConnection& db)
{
    company(db, "C1");
    company(db, "C2");
    order(db, 101, "C1");
    order(db, 102, "C2");
    order(db, 103, "C1", "EXCEL");
    batch(db, "C1", "1099MISC", "1099MISC_Base");
    batch(db, "C1", "1099MISC", "1099MISC_CorrectionG");
    batch(db, "C1", "1099MISC", "1099MISC_CorrectionC");
    batch(db, "C1", "1099INT", "1099INT_Base");
    recipient(db, "C1", "1099MISC", "1099MISC_Base", 10, "OH", {{"Rents", "100.00"}, {"StateIncTaxWith", "5.00"}});
    recipient(db, "C1", "1099MISC", "1099MISC_Base", 9, "nj", {{"Royalties", "12.34"}});
    recipient(db, "C1", "1099MISC", "1099MISC_Base", 11, "TX", {{"NonemployeeComp", "600.00"}});
    recipient(db, "C1", "1099MISC", "1099MISC_Base", 12, "OH", {{"Rents", "70.00"}}, "B-G");
    recipient(db, "C1", "1099MISC", "1099MISC_CorrectionG", 13, "OH", {{"Rents", "75.00"}}, "G");
    recipient(db, "C1", "1099MISC", "1099MISC_CorrectionC", 14, "TX", {{"Rents", "1.00"}}, "C");
    recipient(db, "C1", "1099INT", "1099INT_Base", 1, "WI", {{"IntIncNotAmtCode3", "20.50"}});
    batch(db, "C2", "1099DIV", "1099DIV_Base");
    batch(db, "C2", "W2G", "W2G_Base");
    recipient(db, "C2", "1099DIV", "1099DIV_Base", 1, "CA", {{"TotalOrdDiv", "10.00"}, {"StateIncTaxWith", "1.00"}});
    recipient(db, "C2", "1099DIV", "1099DIV_Base", 2, "NJ", {{"TotalOrdDiv", "2.00"}});
    recipient(db, "C2", "1099DIV", "1099DIV_Base", 3, "CA", {{"QualifiedDiv", "3.00"}});
    recipient(db, "C2", "W2G", "W2G_Base", 1, "NV",
        {{"GrossWinnings", "1200.00"}, {"FedIncomeTaxWith", "300.00"}, {"TypeOfWagerCode", "1"}});
}

class FireRun : public testing::TestWithParam<DbEngine>
{
protected:
    void SetUp() override
    {
        tdb.emplace(GetParam());
        if (!tdb->db().hasTable("TWKOrders"))
            GTEST_SKIP() << "the database has no processing tables yet";
    }

    // The orders' FIRE files written through the batch's file run, the folder answered: what it
    // wrote; a run that wrote nothing leaves nothing in the folder, not even a half-written file.
    FireBatchRun run(DbConnection& db, const QList<qint64>& orders,
        const FireTransmitter& transmitter = testTransmitter(), const QString& batch = "FB1")
    {
        const FireBatchRun done = RunFireBatch(db, prompter, orders, out.path(), transmitter, batch);
        if (!done.written()) {
            EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        }
        return done;
    }
    // What the prompter said, for a failed assertion.
    std::string said() const { return prompter.said.join('\n').toStdString(); }
    // The run's error in the FIRE engine's box: "error|FIRE File|...", or empty.
    QString fireError() const
    {
        const QStringList errors = prompter.said.filter(QRegularExpression("^error\\|FIRE File\\|"));
        return errors.isEmpty() ? QString() : errors.last();
    }

    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }

    std::optional<TestDatabase> tdb;
    TestPrompter prompter;
    TestClock clock {QDateTime(QDate(2013, 2, 20), QTime(9, 15, 30))};
    TestStatus status;
    QTemporaryDir out;
};

QList<char> types(const QByteArray& file)
{
    QList<char> t;
    for (qsizetype i = 0; i < file.size(); i += 750)
        t << file.at(i);
    return t;
}

} // namespace

TEST_P(FireRun, WritesOriginalsAndCorrectionsAsTwoValidFiles)
{
    seed(tdb->db());
    const FireBatchRun fire = run(tdb->db(), {102, 101, 103});
    ASSERT_TRUE(fire.written()) << said();
    const QByteArray file = bytes(fire.original);
    EXPECT_EQ(fire.original, QDir(out.path()).filePath("IRST-FB1-20130220091530.irs"));
    EXPECT_EQ(fire.correction, QDir(out.path()).filePath("IRST-FB1-20130220091530-Correction.irs"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
    const QByteArray corrections = bytes(fire.correction);
    EXPECT_EQ(FireFileValidator::validate(file).join('\n').toStdString(), "");
    EXPECT_EQ(FireFileValidator::validate(corrections).join('\n').toStdString(), "");
    // Payees' TINs are in the clear: only the owner may read the files.
    for (const QString& path : {fire.original, fire.correction})
        EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    // The originals: C1 (order 101) first, its 1099-INT and 1099-MISC base passes; then C2's 1099-DIV
    // with its two state records and W-2G.
    const QList<char> expected {'T', 'A', 'B', 'C', 'K', 'A', 'B', 'B', 'B', 'C', 'K', 'K', 'A', 'B', 'B', 'B', 'C',
        'K', 'K', 'A', 'B', 'C', 'F'};
    EXPECT_EQ(types(file), expected);
    // The corrections: C1's 1099-MISC G pass, then its C pass, numbered from 1 in a file of their own.
    EXPECT_EQ(types(corrections), (QList<char> {'T', 'A', 'B', 'C', 'K', 'A', 'B', 'C', 'F'}));
    EXPECT_EQ(fire.payees, 10);
    const auto rec = [&](int n) { return file.mid(qsizetype(n) * 750, 750); };
    const auto corr = [&](int n) { return corrections.mid(qsizetype(n) * 750, 750); };
    for (int n = 1; n < 22; ++n) {
        if (rec(n).at(0) == 'B') {
            EXPECT_EQ(rec(n).at(5), ' ') << n; // no correction among the originals
        }
    }
    EXPECT_EQ(rec(0).mid(295, 8), "00000008");
    EXPECT_EQ(corr(0).mid(295, 8), "00000002");
    EXPECT_EQ(rec(5).mid(25, 18), "A 127             "); // 1099-MISC base: amount codes 1, 2, 7
    EXPECT_EQ(rec(6).mid(499, 8), "00000007");
    EXPECT_EQ(rec(6).mid(247, 12), "RECIPIENT 9 "); // Seq 9 before Seq 10; the B-G row stays out
    EXPECT_EQ(corr(2).mid(5, 1), "G");
    EXPECT_EQ(corr(2).mid(499, 8), "00000003");
    EXPECT_EQ(corr(6).mid(5, 1), "C");
    EXPECT_EQ(corr(8).mid(499, 8), "00000009");
    EXPECT_EQ(rec(10).mid(746, 2), "34"); // Seq 9's "nj", met first
    EXPECT_EQ(rec(11).mid(746, 2), "39");
    EXPECT_EQ(rec(17).mid(746, 2), "06"); // CA first met
    EXPECT_EQ(rec(17).mid(1, 8), "00000002");
    EXPECT_EQ(rec(17).mid(15, 18), "000000000000001000");
    EXPECT_EQ(rec(18).mid(15, 18), "000000000000000200");
    EXPECT_EQ(status.texts.contains("Processed 10 receipt..."), true);
    EXPECT_EQ(prompter.said,
        (QStringList {"folder|Select SpecFile Output Directory|",
            "info||Processing of IRS Spec File Complete!\n\nUpload as an Original File: "
                + QDir::toNativeSeparators(fire.original)
                + "\nUpload as a Correction File: " + QDir::toNativeSeparators(fire.correction)}));
}

TEST_P(FireRun, OneFileWhenTheBatchHoldsOneKindOfReturn)
{
    seed(tdb->db());
    const FireBatchRun originals = run(tdb->db(), {102});
    ASSERT_TRUE(originals.written()) << said();
    EXPECT_FALSE(originals.original.isEmpty());
    EXPECT_TRUE(originals.correction.isEmpty());
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
        QStringList {"IRST-FB1-20130220091530.irs"});

    // An order of corrections alone: their file alone.
    DbConnection& db = tdb->db();
    company(db, "C9");
    order(db, 109, "C9");
    batch(db, "C9", "1099MISC", "1099MISC_Base");
    batch(db, "C9", "1099MISC", "1099MISC_CorrectionG");
    recipient(db, "C9", "1099MISC", "1099MISC_Base", 1, "OH", {{"Rents", "70.00"}}, "B-G");
    recipient(db, "C9", "1099MISC", "1099MISC_CorrectionG", 1, "OH", {{"Rents", "75.00"}}, "G");
    QTemporaryDir other;
    const FireBatchRun corrections = RunFireBatch(db, prompter, {109}, other.path(), testTransmitter(), "FB2");
    ASSERT_TRUE(corrections.written()) << said();
    EXPECT_TRUE(corrections.original.isEmpty());
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
        QStringList {"IRST-FB2-20130220091530-Correction.irs"});
    const QByteArray file = bytes(corrections.correction);
    EXPECT_EQ(types(file), (QList<char> {'T', 'A', 'B', 'C', 'K', 'F'}));
    EXPECT_EQ(file.mid(750 * 2 + 5, 1), "G");
    EXPECT_EQ(FireFileValidator::validate(file).join('\n').toStdString(), "");
}

TEST_P(FireRun, RefusesBadInputAndLeavesNoFile)
{
    struct Case
    {
        const char* name;
        std::function<void(DbConnection&)> seedIt;
        QList<qint64> orders;
        QStringList says;
    };
    const auto set = [](DbConnection& db, const QString& sql) { ASSERT_TRUE(db.exec({sql, {}})); };
    const QList<Case> cases {
        {"no company", [](DbConnection& db) { order(db, 1, "GONE"); }, {1}, {"names the company GONE"}},
        {"no recipients",
            [](DbConnection& db) {
                company(db, "C1");
                order(db, 1, "C1");
            },
            {1}, {"hold no recipients"}},
        {"unknown form",
            [](DbConnection& db) {
                company(db, "C1");
                order(db, 1, "C1");
                batch(db, "C1", "1099XYZ", "1099XYZ_Base");
            },
            {1}, {"\"1099XYZ\", which is no form"}},
        {"amount too large",
            [](DbConnection& db) {
                oneForm(db, "1099MISC", {{{"Rents", "1.00"}}, {{"Rents", "99999999999.00"}}});
            },
            {1}, {"payee 2 (Recipient 2) of company C1, form 1099MISC"}},
        {"payers of two years",
            [](DbConnection& db) {
                seed(db);
                company(db, "C3", "2011");
                order(db, 104, "C3");
            },
            {101, 102, 104},
            {"one FIRE file holds the payments of one year", "first payer, C1, files for 2012",
                "these payers file for another year: C3 (2011)."}},
        {"a negative amount on a form without losses",
            [](DbConnection& db) {
                oneForm(db, "1099MISC", {{{"Rents", "-5.00"}}});
            },
            {1}, {"payee 1 (Recipient 1) of company C1, form 1099MISC: Box 1 (Rents) is negative (-5.00)"}},
        {"a fraction of a share, never filed as ten times as many",
            [](DbConnection& db) {
                oneForm(db, "3921",
                    {{{"NumSharesTran", "10.5"}, {"ExPricePerShare", "2.00"}},
                        {{"NumSharesTran", "12.00"}, {"ExPricePerShare", "2.00"}}});
            },
            {1},
            {"payee 1 (Recipient 1) of company C1, form 3921: Box 5 (NumSharesTran) holds a fraction (10.5); the file "
             "takes whole numbers only"}},
        {"a negative 1097-BTC credit and an identifier longer than its field",
            [](DbConnection& db) {
                oneForm(db, "1097BTC", {{{"Total", "-5.00"}, {"JanAmt", "-5.00"}, {"UniqueID", QString(40, '7')}}});
            },
            {1},
            {"payee 1 (Recipient 1) of company C1, form 1097BTC: Box 1 (Total) is negative (-5.00), which form 1097BTC "
             "does not allow; Box 5a (JanAmt) is negative",
                "Box 2b (UniqueID) is longer than its 39 positions"}},
        {"required values missing, all of them in one message",
            [set](DbConnection& db) {
                seed(db);
                set(db, "UPDATE \"Company\" SET \"TaxID\" = NULL WHERE \"CompanyID\" = 'C2'");
                set(db, "UPDATE \"Recipient\" SET \"Address1\" = '' WHERE \"Seq\" = 9");
                set(db, "UPDATE \"Recipient\" SET \"City\" = NULL, \"TaxID\" = '5000-0001' WHERE \"Seq\" = 1");
            },
            {101, 102},
            {"payee 9 (Recipient 9) of company C1, form 1099MISC: the mailing address is missing",
                "payee 1 (Recipient 1) of company C1, form 1099INT: the TIN is not nine digits; the city is missing",
                "payee 1 (Recipient 1) of company C2, form 1099DIV: the TIN is not nine digits; the city is missing",
                "payer C2 (Payer C2): the TIN is missing"}},
    };
    for (const Case& c : cases) {
        TestDatabase db(GetParam());
        c.seedIt(db.db());
        prompter.said.clear();
        EXPECT_FALSE(run(db.db(), c.orders).written()) << c.name;
        // The folder, the error, the run's failure.
        ASSERT_EQ(prompter.said.size(), 3) << c.name << ": " << said();
        EXPECT_TRUE(prompter.said[1].startsWith("error|FIRE File|")) << c.name;
        EXPECT_EQ(prompter.said[2], "info||Failed to output IRS Spec File!") << c.name;
        for (const QString& piece : c.says)
            EXPECT_TRUE(prompter.said[1].contains(piece)) << prompter.said[1].toStdString();
    }
}

// Each recipient goes into the file by the one pass its correction mark means, the mark compared
// exactly: a mark other than blank, G, C, B-G or B-GC, or one in a batch whose pass does not select
// it, would leave the recipient out of every file, or put a correction among the originals where
// the IRS refuses it. The run is refused, naming the recipient, and writes nothing: never "Complete!".
TEST_P(FireRun, ARecipientNoPassFilesAsItsMarkSaysRefusesTheRun)
{
    const QString originals = "which files originals (no mark) and corrected originals (B-G, B-GC) only";
    struct Case
    {
        const char* batch;
        QString mark; // none: NULL
        QString says;
    };
    const QList<Case> cases {
        {"1099MISC_Base", "G ", "is marked \"G \" in 1099MISC_Base, " + originals},
        {"1099MISC_Base", "B-G ", "is marked \"B-G \" in 1099MISC_Base, " + originals},
        {"1099MISC_Base", "C", "is marked \"C\" in 1099MISC_Base, " + originals},
        {"1099MISC_CorrectionG", "G ",
            "is marked \"G \" in 1099MISC_CorrectionG, which files recipients marked exactly \"G\" only"},
        {"1099MISC_CorrectionG", " G",
            "is marked \" G\" in 1099MISC_CorrectionG, which files recipients marked exactly \"G\" only"},
        {"1099MISC_CorrectionG", "g",
            "is marked \"g\" in 1099MISC_CorrectionG, which files recipients marked exactly \"G\" only"},
        {"1099MISC_CorrectionG", "C",
            "is marked \"C\" in 1099MISC_CorrectionG, which files recipients marked exactly \"G\" only"},
        {"1099MISC_CorrectionG", {},
            "has no correction mark in 1099MISC_CorrectionG, which files recipients marked exactly \"G\" only"},
        {"1099MISC_CorrectionC", "B-GC",
            "is marked \"B-GC\" in 1099MISC_CorrectionC, which files recipients marked exactly \"C\" only"},
        {"1099MISC_Later", {},
            "has no correction mark in 1099MISC_Later, a batch the file has no pass for (1099MISC_Base, "
            "1099MISC_CorrectionG, 1099MISC_CorrectionC)"},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.batch) + " \"" + c.mark.toStdString() + "\"";
        TestDatabase db(GetParam());
        oneForm(db.db(), "1099MISC", {{{"Rents", "1.00"}}});
        if (QString(c.batch) != "1099MISC_Base")
            batch(db.db(), "C1", "1099MISC", c.batch);
        recipient(db.db(), "C1", "1099MISC", c.batch, 2, "OH", {{"Rents", "2.00"}}, c.mark);
        prompter.said.clear();
        EXPECT_FALSE(run(db.db(), {1}).written()) << name;
        EXPECT_TRUE(fireError().contains("The FIRE file was not written: these recipients would be left out of it, or "
                                         "filed as their correction mark does not say. Please correct their marks:\n"
                                         "payee 2 (Recipient 2) of company C1, form 1099MISC: "
            + c.says))
            << name << ": " << said();
        EXPECT_EQ(prompter.said.filter("Complete!"), QStringList()) << name;
        EXPECT_EQ(prompter.said.last(), "info||Failed to output IRS Spec File!") << name;
    }
}

// The passes name what they leave out as they read, every payer of the run: one refusal lists
// them all in the order of company, form and Seq, before any record the IRS would refuse (a
// recipient without an address here), and the corrected originals stay out of it.
TEST_P(FireRun, EveryRecipientLeftOutIsNamedInOneRefusalBeforeTheRecordsProblems)
{
    DbConnection& db = tdb->db();
    seed(db);
    batch(db, "C2", "1099DIV", "1099DIV_Later");
    recipient(db, "C2", "1099DIV", "1099DIV_Later", 7, "OH", {{"TotalOrdDiv", "1.00"}});
    recipient(db, "C2", "1099DIV", "1099DIV_Base", 5, "OH", {{"TotalOrdDiv", "1.00"}}, "X");
    recipient(db, "C1", "1099MISC", "1099MISC_CorrectionG", 2, "OH", {{"Rents", "1.00"}}, "C");
    ASSERT_TRUE(db.exec({"UPDATE \"Recipient\" SET \"Address1\" = '' WHERE \"CompanyID\" = 'C1' AND \"Seq\" = 9", {}}));
    EXPECT_FALSE(run(db, {101, 102}).written());
    EXPECT_EQ(fireError(),
        "error|FIRE File|The FIRE file was not written: these recipients would be left out of it, or filed as their "
        "correction mark does not say. Please correct their marks:\n"
        "payee 2 (Recipient 2) of company C1, form 1099MISC: is marked \"C\" in 1099MISC_CorrectionG, which files "
        "recipients marked exactly \"G\" only\n"
        "payee 5 (Recipient 5) of company C2, form 1099DIV: is marked \"X\" in 1099DIV_Base, which files originals "
        "(no mark) and corrected originals (B-G, B-GC) only\n"
        "payee 7 (Recipient 7) of company C2, form 1099DIV: has no correction mark in 1099DIV_Later, a batch the file "
        "has no pass for (1099DIV_Base, 1099DIV_CorrectionG, 1099DIV_CorrectionC)")
        << said();
}

TEST_P(FireRun, VehicleAndBondIdentifierStandAsThe2012LayoutHasThem)
{
    DbConnection& db = tdb->db();
    company(db, "C1");
    order(db, 1, "C1");
    batch(db, "C1", "1097BTC", "1097BTC_Base");
    recipient(db, "C1", "1097BTC", "1097BTC_Base", 1, "OH",
        {{"Total", "10.00"}, {"JanAmt", "10.00"}, {"Code", "C"}, {"UniqueID", "12345ABC7"}, {"BondType", "101"}});
    batch(db, "C1", "1098C", "1098C_Base");
    // An imported year is stored as January 1 of it, a typed one as the year.
    recipient(db, "C1", "1098C", "1098C_Base", 1, "OH",
        {{"VYear", "01/01/2005"}, {"Make", "Ford"}, {"Model", "Taurus SE"}, {"GrossProcFromSale", "900.00"}});
    recipient(db, "C1", "1098C", "1098C_Base", 2, "OH",
        {{"VYear", "2011"}, {"Make", "Mercedes-Benz of North America"}, {"Model", "Sprinter 2500 Cargo Van"}});
    const FireBatchRun fire = run(db, {1});
    ASSERT_TRUE(fire.written()) << said();
    const QByteArray file = bytes(fire.original);
    EXPECT_EQ(FireFileValidator::validate(file).join('\n').toStdString(), "");
    ASSERT_EQ(types(file), (QList<char> {'T', 'A', 'B', 'C', 'A', 'B', 'B', 'C', 'F'}));
    const auto rec = [&](int n) { return file.mid(qsizetype(n) * 750, 750); };

    // 1097-BTC: code at 556, the identifier right-justified and blank-filled in 560-598, bond type.
    EXPECT_EQ(rec(2).mid(555, 1), "C");
    EXPECT_EQ(rec(2).mid(559, 39), QByteArray(30, ' ') + "12345ABC7");
    EXPECT_EQ(rec(2).mid(598, 3), "101");
    // 1098-C: make, model and year at 549-587; a make and model too long for it are cut, the year kept.
    EXPECT_EQ(rec(5).mid(548, 39), QByteArray("FORD TAURUS SE 2005").leftJustified(39, ' '));
    EXPECT_EQ(rec(6).mid(548, 39), "MERCEDES-BENZ OF NORTH AMERICA SPR 2011");
    EXPECT_EQ(rec(6).mid(587, 1), " ");
    ASSERT_EQ(prompter.said.size(), 3) << said();
    EXPECT_TRUE(prompter.said[1].endsWith("payee 2 (Recipient 2) of company C1, form 1098C: vehicle make and model"))
        << prompter.said[1].toStdString();
}

// Values of the boxes the file writes as digits, dates, codes and texts, through the real run: each
// is written as meant (a text cut to its field is named in the warning after the file is written),
// or refused by name (company, recipient, box) with no file left, never written wrong. Validation
// refuses exactly what the file refuses, and so does the save, which lets a box stay blank and an
// amount be missing while the work goes on.
TEST_P(FireRun, EdgeValuesAreWrittenAsMeantOrRefusedByName)
{
    struct Case
    {
        const char* form;
        const char* key; // a field of the form, "Company.<column>" of the payer or "Recip.<column>"
        QString value;
        int at; // the field's first position and its text; none when refused
        QByteArray written;
        const char* refused; // what the run's message says of the payee's box (or the payer's value)
        bool saveRefuses = false;
        const char* warned = nullptr; // what the warning after the written file says of the value
        bool alone = false; // the payee holds the value alone, without its form's usual amounts
        const char* codes = nullptr; // the payer record's amount codes (28-43), where the case is about them
    };
    // A record of each form that validation passes, with an amount the file carries; a case's
    // value takes the place of the same field.
    const QHash<QString, QList<std::pair<QString, QVariant>>> usual {
        {"1097BTC", {{"Total", "1.00"}, {"JanAmt", "1.00"}}},
        {"1098C", {{"GrossProcFromSale", "1.00"}}},
        {"1098", {{"MortRecvFromPB", "1.00"}}},
        {"1099A", {{"BalanceOfPO", "1.00"}}},
        {"1099B", {{"StocksBondsEtc", "1.00"}}},
        {"1099C", {{"AmtDebtCanc", "1.00"}}},
        {"1099CAP", {{"AggregateAmtReceived", "1.00"}}},
        {"1099DIV", {{"TotalOrdDiv", "1.00"}}},
        {"1099G", {{"UnempComp", "1.00"}}},
        {"1099H", {{"GrossAmtHIAP", "1.00"}}},
        {"1099INT", {{"IntIncNotAmtCode3", "1.00"}}},
        {"1099K", {{"GrossAmtOfMerchTPNetPay", "1.00"}, {"JanAmt", "1.00"}}},
        {"1099LTC", {{"GrossLongTCarBen", "1.00"}}},
        {"1099S", {{"GrossProceeds", "1.00"}}},
        {"1099MISC", {{"Rents", "1.00"}}},
        {"1099Q", {{"GrossDistribution", "1.00"}}},
        {"1099R", {{"GrossDistribution", "1.00"}, {"DistribCode", "7"}}},
        {"1099SA", {{"GrossDistribution", "1.00"}, {"DistribCode", "1"}}},
        {"W2G", {{"GrossWinnings", "1200.00"}, {"TypeOfWagerCode", "1"}}},
        {"3921", {{"ExPricePerShare", "1.00"}}},
        {"3922", {{"ExPricePerShare", "1.00"}}},
    };
    const QList<Case> cases {
        {"1099CAP", "NumSharesExch", "12345678", 608, "12345678", nullptr},
        {"1099CAP", "NumSharesExch", "123456789", 0, {},
            "Box 3 (NumSharesExch) has more digits than the 8 its field holds (123456789)", true},
        {"1099CAP", "NumSharesExch", "1,200", 608, "00001200", nullptr},
        {"1099CAP", "NumSharesExch", "12,345,678", 608, "12345678", nullptr},
        {"1099CAP", "NumSharesExch", "1200.00", 608, "00001200", nullptr},
        {"1099CAP", "NumSharesExch", "1,20", 0, {}, "Box 3 (NumSharesExch) is not a whole number (1,20)", true},
        {"1099CAP", "NumSharesExch", "1200,000", 0, {}, "Box 3 (NumSharesExch) is not a whole number (1200,000)", true},
        {"1099CAP", "NumSharesExch", "10.5", 0, {}, "Box 3 (NumSharesExch) holds a fraction (10.5)", true},
        {"3921", "NumSharesTran", "1,200", 563, "00001200", nullptr},
        {"3922", "NumSharesTrans", "100000000", 0, {}, "Box 6 (NumSharesTrans) has more digits than the 8", true},
        // Box 2 as the layout has it, one digit then a blank.
        {"1099H", "NoMonthsElig", "3", 547, "3 ", nullptr},
        {"1099A", "DateOfLAcqOrKnowAbnd", "3/5/2012", 548, "20120305", nullptr},
        {"1099A", "DateOfLAcqOrKnowAbnd", "2012-03-05", 548, "20120305", nullptr},
        {"1099A", "DateOfLAcqOrKnowAbnd", "13/45/2012", 0, {},
            "Box 1 (DateOfLAcqOrKnowAbnd) is not a date (13/45/2012)", true},
        // A date is the whole text: nothing may follow the year.
        {"1099A", "DateOfLAcqOrKnowAbnd", "01/02/20123", 0, {},
            "Box 1 (DateOfLAcqOrKnowAbnd) is not a date (01/02/20123)", true},
        {"1099A", "DateOfLAcqOrKnowAbnd", "03/04/2012 approx", 0, {},
            "Box 1 (DateOfLAcqOrKnowAbnd) is not a date (03/04/2012 approx)", true},
        {"1099G", "TaxYearRefund", "11", 0, {}, "Box 3 (TaxYearRefund) is not a year (11)", true},
        {"1099G", "TaxYearRefund", "2011", 548, "2011", nullptr},
        {"1098C", "VYear", "20x5", 0, {}, "Box 2a (VYear) is not a year (20x5)", true},
        {"1097BTC", "Code", "c", 556, "C", nullptr},
        {"1097BTC", "Code", "X", 0, {}, "Box 2a (Code) holds \"X\", which is not one of its codes: A (account number)",
            true},
        {"1097BTC", "BondType", "555", 0, {}, "Box 3 (BondType) holds \"555\", which is not one of its codes: 101",
            true},
        {"1099C", "IdentEventCode", "A", 547, "A", nullptr},
        // The 2012 record takes the code of a bankruptcy alone; every other event leaves 547 blank.
        {"1099C", "IdentEventCode", "g", 547, " ", nullptr},
        {"1099C", "IdentEventCode", "Z", 0, {}, "Box 6 (IdentEventCode) holds \"Z\", which is not one of its codes",
            true},
        // Every code box is held against the list entry holds it against.
        {"1099R", "DistribCode", "7a", 545, "7A", nullptr},
        {"1099R", "DistribCode", "G", 545, "G ", nullptr},
        {"1099R", "DistribCode", "Z", 0, {}, "Box 7a (DistribCode) holds \"Z\", which is not one of its codes: 1 to 9",
            true},
        {"1099R", "DistribCode", "71", 0, {}, "Box 7a (DistribCode) holds \"71\", which is not one of its codes", true},
        {"1099R", "DistribCode", "C", 0, {}, "Box 7a (DistribCode) holds \"C\", which is not one of its codes", true},
        {"1099R", "DistribCode", "D", 0, {}, "Box 7a (DistribCode) holds \"D\", which is not one of its codes", true},
        {"1099R", "DistribCode", "", 0, {}, "Box 7a (DistribCode) is blank; it takes one of its codes: 1 to 9"},
        {"1099SA", "DistribCode", "9", 0, {}, "Box 3 (DistribCode) holds \"9\", which is not one of its codes: 1 to 6",
            true},
        {"1099SA", "DistribCode", "5", 545, "5", nullptr},
        {"W2G", "TypeOfWagerCode", "0", 0, {},
            "Box 3 (TypeOfWagerCode) holds \"0\", which is not one of its codes: 1 to 9", true},
        {"W2G", "TypeOfWagerCode", "A", 0, {}, "Box 3 (TypeOfWagerCode) holds \"A\", which is not one of its codes",
            true},
        {"W2G", "TypeOfWagerCode", "", 0, {}, "Box 3 (TypeOfWagerCode) is blank; it takes one of its codes: 1 to 9"},
        {"W2G", "TypeOfWagerCode", "9", 547, "9", nullptr},
        {"1099B", "TypeOfGainInd", "7", 0, {},
            "Box 1c (TypeOfGainInd) holds \"7\", which is not one of its codes: 1, 2", true},
        {"1099Q", "TypeOfTuitionPayment", "4", 0, {},
            "Box 5 (TypeOfTuitionPayment) holds \"4\", which is not one of its codes: 1, 2, 3", true},
        // The percentage of a total distribution: a whole percent; a full share is left blank.
        {"1099R", "PercentTotalDistrib", "35", 550, "35", nullptr},
        {"1099R", "PercentTotalDistrib", "5", 550, "05", nullptr},
        {"1099R", "PercentTotalDistrib", "100", 550, "  ", nullptr},
        {"1099R", "PercentTotalDistrib", "-35", 0, {},
            "Box 9a (PercentTotalDistrib) is not a whole percentage from 0 to 100 (-35)", true},
        {"1099R", "PercentTotalDistrib", "150", 0, {},
            "Box 9a (PercentTotalDistrib) is not a whole percentage from 0 to 100 (150)", true},
        {"1099R", "PercentTotalDistrib", "99.6", 0, {},
            "Box 9a (PercentTotalDistrib) is not a whole percentage from 0 to 100 (99.6)", true},
        // The 1098's mortgage insurance premiums, under the amount code the 2012 publication gives them again.
        {"1098", "MortInsPrem", "12.34", 91, "000000001234", nullptr},
        // The payer's telephone number: its digits, never cut.
        {"1099MISC", "Company.TelephoneNumber", "(410) 555-0142", 225, "4105550142 ", nullptr},
        {"1099MISC", "Company.TelephoneNumber", "410.555.0142", 225, "4105550142 ", nullptr},
        {"1099MISC", "Company.TelephoneNumber", "1 (410) 555-01423", 0, {},
            "the telephone number \"1 (410) 555-01423\" has more digits than the 11 its field holds"},
        // The record holds 15 positions for the number and its extension: one typed after the
        // number goes to the extension's positions.
        {"1099MISC", "Company.TelephoneNumber", "410-555-0142 ext 7", 225, "4105550142 7   ", nullptr},
        {"1099MISC", "Company.TelephoneNumber", "410-555-0142 x12", 225, "4105550142 12  ", nullptr},
        {"1099MISC", "Company.TelephoneNumber", "1-410-555-0142 x12", 0, {},
            "the telephone number \"1-410-555-0142 x12\" has 11 digits, which would run into its extension"},
        {"1099MISC", "Company.TelephoneNumber", "1 (410) 555-0142", 225, "14105550142    ", nullptr},
        {"1099MISC", "Company.TelephoneNumber", "410-555-0142 call after 5", 0, {},
            "the telephone number \"410-555-0142 call after 5\" is not a telephone number"},
        {"1099MISC", "Company.TelephoneExtension", "123", 236, "123 ", nullptr},
        {"1099MISC", "Company.TelephoneExtension", "ext. 12", 0, {},
            "the telephone extension \"ext. 12\" is not an extension of digits"},
        {"1099MISC", "Company.TelephoneExtension", "12345", 0, {},
            "the telephone extension \"12345\" has more digits than the 4 its field holds"},
        // Texts longer than their fields: cut, and named once the file is written.
        {"1098C", "VehicleDescrip", QString(45, 'v'), 613, QByteArray(39, 'V'), nullptr, false,
            "Box 5c (VehicleDescrip)"},
        {"1098C", "GoodsAndServices", "Season tickets to the opera", 731, "SEASON TICKETS T", nullptr, false,
            "Box 6c Description (GoodsAndServices)"},
        {"3921", "IfOtherThanTransInfo", QString(80, 'n'), 575, QByteArray(40, 'N'), nullptr, false,
            "Box 6 (IfOtherThanTransInfo)"},
        // A box the 2012 record has no place for: named with its payees, and never a payee's only amount.
        {"1099DIV", "ExemptIntDiv", "5.00", 55, "000000000100", nullptr, false,
            "form 1099DIV, Box 10 (ExemptIntDiv): 1 payee"},
        {"1099DIV", "ExemptIntDiv", "5.00", 0, {},
            "the record would carry no payment amount: Box 10 (ExemptIntDiv) has no place in the 2012 file", false,
            nullptr, true},
        // The payee's and the payer's state: one of the abbreviations validation knows, never the
        // first two letters of a name.
        {"1099MISC", "Recip.State", "Maine", 0, {}, "the state \"Maine\" is not a state abbreviation", true},
        {"1099MISC", "Recip.State", "New York", 0, {}, "the state \"New York\" is not a state abbreviation", true},
        {"1099MISC", "Recip.State", "Texas", 0, {}, "the state \"Texas\" is not a state abbreviation", true},
        {"1099MISC", "Recip.State", "", 0, {}, "the state is missing", true},
        {"1099MISC", "Recip.State", "me", 488, "ME", nullptr},
        {"1099MISC", "Recip.State", "ME ", 0, {}, "the state \"ME \" is not a state abbreviation", true},
        {"1099MISC", "Company.State", "Maine", 0, {}, "the state \"Maine\" is not a state abbreviation"},
        {"1099MISC", "Company.State", "", 0, {}, "the state is missing"},
        // A US address has its ZIP code, the payer's as a payee's; the insured's is held to the
        // same rule.
        {"1099MISC", "Company.ZipCode", "", 0, {}, "the ZIP code is missing"},
        {"1099MISC", "Company.ZipCode", "43215-1234", 216, "432151234", nullptr},
        {"1099MISC", "Recip.ZipCode", "", 0, {}, "the ZIP code is missing", true},
        {"1099LTC", "ZipCodeOfInsured", "ABCDE", 0, {},
            "Insured's Zip Code (ZipCodeOfInsured) is not a ZIP code of five or nine digits (ABCDE)", true},
        {"1099LTC", "ZipCodeOfInsured", "4540", 0, {},
            "Insured's Zip Code (ZipCodeOfInsured) is not a ZIP code of five or nine digits (4540)", true},
        {"1099LTC", "ZipCodeOfInsured", "45402-1234", 679, "454021234", nullptr},
        // The payer's check boxes and the payee's foreign country indicator: Y or N in either case,
        // blanks around them ignored; anything else is named. A foreign address is judged by the
        // same reading.
        {"1099MISC", "Company.LastFilingInd", "X", 0, {},
            "the last filing indicator (LastFilingInd) holds \"X\"; a check box holds Y or N"},
        {"1099MISC", "Company.LastFilingInd", "Yes", 0, {}, "the last filing indicator (LastFilingInd) holds \"Yes\""},
        {"1099MISC", "Company.LastFilingInd", "y", 25, "1", nullptr},
        {"1099MISC", "Company.ForeignEntityInd", "X", 0, {},
            "the foreign entity indicator (ForeignEntityInd) holds \"X\""},
        {"1099MISC", "Company.ForeignEntityInd", "Y ", 52, "1", nullptr},
        {"1099MISC", "Company.TransferAgentInd", "X", 0, {},
            "the transfer agent indicator (TransferAgentInd) holds \"X\""},
        {"1099MISC", "Company.TransferAgentInd", "y", 133, "1", nullptr},
        {"1099MISC", "Company.TransferAgentInd", "", 133, "0", nullptr},
        {"1099MISC", "Recip.ForeignCountry", "X", 0, {},
            "the foreign country indicator (ForeignCountry) holds \"X\"; a check box holds Y or N", true},
        {"1099MISC", "Recip.ForeignCountry", "Y ", 247, "1", nullptr},
        {"1099MISC", "Recip.ForeignCountry", "y", 247, "1", nullptr},
        // A name control holds letters, digits, hyphens and ampersands, at most four of them.
        {"1099MISC", "Recip.NameControl", "O'BR", 0, {},
            "the name control (NameControl) holds \"O'BR\"; a name control is at most 4 letters, digits, hyphens "
            "and ampersands",
            true},
        {"1099MISC", "Recip.NameControl", "SMITH", 0, {}, "the name control (NameControl) holds \"SMITH\"", true},
        {"1099MISC", "Recip.NameControl", "o-br", 7, "O-BR", nullptr},
        {"1099MISC", "Recip.NameControl", " S&J", 7, "S&J ", nullptr},
        // A correction mark the program never sets would file the payee as a correction among the
        // original returns; the save keeps the stored mark, which no screen changes.
        {"1099MISC", "Recip.CorrectedReturn", "g", 0, {},
            "is marked \"g\" in 1099MISC_Base, which files originals (no mark) and corrected originals (B-G, B-GC) "
            "only"},
        // The insured's SSN is read as a TIN is: nine digits once its hyphens are gone, never cut.
        {"1099LTC", "SSNOfInsured", "412-34-5678", 548, "412345678", nullptr},
        {"1099LTC", "SSNOfInsured", "41234567X", 0, {}, "Insured's SSN (SSNOfInsured) is not nine digits", true},
        {"1099LTC", "SSNOfInsured", "412-34-56789", 0, {}, "Insured's SSN (SSNOfInsured) is not nine digits", true},
        {"1099LTC", "StateOfInsured", "Maine", 0, {},
            "Insured's State (StateOfInsured) holds \"Maine\", which is not a state abbreviation", true},
        // A check box holds Y or N, in either case; nothing else is filed as ticked or not.
        {"1099MISC", "SecondTINNot", "y", 544, "2", nullptr},
        {"1099MISC", "DirectSalesInd", "X", 0, {}, "Box 9 (DirectSalesInd) holds \"X\"; a check box holds Y or N",
            true},
        {"1099MISC", "SecondTINNot", "T", 0, {},
            "Second TIN Notice (SecondTINNot) holds \"T\"; a check box holds Y or N", true},
        {"1098C", "DoneeInd", "2", 0, {}, "Box 6a (DoneeInd) holds \"2\"; a check box holds Y or N", true},
        {"1099R", "TotalDistribInd", "0", 0, {}, "holds \"0\"; a check box holds Y or N", true},
        {"1099B", "LossNotAllowBox2aInd", "1", 0, {}, "holds \"1\"; a check box holds Y or N", true},
        // A payee without a payment amount: the group has an amount code all the same, or the payee
        // is refused as validation refuses it.
        {"1099MISC", "DirectSalesInd", "Y", 547, "1", nullptr, false, nullptr, true, "1"},
        {"1098C", "TransAftImpInd", "Y", 547, "1", nullptr, false, nullptr, true, "4"},
        {"1099S", "PropServInd", "Y", 547, "1", nullptr, false, nullptr, true, "2"},
        {"1099MISC", "Rents", "0.00", 0, {}, "the record would carry no payment amount other than 0", false, nullptr,
            true},
        {"1099R", "AmountAllocToIRRW5Year", "5.00", 0, {},
            "the record would carry no payment amount: Box 10 (AmountAllocToIRRW5Year) cannot be its only amount",
            false, nullptr, true},
        // Identifiers and codes the save and the validation hold to what the file holds.
        {"1097BTC", "UniqueID", QString(40, '7'), 0, {}, "Box 2b (UniqueID) is longer than its 39 positions", true},
        {"1097BTC", "UniqueID", QString(39, '7'), 560, QByteArray(39, '7'), nullptr},
        {"1099INT", "CUSIPNumber", "38259P5081234X", 0, {}, "Box 10 (CUSIPNumber) is longer than its 13 positions",
            true},
        {"1099INT", "CUSIPNumber", "38259.P50.8", 587, "    38259P508", nullptr},
        {"1099K", "MerchCatCode", "12345", 0, {}, "Box 2 (MerchCatCode) has more digits than the 4 its field holds",
            true},
        {"1099K", "MerchCatCode", "58.12", 0, {}, "Box 2 (MerchCatCode) is not a code of digits (58.12)", true},
        {"1099K", "MerchCatCode", "581", 605, "0581", nullptr},
        {"W2G", "TypeOfWagerCode", " 7", 547, "7", nullptr},
        {"1099R", "DistribCode", "7 ", 545, "7 ", nullptr},
        // A payer's name longer than its field is cut and named, as a payee's is.
        {"1099MISC", "Company.Name1", "Payer whose name is longer than forty characters", 53,
            "PAYER WHOSE NAME IS LONGER THAN FORTY CH", nullptr, false, "payer C1 (Payer whose name"},
        // The 1099-H months and the 1099-G refund's year, as the save and the validation take them.
        {"1099H", "NoMonthsElig", "13", 0, {}, "Box 2 (NoMonthsElig) is not a number of months from 1 to 12 (13)",
            true},
        {"1099H", "NoMonthsElig", "x", 0, {}, "Box 2 (NoMonthsElig) is not a number of months from 1 to 12 (x)", true},
        {"1099H", "NoMonthsElig", "03", 547, "3 ", nullptr},
        {"1099G", "TaxYearRefund", "9999", 0, {}, "Box 3 (TaxYearRefund) is a year after 2012 (9999)", true},
        {"1099G", "TaxYearRefund", "2012", 548, "2012", nullptr},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        const bool payer = key.startsWith("Company.");
        const bool recipient = key.startsWith("Recip.");
        const std::string name = std::string(c.form) + " " + c.key + " " + c.value.toStdString();
        QList<std::pair<QString, QVariant>> fields = usual[c.form];
        if (c.alone) {
            const FormEntry* entry = FormCatalogue::find(QStringView(QString::fromLatin1(c.form)));
            ASSERT_TRUE(entry);
            fields.removeIf([&](const auto& f) { return entry->field(f.first.toStdString())->amount; });
        }
        if (!payer && !recipient) {
            fields.removeIf([&](const auto& f) { return f.first == key; });
            fields << std::pair<QString, QVariant> {key, c.value};
        }
        TestDatabase db(GetParam());
        oneForm(db.db(), c.form, {fields});
        if (payer || recipient) {
            const QString table = payer ? QStringLiteral("Company") : QStringLiteral("Recipient");
            ASSERT_TRUE(db.db().exec(
                {QStringLiteral("UPDATE \"%1\" SET \"%2\" = ?").arg(table, key.section(u'.', 1)), {c.value}}));
        }
        prompter.said.clear();
        const FireBatchRun fire = run(db.db(), {1});
        if (c.refused) {
            EXPECT_FALSE(fire.written()) << name;
            const QString who = payer ? QStringLiteral("payer C1 (Payer C1): ")
                                      : QStringLiteral("payee 1 (Recipient 1) of company C1, form %1: ").arg(c.form);
            EXPECT_TRUE(fireError().contains(who) && fireError().contains(c.refused)) << name << ": " << said();
        } else {
            if (!fire.written()) {
                ADD_FAILURE() << name << ": " << said();
                continue;
            }
            const QByteArray file = bytes(fire.original);
            EXPECT_EQ(file.mid(750 * (payer ? 1 : 2) + c.at - 1, c.written.size()), c.written) << name;
            EXPECT_EQ(FireFileValidator::validate(file).join('\n').toStdString(), "") << name;
            if (c.codes) {
                EXPECT_EQ(file.mid(750 + 27, 16).trimmed(), c.codes) << name;
            }
            const QStringList warnings = prompter.said.filter("warning|FIRE File|");
            if (c.warned) {
                EXPECT_TRUE(warnings.join('\n').contains(c.warned))
                    << name << ": " << warnings.join('\n').toStdString();
            } else {
                EXPECT_EQ(warnings, QStringList()) << name;
            }
            QFile::remove(fire.original); // the next case's folder starts empty
        }
        if (payer)
            continue;
        if (recipient) {
            // The recipient as the row holds it, its own checks alike.
            cRecipient r;
            r.FormID = QString::fromLatin1(c.form);
            r.TaxID = QStringLiteral("500000001");
            r.Name1 = QStringLiteral("Recipient 1");
            r.Address1 = QStringLiteral("2 Elm St");
            r.City = QStringLiteral("Town");
            r.State = QStringLiteral("OH");
            r.ZipCode = QStringLiteral("12345");
            for (const RecipientColumns::Entry& column : RecipientColumns::kText)
                if (key.section(u'.', 1) == QLatin1StringView(column.name))
                    r.*column.field = c.value;
            EXPECT_EQ(!cValidator::oValidator().ValidateRecip(r).isEmpty(), c.refused != nullptr)
                << name << ": " << cValidator::oValidator().ValidateRecip(r).toStdString();
            EXPECT_EQ(!RecipientSaveChecks::RecipientLines(r, r.FormID).isEmpty(), c.saveRefuses)
                << name << ": " << RecipientSaveChecks::RecipientLines(r, r.FormID).toStdString();
            continue;
        }

        // Validation refuses what the file refuses; the save too, but for a blank code or a
        // missing amount.
        std::optional<cIRSForm> form = cIRSForm::Create(QString::fromLatin1(c.form));
        ASSERT_TRUE(form);
        for (const auto& [field, value] : fields)
            form->SetField(field, value.toString());
        EXPECT_EQ(!cValidator::ValidateFormObject(*form).isEmpty(), c.refused != nullptr)
            << name << ": " << cValidator::ValidateFormObject(*form).toStdString();
        EXPECT_EQ(!RecipientSaveChecks::FormLines(*form, QString::fromLatin1(c.form)).isEmpty(), c.saveRefuses)
            << name << ": " << RecipientSaveChecks::FormLines(*form, QString::fromLatin1(c.form)).toStdString();
    }
}

// The transmitter settings are a Defaults row anyone with the database can change: every run
// reads it again and holds it to what the dialog holds it to. The test file, foreign entity and tape
// indicators an older row may hold are never filed.
TEST_P(FireRun, TransmitterSettingsAreWrittenAsMeantOrRefusedByName)
{
    struct Case
    {
        const char* key; // the setting's name in the stored row
        QString value;
        int at; // the field's first position in the transmitter record and its text; none when refused
        QByteArray written;
        const char* refused; // what the run's message says of the setting
    };
    const QList<Case> cases {
        {"TestFileInd", "Y", 28, " ", nullptr},
        {"TestFileInd", "N", 28, " ", nullptr},
        {"TestFileInd", "T", 28, " ", nullptr},
        {"ForeignEntityInd", "N", 29, " ", nullptr},
        {"CartridgeTapeFile", "LS", 409, "  ", nullptr},
        {"TransMediaNum", "123456", 411, "      ", nullptr},
        {"VendForeignEntity", "Y", 740, " ", nullptr},
        {"CompanyState", "TE", 0, {}, "the company state \"TE\" is not a state abbreviation"},
        {"CompanyState", "ma", 270, "MA", nullptr},
        {"VendState", "XX", 0, {}, "the vendor state \"XX\" is not a state abbreviation"},
        {"TransControlCode", "ABC", 0, {}, "the transmitter control code \"ABC\" is not five letters or digits"},
        {"TransControlCode", "5A-B2", 0, {}, "the transmitter control code \"5A-B2\" is not five letters or digits"},
        {"TransControlCode", "5a1b2", 16, "5A1B2", nullptr},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.key) + " " + c.value.toStdString();
        TestDatabase db(GetParam());
        oneForm(db.db(), "1099MISC", {{{"Rents", "1.00"}}});
        QJsonObject stored;
        const FireTransmitter usual = testTransmitter();
        for (const FireTransmitter::Setting& s : FireTransmitter::settings())
            stored.insert(
                QString::fromLatin1(s.name.substr(2).data(), qsizetype(s.name.size() - 2)), usual.value(s.name));
        stored.insert(QString::fromLatin1(c.key), c.value);
        InsertRow(db.db(), "Defaults",
            {{"DefaultID", QString::fromLatin1(FireTransmitter::kDefaultID)},
                {"DValue", QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact))}});
        const std::optional<FireTransmitter::Stored> read = FireTransmitter::Load(db.db());
        ASSERT_TRUE(read) << name;
        prompter.said.clear();
        const FireBatchRun fire = run(db.db(), {1}, read->values);
        if (c.refused) {
            EXPECT_FALSE(fire.written()) << name;
            EXPECT_TRUE(fireError().contains("The transmitter settings of the FIRE file are not valid")
                && fireError().contains(c.refused))
                << name << ": " << said();
            prompter.fileAnswers.clear(); // the folder is not asked for
            continue;
        }
        ASSERT_TRUE(fire.written()) << name << ": " << said();
        const QByteArray file = bytes(fire.original);
        EXPECT_EQ(file.mid(c.at - 1, c.written.size()), c.written) << name;
        EXPECT_EQ(FireFileValidator::validate(file).join('\n').toStdString(), "") << name;
        QFile::remove(fire.original);
    }
}

TEST_P(FireRun, WrongEncryptionPasswordFailsWithoutAFile)
{
    seed(tdb->db());
    // Recipient encryption is on, and the names were enciphered under another password than the
    // session's.
    cTWK::Instance().SetConnection(tdb->connection());
    const auto released = qScopeGuard([] {
        RecipientEncryption::CloseSession();
        cTWK::Release();
    });
    cDefault salt;
    salt.DefaultID = RecipientEncryption::kSaltRow;
    salt.DValue = QString::fromLatin1(FieldCipherKey::makeSalt().toBase64());
    ASSERT_TRUE(cTWK::Instance().Insert(salt, RecordKind::Default, false));
    ASSERT_TRUE(RecipientEncryption::OpenSession("the password it was enciphered with"));
    const QString enciphered = cTWK::Instance().RecipientCipher()->Encrypt("Recipient 10");
    RecipientEncryption::CloseSession();
    ASSERT_TRUE(tdb->db().exec({R"(UPDATE "Recipient" SET "Name1" = ?, "Encrypted" = 'Y')", {enciphered}}));
    ASSERT_TRUE(RecipientEncryption::OpenSession("another password"));
    EXPECT_FALSE(run(tdb->db(), {101}).written());
    EXPECT_TRUE(fireError().contains("could not be deciphered")) << said();
}

TEST_P(FireRun, CancelledFolderAndMissingSettingsWriteNothing)
{
    seed(tdb->db());
    // No folder answer queued: the dialog is cancelled.
    EXPECT_FALSE(RunFireBatch(tdb->db(), prompter, {101}, QString()).written());
    EXPECT_EQ(prompter.said,
        (QStringList {"folder|Select SpecFile Output Directory|", "info||Failed to output IRS Spec File!"}));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList());

    // Settings missing or malformed are told before the folder is asked for.
    FireTransmitter incomplete = testTransmitter();
    incomplete.set("T_TransControlCode", "");
    FireTransmitter odd = testTransmitter();
    odd.set("T_TransTIN", "12-34");
    for (const auto& [transmitter, says] : {std::pair {incomplete, "Please fill in: transmitter control code."},
             std::pair {odd, "not valid: the transmitter's TIN is not nine digits."}}) {
        prompter.said.clear();
        EXPECT_FALSE(run(tdb->db(), {101}, transmitter).written());
        ASSERT_EQ(prompter.said.size(), 2) << said();
        EXPECT_TRUE(prompter.said[0].startsWith("error|FIRE File|") && prompter.said[0].contains(says)) << said();
        EXPECT_EQ(prompter.said[1], "info||Failed to output IRS Spec File!");
        prompter.fileAnswers.clear();
    }
}

TEST_P(FireRun, CutNamesAreListedOnceTheFileIsWritten)
{
    company(tdb->db(), "C1");
    order(tdb->db(), 1, "C1");
    batch(tdb->db(), "C1", "1099MISC", "1099MISC_Base");
    recipient(tdb->db(), "C1", "1099MISC", "1099MISC_Base", 1, "OH", {{"Rents", "1.00"}}, {},
        "A recipient whose name is longer than forty characters");
    recipient(tdb->db(), "C1", "1099MISC", "1099MISC_Base", 2, "OH", {{"Rents", "1.00"}});
    const FireBatchRun fire = run(tdb->db(), {1});
    ASSERT_TRUE(fire.written()) << said();
    const QByteArray file = bytes(fire.original);
    EXPECT_EQ(file.mid(750 * 2 + 247, 40), "A RECIPIENT WHOSE NAME IS LONGER THAN FO");
    ASSERT_EQ(prompter.said.size(), 3) << said();
    EXPECT_EQ(prompter.said[1].toStdString(),
        "warning|FIRE File|The FIRE file was written. These payers' and recipients' texts are longer than their "
        "fields in the file and were cut:\npayee 1 (A recipient whose name is longer than forty characters) of "
        "company C1, form 1099MISC: name");
}

// A text the file cannot write whole keeps the file's spelling ("?" for a character without an
// ASCII one, upper case, cut to its field), and is named once the file is written: names,
// addresses, cities and account numbers alike; a plain text is named by neither list.
TEST_P(FireRun, TextsWithoutAnAsciiSpellingOrCutAreNamedOnceTheFileIsWritten)
{
    DbConnection& db = tdb->db();
    company(db, "C1");
    order(db, 1, "C1");
    batch(db, "C1", "1099MISC", "1099MISC_Base");
    struct Payee
    {
        const char* name;
        const char* city;
        const char* account;
        const char* nameInFile;
        const char* accountInFile;
    };
    const Payee payees[] = {
        {"王小明", "Town", "", "???", ""},
        {"Дмитрий", "大阪", "账户-100", "???????", "?\?-100"},
        {"José Müller", "Town", "帳戶-100", "JOSE MULLER", "?\?-100"},
        {"Ann Lee", "Town", "Konto-ß-123456789012", "ANN LEE", "KONTO-SS-12345678901"},
        {"Plain Payee", "Town", "acct-7", "PLAIN PAYEE", "ACCT-7"},
    };
    int seq = 0;
    for (const Payee& p : payees) {
        recipient(
            db, "C1", "1099MISC", "1099MISC_Base", ++seq, "OH", {{"Rents", "1.00"}}, {}, QString::fromUtf8(p.name));
        ASSERT_TRUE(db.exec({R"(UPDATE "Recipient" SET "City" = ?, "AccountNum" = ? WHERE "Seq" = ?)",
            {QString::fromUtf8(p.city), QString::fromUtf8(p.account), seq}}));
    }
    const FireBatchRun fire = run(db, {1});
    ASSERT_TRUE(fire.written()) << said();
    const QByteArray file = bytes(fire.original);
    for (int i = 0; i < seq; ++i) {
        const QByteArray b = file.mid(750 * (2 + i), 750);
        EXPECT_EQ(b.mid(247, 40).trimmed(), payees[i].nameInFile) << i;
        EXPECT_EQ(b.mid(20, 20).trimmed(), payees[i].accountInFile) << i;
    }
    EXPECT_EQ(prompter.said.filter("longer than their fields in the file and were cut").value(0).section('\n', 1),
        "payee 4 (Ann Lee) of company C1, form 1099MISC: account number");
    EXPECT_EQ(prompter.said.filter("hold characters without an ASCII spelling").value(0).section('\n', 1),
        QString::fromUtf8("payee 1 (王小明) of company C1, form 1099MISC: name \"王小明\" as \"???\"\n"
                          "payee 2 (Дмитрий) of company C1, form 1099MISC: account number \"账户-100\" as \"?\?-100\", "
                          "name \"Дмитрий\" as \"???????\", city \"大阪\" as \"??\"\n"
                          "payee 3 (José Müller) of company C1, form 1099MISC: account number \"帳戶-100\" as "
                          "\"?\?-100\""))
        << said();
    EXPECT_FALSE(prompter.said.join('\n').contains("Plain Payee")) << said();
}

// A run refused for a record it cannot make names, in one refusal, that record's fault, the
// faults of the rest of its read and every recipient the run would leave out, whichever comes
// first; a fault alone is said as ever.
TEST_P(FireRun, ARefusalNamesEveryFaultOfItsReadAndEveryRecipientLeftOut)
{
    const QString amountFault
        = "The amount \"%1\" of payee %2 (Recipient %2) of company C1, form 1099MISC is not a number.";
    const QString strays = "The FIRE file was not written: these recipients would be left out of it, or filed as "
                           "their correction mark does not say. Please correct their marks:\n";
    const QString stray = "payee %1 (Recipient %1) of company C1, form 1099MISC: is marked \"X\" in 1099MISC_Base, "
                          "which files originals (no mark) and corrected originals (B-G, B-GC) only";
    struct Case
    {
        const char* name;
        QList<std::pair<QString, QString>> payees; // Rents, mark
        QString says;
    };
    const QList<Case> cases {
        {"a fault, then a stray", {{"abc", ""}, {"1.00", "X"}},
            amountFault.arg("abc").arg(1) + "\n\n" + strays + stray.arg(2)},
        {"a stray, then a fault", {{"1.00", "X"}, {"abc", ""}},
            amountFault.arg("abc").arg(2) + "\n\n" + strays + stray.arg(1)},
        {"two faults of one read and a stray", {{"abc", ""}, {"2.00", ""}, {"1x", ""}, {"1.00", "X"}},
            amountFault.arg("abc").arg(1) + "\n" + amountFault.arg("1x").arg(3) + "\n\n" + strays + stray.arg(4)},
        {"a fault alone", {{"1.00", ""}, {"abc", ""}}, amountFault.arg("abc").arg(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(GetParam());
        company(db.db(), "C1");
        order(db.db(), 1, "C1");
        batch(db.db(), "C1", "1099MISC", "1099MISC_Base");
        int seq = 0;
        for (const auto& [rents, mark] : c.payees)
            recipient(db.db(), "C1", "1099MISC", "1099MISC_Base", ++seq, "OH", {{"Rents", rents}}, mark);
        prompter.said.clear();
        EXPECT_FALSE(run(db.db(), {1}).written());
        EXPECT_EQ(fireError(), "error|FIRE File|" + c.says) << said();
    }
}

TEST_P(FireRun, BatchIdCannotLeadTheFileOutOfItsFolder)
{
    seed(tdb->db());
    const FireBatchRun fire = run(tdb->db(), {101}, testTransmitter(), "../up");
    ASSERT_TRUE(fire.written()) << said();
    EXPECT_EQ(fire.original, QDir(out.path()).filePath("IRST-___up-20130220091530.irs"));
    EXPECT_EQ(fire.correction, QDir(out.path()).filePath("IRST-___up-20130220091530-Correction.irs"));
}

INSTANTIATE_TEST_SUITE_P(Engines, FireRun, TestEngines(), TestEngineName);

TEST(FireRunEngines, PostgreSQLWritesTheSameBytesAsSQLite)
{
    if (!TestDatabase::server())
        GTEST_SKIP() << "no PostgreSQL server";
    const std::vector<DbEngine> engines = TestEngineList();
    QList<QByteArray> files;
    for (DbEngine engine : engines) {
        TestDatabase tdb(engine);
        if (!tdb.db().hasTable("TWKOrders"))
            GTEST_SKIP() << "the database has no processing tables yet";
        seed(tdb.db());
        TestPrompter prompter;
        TestClock clock;
        QTemporaryDir out;
        const FireBatchRun fire = RunFireBatch(tdb.db(), prompter, {101, 102}, out.path());
        ASSERT_TRUE(fire.written()) << prompter.said.join('\n').toStdString();
        for (const QString& path : {fire.original, fire.correction}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            files << f.readAll();
        }
    }
    EXPECT_EQ(files[0], files[2]);
    EXPECT_EQ(files[1], files[3]);
}

TEST(FirePayeeQuery, PassesAreRecognisedFromTheBatchIdInAnyCase)
{
    using Pass = FirePayeeQuery::Pass;
    EXPECT_EQ(FirePayeeQuery::passOf("1099MISC_CorrectionG"), Pass::CorrectionG);
    EXPECT_EQ(FirePayeeQuery::passOf("1099misc_correctiong"), Pass::CorrectionG);
    EXPECT_EQ(FirePayeeQuery::passOf("1099MISC_CorrectionC"), Pass::CorrectionC);
    EXPECT_EQ(FirePayeeQuery::passOf("1099MISC_Base"), Pass::Base);
    EXPECT_EQ(FirePayeeQuery::batchId("W2G", Pass::CorrectionC), "W2G_CorrectionC");
}
