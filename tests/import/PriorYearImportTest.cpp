#include "import/PriorYearImport.h"

#include "PriorYearFixture.h"
#include "app/Cipher.h"
#include "app/KeyPair.h"
#include "data/DefaultSwitches.h"
#include "data/FiledPayees.h"
#include "data/UserAdmin.h"
#include "fire/FireTransmitter.h"
#include "support/TestFiles.h"
#include "validation/cValidator.h"

#include <QRegularExpression>

namespace {

const QString kComplete = QStringLiteral("Import Complete!");
const QString kErrorTitle = QStringLiteral("Import Prior Year Error");

class PriorYearImportRun : public PriorYearTest
{
protected:
    // Answers "Yes" to the automatic search, so the default path is used.
    bool RunDefault()
    {
        prompter_.yesNoAnswers.push_back(true);
        return PriorYearImport(twk()).ImportPriorYearRecipients();
    }
    // A company of this year and one of last year, with base and correction batches, corrected
    // and uncorrected recipients, and pending 1098-C and W-2G forms.
    void Fill(PriorYearFile& src)
    {
        src.exec(QStringLiteral("INSERT INTO \"Users\" (\"UserID\", \"UserPassword\") VALUES ('alice', 'verifier-a'), "
                                "('bob', NULL)"));
        src.exec(QStringLiteral("INSERT INTO \"UserPermissions\" (\"UserID\", \"PermID\", \"PermValue\") VALUES "
                                "('alice', 'Gen_AdminControl', 'Y'), ('bob', 'Gen_AdjDefaults', 'N')"));
        src.exec(QStringLiteral("INSERT INTO \"Defaults\" (\"DefaultID\", \"DValue\") VALUES ('HotKeys', 'Y'), "
                                "('Blank', '')"));
        src.company(QStringLiteral("A"), QStringLiteral("2012"));
        src.company(QStringLiteral("B"), QStringLiteral("2011"));
        for (const QString& form :
            {QStringLiteral("1098C"), QStringLiteral("1099K"), QStringLiteral("1099MISC"), QStringLiteral("W2G")})
            src.batch(QStringLiteral("A"), form);
        src.batch(QStringLiteral("A"), QStringLiteral("1099MISC"), QStringLiteral("1099MISC_CorrectionG"));
        src.batch(QStringLiteral("B"), QStringLiteral("1099MISC"));
        src.batch(QStringLiteral("B"), QStringLiteral("W2G"));
        src.recipient(QStringLiteral("A"), QStringLiteral("1098C"), 2, {}, QStringLiteral("P"));
        src.recipient(QStringLiteral("A"), QStringLiteral("1099K"), 3);
        src.recipient(QStringLiteral("A"), QStringLiteral("1099MISC"), 5);
        src.recipient(QStringLiteral("A"), QStringLiteral("1099MISC"), 6, QStringLiteral("G"));
        src.recipient(QStringLiteral("A"), QStringLiteral("1099MISC"), 7, QStringLiteral(""));
        src.recipient(QStringLiteral("A"), QStringLiteral("1099MISC"), 8, QStringLiteral("B-GC"));
        src.recipient(QStringLiteral("A"), QStringLiteral("1099MISC"), 1, QStringLiteral("G"), QStringLiteral("P"),
            QStringLiteral("1099MISC_CorrectionG"));
        src.recipient(QStringLiteral("A"), QStringLiteral("W2G"), 4, {}, QStringLiteral("P"));
        src.recipient(QStringLiteral("A"), QStringLiteral("W2G"), 9, {}, QStringLiteral("P"));
        src.recipient(QStringLiteral("B"), QStringLiteral("1099MISC"), 9);
        src.recipient(QStringLiteral("B"), QStringLiteral("W2G"), 1, {}, QStringLiteral("P"));
        src.exec(QStringLiteral("INSERT INTO \"1099MISCDetail\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", "
                                "\"Rents\") VALUES ('A', '1099MISC', '1099MISC_Base', 5, '100.00')"));
        src.exec(QStringLiteral("INSERT INTO \"1098CDetail\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", "
                                "\"GrossProcFromSale\", \"VehicleOrOthID\", \"VYear\") VALUES ('A', '1098C', "
                                "'1098C_Base', 2, '1500', 'VIN123', '2005')"));
        for (const auto& [company, seq] : {std::pair {"A", 4}, std::pair {"A", 9}, std::pair {"B", 1}})
            src.exec(QStringLiteral("INSERT INTO \"W2GDetail\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", "
                                    "\"GrossWinnings\", \"Window\") VALUES (?, 'W2G', 'W2G_Base', ?, '2500.00', '7')"),
                {QString::fromLatin1(company), seq});
    }
    // The carried recipients as "company/form/Seq" in Seq order.
    QStringList Carried()
    {
        QStringList out;
        auto q = db().select(
            {QStringLiteral("SELECT \"CompanyID\", \"FormID\", \"Seq\" FROM \"Recipient\" ORDER BY \"Seq\""), {}});
        while (q && q->next())
            out << q->value(0).toString() + u'/' + q->value(1).toString() + u'/' + q->value(2).toString();
        return out;
    }
};

TEST_P(PriorYearImportRun, CarriesTheSetUpAndReplacesWhatWasHere)
{
    PriorYearFile src(defaultSourcePath());
    Fill(src);
    const QByteArray sourceBefore = readTestFile(src.path());
    twk().CurrentCompany = *twk().GetCompany(QStringLiteral("OLDCO"));

    ASSERT_TRUE(RunDefault()) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(twk().CurrentCompany.CompanyID, QString()) << "the active company was removed by the import";

    // Base batches only, uncorrected recipients only, numbered from 0 over the whole run.
    EXPECT_EQ(Carried(),
        QStringList({"A/1098C/0", "A/1099K/1", "A/1099MISC/2", "A/1099MISC/3", "A/W2G/4", "A/W2G/5", "B/1099MISC/6",
            "B/W2G/7"}));
    EXPECT_EQ(Count("Company"), 2);
    EXPECT_EQ(Count("Company", "\"FormYear\" = '2012'"), 2);
    EXPECT_EQ(Count("Batch", "\"BatchID\" LIKE '%Correction%'"), 0);
    EXPECT_EQ(Count("Recipient",
                  "\"EFileStatus\" = 'P' AND \"PrintingStatus\" = 'P' AND \"MailingStatus\" = 'P' AND "
                  "\"BTINStatus\" = 'P' AND \"SysValidated\" = 'N' AND \"CorrectedReturn\" IS NULL AND "
                  "\"Encrypted\" = 'N'"),
        8);
    EXPECT_EQ(Count("MiscInfo"), 8);
    EXPECT_EQ(Count("RecipientBarcode", "\"Image\" IS NOT NULL"), 8);
    EXPECT_EQ(Value("SELECT \"TaxID\" FROM \"Recipient\" WHERE \"Seq\" = 2").toString(), QStringLiteral("123456705"));
    // Every recipient has an empty record of its own form; the 1099-MISC boxes stay behind.
    EXPECT_EQ(Count("1099KDetail"), 1);
    EXPECT_EQ(Count("1099MISCDetail"), 3);
    EXPECT_EQ(Count("1099MISCDetail", "\"Rents\" IS NOT NULL AND \"Rents\" <> ''"), 0);

    // Pending forms of this program year keep their boxes (not the 1098-C's vehicle year), formatted
    // as the form's own amounts are; those of a company still on last year do not. The notice comes
    // once.
    EXPECT_EQ(Value("SELECT \"GrossProcFromSale\" FROM \"1098CDetail\" WHERE \"Seq\" = 0").toString(),
        QStringLiteral("1500.00"));
    EXPECT_EQ(Value("SELECT COALESCE(\"VYear\", '') FROM \"1098CDetail\" WHERE \"Seq\" = 0").toString(), QString());
    EXPECT_EQ(Count("W2GDetail", "\"GrossWinnings\" = '2500.00' AND \"Window\" = '7'"), 2);
    EXPECT_EQ(Count("W2GDetail", "\"Seq\" = 7 AND COALESCE(\"GrossWinnings\", '') = ''"), 1);
    EXPECT_EQ(prompter_.texts().filter("untransmitted 2012 1098C or W2G data").size(), 1);

    // Users with their permissions, and the Defaults rows, are the prior year's.
    EXPECT_EQ(Count("Users"), 2);
    EXPECT_EQ(Count("UserPermissions"), 2);
    EXPECT_EQ(Count("UserPermissions", "\"UserID\" = 'alice' AND \"PermValue\" = 'Y'"), 1);
    EXPECT_EQ(Count("Users", "\"UserID\" = 'olduser'"), 0);
    EXPECT_EQ(Count("Defaults", "\"DefaultID\" = 'OldSwitch'"), 0);
    EXPECT_EQ(Count("Defaults", "\"DefaultID\" = 'Blank' AND \"DValue\" IS NULL"), 1);
    EXPECT_EQ(Count("Company", "\"CompanyID\" = 'OLDCO'"), 0);

    EXPECT_EQ(prompter_.texts().last(),
        kComplete
            + "\r\n\r\n8 recipients and 2 companies were carried over from the "
              "prior year.\r\nThe company that was active is not among them: mark "
              "a company active on the Companies/Payers screen before working on "
              "its recipients.");
    EXPECT_EQ(status_.texts.filter("Records...").last(), QStringLiteral("Imported 16 Records..."));
    EXPECT_EQ(status_.disabled, 0);
    EXPECT_EQ(desktop_.restarts, 0);
    EXPECT_FALSE(cValidator::oValidator().FromImport());
    // The prior year's file is only read; the working copy is gone.
    EXPECT_EQ(readTestFile(src.path()), sourceBefore);
    EXPECT_TRUE(tmpFiles().isEmpty()) << tmpFiles().join(',').toStdString();
}

// Recipients this database has filed stay with their company; a carried payee that is one of
// them is passed over, or listed when it differs, and never carried as a second original.
TEST_P(PriorYearImportRun, FiledRecipientsStayAndAreNotCarriedAgain)
{
    PriorYearFile src(defaultSourcePath());
    src.company(QStringLiteral("A"), QStringLiteral("2011"));
    src.batch(QStringLiteral("A"), QStringLiteral("1099MISC"));
    for (const int seq : {1, 2, 3})
        src.recipient(QStringLiteral("A"), QStringLiteral("1099MISC"), seq);
    // Payees 1 and 2 were filed here; payee 2 has moved since.
    cCompany a = Company(QStringLiteral("A"));
    a.Name1 = QStringLiteral("A as it filed");
    ASSERT_TRUE(twk().Insert(a, RecordKind::Company, false));
    for (const int payee : {1, 2}) {
        cBatch b = Recipient(QStringLiteral("A"), QStringLiteral("1099MISC"), payee - 1);
        cRecipient& r = *b.Recipient;
        r.TaxID = QStringLiteral("12345670%1").arg(payee);
        r.Name1 = QStringLiteral("Payee %1").arg(payee);
        r.Address1 = QStringLiteral("%1 Elm St").arg(payee);
        r.City = payee == 2 ? QStringLiteral("Peoria") : QStringLiteral("Springfield");
        r.EFileStatus = QStringLiteral("S");
        r.IRSForm->SetField(u"Rents", QStringLiteral("300.00"));
        ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
    }

    ASSERT_TRUE(RunDefault()) << prompter_.said.join('\n').toStdString();

    EXPECT_EQ(Carried(), QStringList({"A/1099MISC/0", "A/1099MISC/1", "A/1099MISC/2"}));
    EXPECT_EQ(Count("Recipient", "\"EFileStatus\" = 'S'"), 2);
    EXPECT_EQ(Value("SELECT \"TaxID\" FROM \"Recipient\" WHERE \"Seq\" = 2").toString(), QStringLiteral("123456703"));
    EXPECT_EQ(Count("1099MISCDetail", "\"Rents\" = '300.00'"), 2) << "the filed forms keep their boxes";
    EXPECT_EQ(Value("SELECT \"Name1\" FROM \"Company\" WHERE \"CompanyID\" = 'A'").toString(),
        QStringLiteral("A as it filed"));
    EXPECT_EQ(Count("Company", "\"CompanyID\" = 'OLDCO'"), 0);
    const QString said = prompter_.texts().last();
    EXPECT_TRUE(said.startsWith("Import Complete!\r\n\r\n1 recipient and 0 companies were carried over from the prior "
                                "year.\r\n\r\n2 recipients already filed in this database were kept as "
                                "filed.\r\n\r\n1 payee was already filed as it stands and was not imported again."))
        << said.toStdString();
    EXPECT_TRUE(said.contains("\r\nCompany A, form 1099-MISC, ")) << said.toStdString();
    EXPECT_TRUE(said.endsWith(": Recipient City filed Peoria, in the prior year Springfield")) << said.toStdString();
}

// A payee this year's company filed stays filed when that company is deleted: the prior year's
// company of the same payer TIN, carried into this year, does not bring it in again, and the
// result names the order that filed it.
TEST_P(PriorYearImportRun, APayeeFiledByADeletedCompanyIsNotCarriedAgain)
{
    PriorYearFile src(defaultSourcePath());
    src.company(QStringLiteral("A"), QStringLiteral("2011"));
    src.exec(QStringLiteral("UPDATE \"Company\" SET \"TaxID\" = '12-3456789'"));
    src.batch(QStringLiteral("A"), QStringLiteral("1099MISC"));
    for (const int seq : {1, 2})
        src.recipient(QStringLiteral("A"), QStringLiteral("1099MISC"), seq);
    cCompany filer = Company(QStringLiteral("FILER"));
    filer.TaxID = QStringLiteral("123456789");
    filer.FormYear = sProgramYear;
    ASSERT_TRUE(twk().Insert(filer, RecordKind::Company, false));
    cBatch b = Recipient(QStringLiteral("FILER"), QStringLiteral("1099MISC"), 0);
    b.Recipient->TaxID = QStringLiteral("123456701");
    b.Recipient->EFileStatus = QStringLiteral("S");
    ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
    ASSERT_TRUE(db().exec(FiledPayees::Record(FiledPayees::PayerOf(filer.TaxID, filer.FormYear, filer.RecordType),
        {"FILER", "1099MISC", "1099MISC_Base", 0}, FiledPayees::PayeeOf(QStringLiteral("123456701"), false, nullptr),
        "1001", "TESTER", "")));
    ASSERT_TRUE(twk().Delete(filer, RecordKind::Company, false));

    ASSERT_TRUE(RunDefault()) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Count("Recipient", "\"TaxID\" = '123456701'"), 0);
    EXPECT_EQ(Count("Recipient", "\"TaxID\" = '123456702'"), 1);
    const QString said = prompter_.texts().last();
    EXPECT_TRUE(said.contains("1 payee was already filed by the payer (its record of filed payees holds the order) "
                              "and not imported, so that no payee is filed twice:\r\nCompany A, form 1099-MISC, Payee "
                              "1: filed with order 1001 as Seq 0 of company FILER, deleted since"))
        << said.toStdString();
}

