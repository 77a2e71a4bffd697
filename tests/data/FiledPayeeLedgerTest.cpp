// The ledger of what each payer filed outlives the rows it came from: a company delete keeps its
// rows and marks them as the deleted company's, a rename takes them along, the support's roll-back
// forgets only what it sets back to pending, and a database of version 9 gets the ledger filled
// from the recipients it has already filed.
#include "DataFixture.h"
#include "app/Clock.h"
#include "app/TransactionScope.h"
#include "data/FiledPayees.h"
#include "data/RecipientOperations.h"
#include "support/ReversingCipher.h"

namespace {

const QString kForm = QStringLiteral("1099MISC");
const QString kBase = QStringLiteral("1099MISC_Base");

class FiledPayeeLedger : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        AddCompany(QStringLiteral("PAY1"));
        // Kestrel (account H-1) and Gull filed with order 1001, Osprey still pending.
        for (const auto& [seq, tin, account, eFile] : {std::tuple {1, "400000011", "H-1", "S"},
                 std::tuple {2, "500000022", "", "S"}, std::tuple {3, "600000033", "", "P"}})
            AddRecipient(QStringLiteral("PAY1"), seq, tin, account, eFile);
        for (int seq : {1, 2, 3})
            Record(QStringLiteral("PAY1"), seq, QStringLiteral("1001"));
    }

    void AddCompany(const QString& id)
    {
        cCompany c = Company(id);
        c.TaxID = QStringLiteral("12-3456789");
        c.FormYear = QStringLiteral("2012");
        ASSERT_TRUE(twk().Insert(c, RecordKind::Company, false)) << prompter_.said.join('\n').toStdString();
    }
    void AddRecipient(const QString& company, int seq, const char* tin, const char* account, const char* eFile)
    {
        cBatch b = Recipient(company, kForm, seq);
        b.Recipient->TaxID = QString::fromLatin1(tin);
        b.Recipient->AccountNum = QString::fromLatin1(account);
        b.Recipient->EFileStatus = QString::fromLatin1(eFile);
        ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false)) << prompter_.said.join('\n').toStdString();
    }
    // What the marking of a send records of the recipient (nothing for one still pending).
    void Record(const QString& company, int seq, const QString& order)
    {
        const FiledPayees::Payer payer = FiledPayees::PayerOf(QStringLiteral("12-3456789"), QStringLiteral("2012"), {});
        const std::optional<cBatch> b = twk().GetRecipientItem(company, kForm, kBase, seq);
        ASSERT_TRUE(b && b->Recipient);
        ASSERT_TRUE(db().exec(FiledPayees::Record(payer, {company, kForm, kBase, seq},
            FiledPayees::PayeeOf(b->Recipient->TaxID, false, nullptr), order, "TESTER", Clock::stamp())));
    }

    // "company/seq/payer TIN/year/payee TIN/account/order/gone" of every row.
    QStringList Rows()
    {
        QStringList out;
        auto q = db().select({QStringLiteral("SELECT \"CompanyID\", \"Seq\", \"PayerTIN\", \"PayYear\", \"PayeeTIN\", "
                                             "\"Account\", \"OrderID\", \"CompanyGone\" FROM \"FiledPayees\" "
                                             "ORDER BY \"Seq\", \"CompanyID\""),
            {}});
        while (q && q->next()) {
            QStringList row;
            for (int i = 0; i < 8; ++i)
                row << q->value(i).toString().replace(u'\n', u'|');
            out << row.join(u'/');
        }
        return out;
    }
};