// The companies the import removes (none of their recipients was filed) keep what they filed in the
// ledger of filed payees, marked as deleted companies'; a company that stays is not marked.
TEST_P(PriorYearImportRun, TheCompaniesTheImportRemovesAreMarkedGoneInTheLedger)
{
    PriorYearFile src(defaultSourcePath());
    src.company(QStringLiteral("A"), QStringLiteral("2011"));
    src.batch(QStringLiteral("A"), QStringLiteral("1099MISC"));
    src.recipient(QStringLiteral("A"), QStringLiteral("1099MISC"), 1);
    for (const auto& [id, tin, filed] : {std::tuple {QStringLiteral("GONE"), QStringLiteral("123456701"), false},
             std::tuple {QStringLiteral("KEPT"), QStringLiteral("123456702"), true}}) {
        cCompany company = Company(id);
        company.TaxID = QStringLiteral("123456789");
        company.FormYear = sProgramYear;
        ASSERT_TRUE(twk().Insert(company, RecordKind::Company, false));
        cBatch b = Recipient(id, QStringLiteral("1099MISC"), 0);
        b.Recipient->TaxID = tin;
        b.Recipient->EFileStatus = filed ? QStringLiteral("S") : QStringLiteral("P");
        ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
        ASSERT_TRUE(db().exec(
            FiledPayees::RecordFiled(FiledPayees::PayerOf(company.TaxID, company.FormYear, company.RecordType),
                {id, "1099MISC", "1099MISC_Base", 0}, FiledPayees::PayeeOf(tin, false, nullptr), "", "1001", "TESTER",
                "")));
    }
    ASSERT_EQ(Count("FiledPayees", "\"CompanyGone\" IS NULL"), 2);

    ASSERT_TRUE(RunDefault()) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Count("Company", "\"CompanyID\" IN ('GONE', 'KEPT')"), 1);
    EXPECT_EQ(Count("FiledPayees", "\"CompanyID\" = 'GONE' AND \"CompanyGone\" IS NOT NULL"), 1);
    EXPECT_EQ(Count("FiledPayees", "\"CompanyID\" = 'KEPT' AND \"CompanyGone\" IS NULL"), 1);
}