TEST_P(FiledPayeeLedger, ACompanyDeleteKeepsWhatItFiledAndARenameTakesItAlong)
{
    // Only the filed originals are recorded, not their correction copies.
    EXPECT_EQ(
        Rows(), (QStringList {"PAY1/1/123456789/2012/400000011/H-1/1001/", "PAY1/2/123456789/2012/500000022//1001/"}));

    // Renamed, the company's rows go along.
    cCompany stored = *twk().GetCompany("PAY1");
    cCompany renamed = stored;
    renamed.CompanyID = "PAY2";
    ASSERT_TRUE(twk().CompareAndUpdate(stored, renamed, RecordKind::Company, false));
    EXPECT_EQ(
        Rows(), (QStringList {"PAY2/1/123456789/2012/400000011/H-1/1001/", "PAY2/2/123456789/2012/500000022//1001/"}));

    // Deleted, its recipients go and its rows stay, marked with who deleted it and when.
    clock_.advanceSecs(60);
    ASSERT_TRUE(twk().Delete(renamed, RecordKind::Company, false));
    EXPECT_EQ(Count("Recipient"), 0);
    const QString gone = "TESTER|" + Clock::stamp();
    const QStringList kept {
        "PAY2/1/123456789/2012/400000011/H-1/1001/" + gone, "PAY2/2/123456789/2012/500000022//1001/" + gone};
    EXPECT_EQ(Rows(), kept);

    // A new company under the deleted one's id is not taken for it: renamed, it leaves them.
    AddCompany("PAY2");
    AddRecipient("PAY2", 1, "700000044", "", "P");
    cCompany again = *twk().GetCompany("PAY2");
    cCompany third = again;
    third.CompanyID = "PAY3";
    ASSERT_TRUE(twk().CompareAndUpdate(again, third, RecordKind::Company, false));
    EXPECT_EQ(Rows(), kept);

    // The payer's rows are read by the payer, its companies' by the companies while they stand;
    // neither filed recipient stands any more.
    DbError error;
    const auto payer = FiledPayees::Read(db(), kForm, {FiledPayees::PayerOf("123456789", "2012", "LOCAL")}, {}, &error);
    ASSERT_TRUE(payer) << error.text.toStdString();
    ASSERT_EQ(payer->size(), 2);
    EXPECT_TRUE(payer->at(0).companyGone && !payer->at(0).recipientStands);
    EXPECT_EQ(payer->at(0).orderID, "1001");
    EXPECT_EQ(FiledPayees::Read(db(), kForm, {}, {"PAY2", "PAY3"}, &error)->size(), 0);
    EXPECT_EQ(
        FiledPayees::Read(db(), kForm, {FiledPayees::PayerOf("123456789", "2011", "LOCAL")}, {}, &error)->size(), 0);
}

// The roll-back sets the company's uncorrected recipients back to pending: what the ledger holds of
// them goes, so that they may be sent again; a corrected one, and one deleted, stay filed.
TEST_P(FiledPayeeLedger, TheRollBackForgetsOnlyWhatItSetsBackToPending)
{
    AddRecipient("PAY1", 4, "800000055", "", "S");
    Record("PAY1", 4, "1002");
    cBatch deleted = *twk().GetRecipientItem("PAY1", kForm, kBase, 4);
    ASSERT_TRUE(twk().Delete(deleted, RecordKind::Recipient, false));
    ASSERT_TRUE(db().exec({"UPDATE \"Recipient\" SET \"CorrectedReturn\" = 'B-G' WHERE \"Seq\" = 1", {}}));

    twk().CurrentCompany = *twk().GetCompany("PAY1");
    ASSERT_TRUE(RecipientOperations(twk()).RollBackUncorrected()) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Count("Recipient", "\"EFileStatus\" = 'P'"), 2);
    EXPECT_EQ(
        Rows(), (QStringList {"PAY1/1/123456789/2012/400000011/H-1/1001/", "PAY1/4/123456789/2012/800000055//1002/"}));
}