// The rows of the Defaults table that belong to this database stay: the card number key (the
// orders here hold numbers stored under it), the operators' processing keys and the FIRE
// transmitter details. The prior year's rows of those names are not carried, nor its card key;
// every other row is the prior year's. The order's card number still opens afterwards.
TEST_P(PriorYearImportRun, TheDatabasesOwnKeysStay)
{
    const QString passPhrase = QStringLiteral("processing key");
    const QString login = QStringLiteral("operator's password");
    KeyPair::generate(
        sDataFolder + QStringLiteral("public.key"), sDataFolder + QStringLiteral("private.key"), passPhrase);
    const QString mine = UserAdmin::ProcessingKeyID(twk().CurrentUser.UserID);
    ASSERT_TRUE(DefaultSwitches::Store(mine, EncryptWithKey(passPhrase, login), QStringLiteral("Key"), false));
    sLoginPassword = login;
    cTWKOrders order;
    order.OrderID = QStringLiteral("1001");
    order.OrderType = QStringLiteral("EXCEL");
    order.CCNumber = QStringLiteral("4111111111111111");
    ASSERT_TRUE(twk().Insert(order, RecordKind::Order, false)) << prompter_.said.join('\n').toStdString();
    ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"Defaults\" (\"DefaultID\", \"DValue\") VALUES (?, 'ours')"),
        {QLatin1String(FireTransmitter::kDefaultID)}}));
    const auto rows = [this] {
        QStringList out;
        auto q
            = db().select({QStringLiteral("SELECT \"DefaultID\" || '=' || COALESCE(\"DValue\", '') FROM \"Defaults\" "
                                          "ORDER BY 1"),
                {}});
        while (q && q->next())
            out << q->value(0).toString();
        return out;
    };
    const QStringList before = rows();

    PriorYearFile src(defaultSourcePath());
    src.company(QStringLiteral("A"), QStringLiteral("2011"));
    src.batch(QStringLiteral("A"), QStringLiteral("1099MISC"));
    src.recipient(QStringLiteral("A"), QStringLiteral("1099MISC"), 1);
    src.exec(QStringLiteral("INSERT INTO \"Defaults\" (\"DefaultID\", \"DValue\") VALUES ('CardKey', 'theirs'), "
                            "(?, 'theirs'), ('OTHER-PKEY', 'theirs'), (?, 'theirs'), ('HotKeys', 'Y')"),
        {mine, QLatin1String(FireTransmitter::kDefaultID)});
    // The same names with a control character, which a copied text loses: not carried either.
    src.exec(QStringLiteral("INSERT INTO \"Defaults\" (\"DefaultID\", \"DValue\") VALUES (?, 'theirs'), (?, 'theirs'), "
                            "(?, 'theirs')"),
        {QStringLiteral("CardKey\u0001"), QStringLiteral("FIRETransmitter\u007F"), mine + QStringLiteral("\u0085")});

    ASSERT_TRUE(RunDefault()) << prompter_.said.join('\n').toStdString();

    QStringList expected = before.filter(QRegularExpression(QStringLiteral("^(CardKey|FIRETransmitter|.*-PKEY)=")));
    expected << QStringLiteral("HotKeys=Y") << QStringLiteral("OTHER-PKEY=theirs");
    expected.sort();
    EXPECT_EQ(rows(), expected);
    prompter_.said.clear();
    const std::optional<cTWKOrders> read = twk().GetTWKOrder(QStringLiteral("1001"));
    ASSERT_TRUE(read) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(read->CCNumber, QStringLiteral("4111111111111111"));
    sLoginPassword.clear();
}