// A database of version 9 knows what was filed only by its Recipient rows: the upgrade records each
// filed original of a base batch with its company's payer, and the order it went out with where
// the company sent one order only.
TEST_P(FiledPayeeLedger, AnUpgradeFromVersion9RecordsWhatWasFiled)
{
    TestDatabase older(GetParam(), 9);
    DbConnection& v9 = older.db();
    for (const auto& [id, tin, type] : {std::tuple {"ONE", "12-3456789", "LOCAL"},
             std::tuple {"TWO", "123456789 ", "LOCAL"}, std::tuple {"ORD", "123456789", "ORDERP"}})
        InsertRow(v9, "Company", {{"CompanyID", id}, {"TaxID", tin}, {"FormYear", "2012"}, {"RecordType", type}});
    for (const auto& [order, company] :
        {std::pair {1001, "ONE"}, std::pair {1002, "TWO"}, std::pair {1003, "TWO"}, std::pair {1004, "GLOBAL"}})
        InsertRow(v9, "Orders",
            {{"OrderID", order}, {"OrderSeq", 0}, {"CompanyID", company}, {"FormID", "OS"}, {"BatchID", "OS"},
                {"OrderType", QString(company) == "GLOBAL" ? "PP" : "OS"}});
    // ONE's payment of its order and a second receipt line do not make it two orders.
    InsertRow(v9, "Orders",
        {{"OrderID", 1001}, {"OrderSeq", 1}, {"CompanyID", "ONE"}, {"FormID", "OS"}, {"BatchID", "OS"},
            {"OrderType", "OS"}});
    for (const char* company : {"ONE", "TWO", "ORD"})
        for (const char* batch : {"1099MISC_Base", "1099MISC_CorrectionG"})
            InsertRow(v9, "Batch", {{"CompanyID", company}, {"FormID", "1099MISC"}, {"BatchID", batch}});
    const struct
    {
        const char *company, *batch;
        int seq;
        const char *tin, *encrypted, *account, *eFile, *corrected;
    } recipients[] = {
        {"ONE", "1099MISC_Base", 1, "400000011", "N", "H-1", "S", ""}, // filed
        {"ONE", "1099MISC_Base", 2, "500000022", "N", "", "P", ""}, // pending
        {"ONE", "1099MISC_Base", 3, "600000033", "N", "", "S", "B-G"}, // filed, then corrected
        {"ONE", "1099MISC_CorrectionG", 3, "600000033", "N", "", "S", "G"}, // its correction copy
        {"ONE", "1099MISC_Base", 4, "", "N", "", "S", ""}, // no TIN: no payee
        {"TWO", "1099MISC_Base", 1, "enciphered==", "Y", "", "S", ""}, // two orders: which one is not known
        {"ORD", "1099MISC_Base", 1, "700000044", "N", "", "S", ""}, // an order company is its own payer
    };
    for (const auto& r : recipients)
        InsertRow(v9, "Recipient",
            {{"CompanyID", r.company}, {"FormID", "1099MISC"}, {"BatchID", r.batch}, {"Seq", r.seq}, {"TaxID", r.tin},
                {"Encrypted", r.encrypted}, {"AccountNum", r.account}, {"EFileStatus", r.eFile},
                {"CorrectedReturn", r.corrected}});
    DbError error;
    ASSERT_TRUE(DbSchema::check(v9, &error)) << error.text.toStdString();

    QStringList rows;
    auto q = v9.select({"SELECT \"CompanyID\", \"Seq\", \"PayerTIN\", \"PayYear\", \"FormID\", \"PayeeTIN\", "
                        "\"Encrypted\", \"Account\", \"OrderID\", \"CompanyGone\" FROM \"FiledPayees\" "
                        "ORDER BY \"CompanyID\", \"Seq\"",
        {}});
    while (q && q->next()) {
        QStringList row;
        for (int i = 0; i < 10; ++i)
            row << (q->value(i).isNull() ? QStringLiteral("-") : q->value(i).toString());
        rows << row.join(u'/');
    }
    EXPECT_EQ(rows,
        (QStringList {"ONE/1/123456789/2012/1099MISC/400000011/N/H-1/1001/-",
            "ONE/3/123456789/2012/1099MISC/600000033/N//1001/-", "ORD/1//2012/1099MISC/700000044/N//-/-",
            "TWO/1/123456789/2012/1099MISC/enciphered==/Y//-/-"}));
}

// The ledger of a version before it kept TIN digits: the upgrade makes each payer TIN its digits
// and gives each clear payee TIN its digits; an enciphered one gets them once the session's key
// reads it. Then a payee is found however his TIN is written.
TEST_P(FiledPayeeLedger, AnUpgradeKeepsTheDigitsOfEveryTinTheLedgerHolds)
{
    TestDatabase older(GetParam(), DbSchema::FiledPayeeDigitsVersion - 1);
    DbConnection& before = older.db();
    const ReversingCipher cipher;
    const struct
    {
        const char *payer, *payee, *encrypted;
    } rows[] = {
        {"123456789", "40-0000011", "N"},
        {"12.3456789", "500 000 022", "N"},
        {"123456789", "", "N"},
        {"123456789", "R:1100000-04", "Y"}, // 40-0000011 enciphered
        {"123456789", "not enciphered by this key", "Y"},
    };
    int seq = 0;
    for (const auto& r : rows)
        InsertRow(before, "FiledPayees",
            {{"PayerTIN", r.payer}, {"PayYear", "2012"}, {"FormID", kForm}, {"PayeeTIN", r.payee},
                {"Encrypted", r.encrypted}, {"Account", ""}, {"CompanyID", "GONE"}, {"Seq", seq++}});
    DbError error;
    ASSERT_TRUE(DbSchema::check(before, &error)) << error.text.toStdString();
    const auto digits = [&] {
        QStringList out;
        auto q = before.select({QStringLiteral("SELECT \"PayerTIN\", \"PayeeDigits\" FROM \"FiledPayees\" ORDER BY "
                                               "\"Seq\""),
            {}});
        while (q && q->next())
            out << q->value(0).toString() + u'/'
                    + (q->value(1).isNull() ? QStringLiteral("-") : q->value(1).toString());
        return out;
    };
    // The rows of the payee a company of the payer (its TIN written with blanks) finds.
    twk().SetConnection(older.connection());
    cCompany a = Company(QStringLiteral("A"));
    a.TaxID = QStringLiteral("123 45 6789");
    a.FormYear = QStringLiteral("2012");
    ASSERT_TRUE(twk().Insert(a, RecordKind::Company, false));
    twk().SetConnection(database().connection());
    const auto found = [&](const char* tin) {
        const auto ledger
            = FiledPayees::ReadPayee(before, kForm, QStringLiteral("A"), QString::fromLatin1(tin), &cipher, &error);
        EXPECT_TRUE(ledger) << error.text.toStdString();
        QList<int> seqs;
        for (const FiledPayees::Entry& e : ledger.value_or(QList<FiledPayees::Entry>()))
            seqs << e.seq;
        return seqs;
    };

    EXPECT_EQ(digits(),
        (QStringList {"123456789/400000011", "123456789/500000022", "123456789/", "123456789/-", "123456789/-"}));
    // Before the key reads it, the enciphered row is found by its TIN as stored.
    EXPECT_EQ(found("40-0000011"), (QList<int> {0, 3}));
    EXPECT_EQ(found("400000011"), (QList<int> {0}));

    ASSERT_TRUE(FiledPayees::FillDigits(before, cipher, &error)) << error.text.toStdString();
    EXPECT_EQ(digits(),
        (QStringList {
            "123456789/400000011", "123456789/500000022", "123456789/", "123456789/R:110000004", "123456789/-"}));
    EXPECT_EQ(found("400 00 0011"), (QList<int> {0, 3}));
    EXPECT_EQ(found("500-00-0022"), (QList<int> {1}));
}