// A database with no card key of its own yet: the prior year's, under a name that holds a control
// character, is not carried as this database's key once the name is cleaned.
TEST_P(PriorYearImportRun, APriorYearsCardKeyIsNotCarriedUnderAnotherName)
{
    PriorYearFile src(defaultSourcePath());
    src.company(QStringLiteral("A"), QStringLiteral("2011"));
    src.batch(QStringLiteral("A"), QStringLiteral("1099MISC"));
    src.recipient(QStringLiteral("A"), QStringLiteral("1099MISC"), 1);
    src.exec(
        QStringLiteral("INSERT INTO \"Defaults\" (\"DefaultID\", \"DValue\") VALUES (?, 'theirs'), ('HotKeys', 'Y')"),
        {QStringLiteral("\u0085CardKey\u0001")});

    ASSERT_TRUE(RunDefault()) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Count("Defaults", "\"DefaultID\" LIKE '%CardKey%'"), 0);
    EXPECT_EQ(Count("Defaults", "\"DefaultID\" = 'HotKeys'"), 1);
}

// Ways out before anything is written: the database stays as it was, the window usable.
TEST_P(PriorYearImportRun, StopsBeforeWritingWhenThereIsNothingToImport)
{
    const QString before = snapshot();
    struct Case
    {
        const char* name;
        bool useDefault;
        QString chosen;
        bool makeFile;
        QString said;
    };
    const QString other = folder_.filePath(QStringLiteral("elsewhere/TWK2011.sqlite"));
    const Case cases[] = {
        {"cancelled dialog", false, QString(), false, QString()},
        {"missing default file", true, QString(), false,
            "Failed to find Prior Year Database file! Unable to continue!\r\n\r\nIt was looked for at: "
                + QDir::toNativeSeparators(PriorYearImport::DefaultSourcePath())},
        {"chosen file gone", false, folder_.filePath("gone/TWK2011.sqlite"), false,
            "It was looked for at: " + QDir::toNativeSeparators(folder_.filePath("gone/TWK2011.sqlite"))},
        {"chosen file without recipients", false, other, true, "No Records to Import"},
        {"not a database", false, folder_.filePath("notes.txt"), false, "file is not a database"},
    };
    writeTestFile(folder_.filePath("notes.txt"), QByteArray(4096, 'x'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<PriorYearFile> file;
        if (c.makeFile)
            file = std::make_unique<PriorYearFile>(c.chosen);
        prompter_.said.clear();
        prompter_.yesNoAnswers.push_back(c.useDefault);
        if (!c.useDefault)
            prompter_.fileAnswers.push_back(c.chosen);
        EXPECT_FALSE(PriorYearImport(twk()).ImportPriorYearRecipients());
        if (!c.useDefault) {
            EXPECT_EQ(prompter_.said.filter(QRegularExpression("^(open|save)\\|")),
                QStringList {"open|Select the Prior Year Database|"})
                << "an existing database is opened, not saved over";
            // The prior year's file name is proposed, in a folder there is (not "DBFile" as the name).
            EXPECT_EQ(QFileInfo(prompter_.lastFileDir).fileName(), "TWK2011.sqlite");
            EXPECT_TRUE(QFileInfo(QFileInfo(prompter_.lastFileDir).absolutePath()).isDir())
                << prompter_.lastFileDir.toStdString();
        }
        if (c.said.isEmpty())
            EXPECT_EQ(prompter_.said.filter(QRegularExpression("^(info|error)")).size(), 0);
        else
            EXPECT_TRUE(prompter_.said.join('\n').contains(c.said, Qt::CaseInsensitive))
                << prompter_.said.join('\n').toStdString();
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(status_.disabled, 0);
        EXPECT_TRUE(tmpFiles().isEmpty());
    }
}

// A run that fails after it began writing takes everything back: users, permissions, Defaults,
// companies and recipients are as they were, and the working copy is gone.
TEST_P(PriorYearImportRun, FailureLeavesEverythingAsItWas)
{
    struct Case
    {
        const char* name;
        const char* damage;
        const char* said;
    };
    const Case cases[] = {
        // A file from elsewhere is read only when its schema is the program's, word for word.
        {"a column this database lacks", "ALTER TABLE \"UserPermissions\" ADD COLUMN \"Extra\" TEXT",
            "holds the table \"UserPermissions\", which this program does not make"},
        {"a batch of no known form, after recipients were written",
            "INSERT INTO \"Batch\" (\"CompanyID\", \"FormID\", \"BatchID\") VALUES ('B', 'XYZ', 'XYZ_Base')",
            "is of no known form"},
        // A file from elsewhere runs nothing of its own: refused before it is read or brought up to date.
        {"a trigger it brings",
            "CREATE TRIGGER \"Carry\" AFTER UPDATE ON \"SchemaVersion\" BEGIN UPDATE \"Recipient\" "
            "SET \"Name1\" = 'planted'; END",
            "holds the trigger \"Carry\", which this program does not make"},
        {"an endless view",
            "CREATE VIEW \"Rows\" AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
            "SELECT x FROM c",
            "holds the view \"Rows\""},
        {"a computed column",
            "ALTER TABLE \"Users\" ADD COLUMN \"Huge\" BLOB GENERATED ALWAYS AS "
            "(zeroblob(1000000000)) VIRTUAL",
            "holds the table \"Users\""},
        // Every text is measured in the copy before it is read: no NUL, UTF-8 only, no longer than
        // its column holds, and one far too long is never loaded at all.
        {"a NUL inside a company's name",
            "UPDATE \"Company\" SET \"Name1\" = 'B' || char(0) || 'Payer' WHERE "
            "\"CompanyID\" = 'B'",
            "in the table Company, row 2, the column Name1 holds a NUL character"},
        {"bytes that are no UTF-8",
            "UPDATE \"Users\" SET \"FirstName\" = CAST(x'41C328' AS TEXT) WHERE \"UserID\" = "
            "'bob'",
            "the column FirstName holds bytes that are no UTF-8 text"},
        {"a name longer than a recipient's name holds",
            "UPDATE \"Recipient\" SET \"Name1\" = printf('%.*c', 41, 'x') "
            "WHERE \"FormID\" = '1099K'",
            "in the table Recipient, row 2, the column Name1 holds 41 characters, more "
            "than the 40 it can hold"},
        {"a value of many megabytes",
            "UPDATE \"Defaults\" SET \"DValue\" = printf('%.*c', 17000000, 'y') WHERE "
            "\"DefaultID\" = 'HotKeys'",
            "the column DValue holds a value of more than 16777216 bytes, far more than "
            "the 65536 characters it can hold"},
    };
    const QString before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(defaultSourcePath());
        {
            PriorYearFile src(defaultSourcePath());
            Fill(src);
            src.exec(QString::fromLatin1(c.damage));
            if (QString::fromLatin1(c.damage).startsWith("INSERT"))
                src.exec(QStringLiteral("INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\") "
                                        "VALUES ('B', 'XYZ', 'XYZ_Base', 1)"));
        }
        prompter_.said.clear();
        EXPECT_FALSE(RunDefault());
        const QStringList errors = prompter_.said.filter("error|" + kErrorTitle + "|");
        ASSERT_EQ(errors.size(), 1) << prompter_.said.join('\n').toStdString();
        EXPECT_TRUE(errors[0].contains(QLatin1String(c.said))) << errors[0].toStdString();
        EXPECT_FALSE(prompter_.texts().contains(kComplete));
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(status_.disabled, 0);
        EXPECT_FALSE(cValidator::oValidator().FromImport());
        EXPECT_TRUE(tmpFiles().isEmpty());
    }
}

// The database fills while the import writes (the engine may take no more pages): the error names
// the database and the full disk, as the file writers say it, and the database is as it was.
TEST_P(PriorYearImportRun, AFullDiskIsSaidWithTheDatabaseAndChangesNothing)
{
    {
        PriorYearFile src(defaultSourcePath());
        Fill(src);
        for (int seq = 10; seq < 100; ++seq) // more than the pages there are take
            src.recipient(QStringLiteral("A"), QStringLiteral("1099K"), seq);
    }
    const QString before = snapshot();
    ASSERT_TRUE(db().exec({QStringLiteral("VACUUM"), {}})); // no free page left to fill
    ASSERT_TRUE(db().exec({QStringLiteral("PRAGMA max_page_count = %1").arg(Value("PRAGMA page_count").toInt()), {}}));
    EXPECT_FALSE(RunDefault());
    ASSERT_TRUE(db().exec({QStringLiteral("PRAGMA max_page_count = 1073741823"), {}}));
    // Said once, by the write that failed.
    const QStringList errors = prompter_.said.filter(QRegularExpression("^error\\|"));
    ASSERT_EQ(errors.size(), 1) << prompter_.said.join('\n').toStdString();
    EXPECT_TRUE(errors[0].endsWith(
        "13-Unable to write the database " + QDir::toNativeSeparators(db().location()) + ": The disk is full."))
        << errors[0].toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(tmpFiles().isEmpty());
}