// A season made before the ledger named batches: the ledger holds the base batch's filed originals
// only. The upgrade records every original filed in another batch that is no correction batch
// (Heron, a document's batch, filed with the company's one order), so that deleting Heron does not
// free its payee; a pending one, a copy and an unmarked row of a correction batch stay out. A copy
// stored before copies named their originals is given Kestrel where Kestrel, in a document's batch,
// is the one corrected original at its Seq with its TIN; the others keep the base batch's row.
TEST_P(FiledPayeeLedger, AnUpgradeRecordsTheOriginalsOfEveryBatchAndTheOriginalsOfStoredCopies)
{
    TestDatabase older(GetParam(), 15);
    DbConnection& v15 = older.db();
    InsertRow(v15, "Company", {{"CompanyID", "CORR1"}, {"TaxID", "12-3456789"}, {"FormYear", "2012"}});
    InsertRow(v15, "Orders",
        {{"OrderID", 1001}, {"OrderSeq", 0}, {"CompanyID", "CORR1"}, {"FormID", "OS"}, {"BatchID", "OS"},
            {"OrderType", "OS"}});
    for (const char* batch : {"1099MISC_Base", "1099MISC_Extra", "1099MISC_CorrectionG"})
        InsertRow(v15, "Batch", {{"CompanyID", "CORR1"}, {"FormID", "1099MISC"}, {"BatchID", batch}});
    const struct
    {
        const char* batch;
        int seq;
        const char *tin, *eFile, *corrected;
    } recipients[] = {
        {"1099MISC_Base", 1, "11-1111111", "S", "B-G"}, // Alder, corrected
        {"1099MISC_Base", 2, "220000002", "S", "B-G"}, // Birch, corrected
        {"1099MISC_Extra", 1, "40-0000011", "S", "B-G"}, // Kestrel, corrected
        {"1099MISC_Extra", 2, "600000044", "S", ""}, // Heron, filed
        {"1099MISC_Extra", 3, "700000055", "P", ""}, // pending
        {"1099MISC_CorrectionG", 1, "40-0000011", "P", "G"}, // Kestrel's copy
        {"1099MISC_CorrectionG", 2, "220000002", "P", "G"}, // Birch's copy
        {"1099MISC_CorrectionG", 3, "800000066", "S", ""}, // no copy's mark
    };
    for (const auto& r : recipients)
        InsertRow(v15, "Recipient",
            {{"CompanyID", "CORR1"}, {"FormID", "1099MISC"}, {"BatchID", r.batch}, {"Seq", r.seq}, {"TaxID", r.tin},
                {"Encrypted", "N"}, {"EFileStatus", r.eFile}, {"CorrectedReturn", r.corrected}});
    for (const auto& [seq, tin, digits] :
        {std::tuple {1, "11-1111111", "111111111"}, std::tuple {2, "220000002", "220000002"}})
        InsertRow(v15, "FiledPayees",
            {{"PayerTIN", "123456789"}, {"PayYear", "2012"}, {"FormID", kForm}, {"PayeeTIN", tin}, {"Encrypted", "N"},
                {"Account", ""}, {"OrderID", 1001}, {"CompanyID", "CORR1"}, {"Seq", seq}, {"PayeeDigits", digits}});
    DbError error;
    ASSERT_TRUE(DbSchema::check(v15, &error)) << error.text.toStdString();

    QStringList rows;
    auto q = v15.select({"SELECT \"BatchID\", \"Seq\", \"PayerTIN\", \"PayYear\", \"PayeeTIN\", \"PayeeDigits\", "
                         "\"OrderID\" FROM \"FiledPayees\" ORDER BY \"BatchID\", \"Seq\"",
        {}});
    while (q && q->next()) {
        QStringList row;
        for (int i = 0; i < 7; ++i)
            row << (q->value(i).isNull() ? QStringLiteral("-") : q->value(i).toString());
        rows << row.join(u'/');
    }
    q.reset();
    EXPECT_EQ(rows,
        (QStringList {"1099MISC_Base/1/123456789/2012/11-1111111/111111111/1001",
            "1099MISC_Base/2/123456789/2012/220000002/220000002/1001",
            "1099MISC_Extra/1/123456789/2012/40-0000011/400000011/1001",
            "1099MISC_Extra/2/123456789/2012/600000044/600000044/1001"}));

    QStringList copies;
    q = v15.select({"SELECT \"Seq\", \"OriginalBatchID\", \"OriginalSeq\" FROM \"Recipient\" WHERE \"BatchID\" = "
                    "'1099MISC_CorrectionG' ORDER BY \"Seq\"",
        {}});
    while (q && q->next())
        copies << q->value(0).toString() + u'/' + (q->value(1).isNull() ? QStringLiteral("-") : q->value(1).toString())
                + u'/' + (q->value(2).isNull() ? QStringLiteral("-") : q->value(2).toString());
    EXPECT_EQ(copies, (QStringList {"1/1099MISC_Extra/1", "2/-/-", "3/-/-"}));
}