// Copied texts come as entry takes them: control characters go, but for line breaks and tabs;
// a TIN written with its hyphens is no longer than the TIN it is.
TEST_P(PriorYearImportRun, CopiedTextsComeAsEntryTakesThem)
{
    {
        PriorYearFile src(defaultSourcePath());
        Fill(src);
        src.exec(QStringLiteral("UPDATE \"Company\" SET \"Address2\" = 'Suite' || char(1) || ' 5' || char(13) || "
                                "char(10) || 'Back' || char(9) || 'Door' || char(127) WHERE \"CompanyID\" = 'A'"));
        src.exec(QStringLiteral("UPDATE \"Recipient\" SET \"TaxID\" = '123-45-6789' WHERE \"FormID\" = '1099K'"));
    }
    ASSERT_TRUE(RunDefault()) << prompter_.said.join('\n').toStdString();
    auto q = db().select({QStringLiteral("SELECT \"Address2\" FROM \"Company\" WHERE \"CompanyID\" = 'A'"), {}});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString(), QStringLiteral("Suite 5\r\nBack\tDoor"));
    EXPECT_TRUE(Carried().contains(QStringLiteral("A/1099K/1")));
}

INSTANTIATE_TEST_SUITE_P(SQLite, PriorYearImportRun, ::testing::Values(DbEngine::SQLite), TestEngineName);

// The server database cannot take a file of this computer: the run says so and changes nothing,
// where it would otherwise have copied nothing and reported success.
class PriorYearOnServer : public PriorYearTest
{
};

TEST_P(PriorYearOnServer, RefusesWithAMessage)
{
    PriorYearFile src(defaultSourcePath());
    src.company(QStringLiteral("A"), QStringLiteral("2011"));
    const QString before = snapshot();
    prompter_.yesNoAnswers.push_back(true);
    EXPECT_FALSE(PriorYearImport(twk()).ImportPriorYearRecipients());
    EXPECT_EQ(prompter_.texts(), QStringList {PriorYearImport::ServerRefusal()});
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(status_.disabled, 0);
}

std::vector<DbEngine> ServerEngines()
{
    std::vector<DbEngine> out;
    for (DbEngine e : TestEngineList())
        if (e != DbEngine::SQLite)
            out.push_back(e);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Server, PriorYearOnServer, ::testing::ValuesIn(ServerEngines()), TestEngineName);

} // namespace