// A ledger of seasons holds hundreds of thousands of TINs to fill: they are filled a unit at a
// time, each committed whole, busy and saying how far the fill has come, and busy, saying that it
// looks for them, before it does (a payee filed while it says so is among those it finds). Stopped
// between two units, the rows it has not reached stay as they were; the next fill carries on with
// them, and a row the key cannot read stays without digits.
TEST_P(FiledPayeeLedger, TheDigitsFillGoesAUnitATimeAndCarriesOnWhereItWasStopped)
{
    const ReversingCipher cipher;
    const qsizetype tins = FiledPayees::kFillTinsPerUnit + 10;
    const auto stored = [&](qsizetype i) {
        const QString digits = QString::number(700000000 + i);
        return cipher.Encrypt(digits.left(3) + u'-' + digits.mid(3, 2) + u'-' + digits.mid(5));
    };
    {
        TransactionScope tx(db());
        tx.writeInBulk();
        // Each payee filed in two years; a row the key cannot read sorts after the others.
        for (qsizetype i = 0; i <= tins; ++i)
            for (const char* year : {"2011", "2012"})
                InsertRow(db(), "FiledPayees",
                    {{"PayerTIN", "123456789"}, {"PayYear", year}, {"FormID", kForm},
                        {"PayeeTIN", i < tins ? stored(i) : QStringLiteral("ZZ not enciphered by this key")},
                        {"Encrypted", "Y"}, {"Account", ""}, {"CompanyID", "GONE"}, {"Seq", int(i)}});
        ASSERT_TRUE(tx.commit());
    }
    const auto filled = [&] {
        return Count(
            QStringLiteral("FiledPayees"), QStringLiteral("\"Encrypted\" = 'Y' AND \"PayeeDigits\" IS NOT NULL"));
    };
    const auto said = [](qsizetype done, qsizetype total) {
        return QStringLiteral("Bringing the record of filed payees up to date: %1 of %2 TINs...").arg(done).arg(total);
    };
    const QString finding
        = QStringLiteral("Bringing the record of filed payees up to date: finding the TINs to fill...");

    DbError error;
    {
        TestStatus status;
        status.onText = [&](const QString& text) {
            if (text != finding)
                return;
            EXPECT_EQ(status.disabled, 1);
            for (const char* year : {"2011", "2012"})
                InsertRow(db(), "FiledPayees",
                    {{"PayerTIN", "123456789"}, {"PayYear", year}, {"FormID", kForm}, {"PayeeTIN", stored(tins)},
                        {"Encrypted", "Y"}, {"Account", ""}, {"CompanyID", "GONE"}, {"Seq", int(tins) + 1}});
        };
        int asked = 0;
        ASSERT_TRUE(FiledPayees::FillDigits(db(), cipher, &error, [&] { return ++asked > 0; }))
            << error.text.toStdString();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(filled(), 2 * FiledPayees::kFillTinsPerUnit);
        EXPECT_EQ(status.texts,
            (QStringList {finding, said(0, tins + 2), said(FiledPayees::kFillTinsPerUnit, tins + 2), QString()}));
        EXPECT_EQ(status.busySpells, 1);
        EXPECT_EQ(status.disabled, 0);
    }
    {
        TestStatus status;
        ASSERT_TRUE(FiledPayees::FillDigits(db(), cipher, &error)) << error.text.toStdString();
        EXPECT_EQ(filled(), 2 * (tins + 1));
        EXPECT_EQ(status.texts, (QStringList {finding, said(0, 12), said(12, 12), QString()}));
    }
    auto q = db().select(
        {QStringLiteral("SELECT \"PayeeDigits\" FROM \"FiledPayees\" WHERE \"PayeeTIN\" = ?"), {stored(tins - 1)}});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString(), cipher.Encrypt(QString::number(700000000 + tins - 1)));
    q.reset();
    EXPECT_EQ(Count(QStringLiteral("FiledPayees"), QStringLiteral("\"PayeeDigits\" IS NULL")), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, FiledPayeeLedger, TestEngines(), TestEngineName);

} // namespace
