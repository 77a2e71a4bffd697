// A re-import after a transmission: a row that is a payee already filed is never written as a
// second original. The same row is passed over, a changed one is listed with what differs, a new
// payee is imported; validation, Transmit and the totals then see each payee once.
#include "import/ImportFixture.h"
#include "reports/GenReportsQueries.h"
#include "service/OrderQueries.h"
#include "support/ReversingCipher.h"
#include "validation/RecipientValidation.h"

namespace {

class ReimportRun : public ImportTest
{
protected:
    void TearDown() override
    {
        twk().SetFieldCipher(nullptr);
        ImportTest::TearDown();
    }

    bool Import(const QList<QStringList>& rows)
    {
        prompter_.yesNoAnswers.push_back(true);
        RecipientImport run;
        SetUpMiscImport(run, rows);
        return run.Run();
    }

    void Validate()
    {
        ASSERT_EQ(RecipientValidation(twk()).ValidateRecipients({}), RecipientValidation::Outcome::Done)
            << prompter_.said.join('\n').toStdString();
    }

    // What Transmit does to the rows it sends: the validated pending ones become transmitted.
    void Transmit()
    {
        ASSERT_TRUE(db().exec({"UPDATE \"Recipient\" SET \"EFileStatus\" = 'S' WHERE \"CompanyID\" = 'ACME' AND "
                               "\"EFileStatus\" = 'P' AND \"SysValidated\" = 'Y'",
            {}}));
    }

    // The TINs of the form's totals report, one per row.
    QStringList TotalsTins()
    {
        const std::optional<SqlStatement> st = GenReportsQueries::FormTotals(db().dialect(), "ACME", "1099MISC", "");
        QStringList tins;
        auto q = st ? db().select(*st) : std::nullopt;
        while (q && q->next())
            tins << q->record().value("TaxID").toString();
        return tins;
    }
};

TEST_P(ReimportRun, AFiledPayeeIsNeverImportedAgain)
{
    for (const bool enciphered : {false, true}) {
        SCOPED_TRACE(enciphered ? "enciphered" : "clear");
        ASSERT_TRUE(db().exec({"DELETE FROM \"Recipient\"", {}}));
        const ReversingCipher cipher;
        twk().SetFieldCipher(enciphered ? &cipher : nullptr);

        ASSERT_TRUE(Import({Row(0), Row(1), Row(2), Row(3)})) << prompter_.said.join('\n').toStdString();
        Validate();
        Transmit();
        ASSERT_EQ(Count("Recipient", "\"EFileStatus\" = 'S'"), 4);

        // One row as filed, one with box 1 changed, one new payee.
        QStringList changed = Row(1);
        changed[6] = "1750";
        prompter_.said.clear();
        ASSERT_TRUE(Import({Row(0), changed, Row(4)})) << prompter_.said.join('\n').toStdString();

        EXPECT_EQ(Recipients("1099MISC"), 5);
        EXPECT_EQ(Count("Recipient", "\"EFileStatus\" = 'S'"), 4);
        EXPECT_EQ(Value("SELECT \"Rents\" FROM \"1099MISCDetail\" WHERE \"Seq\" = 1").toString(), "1500.00")
            << "what was filed stays as it was";
        EXPECT_EQ(Value("SELECT \"TaxID\" FROM \"Recipient\" WHERE \"Seq\" = 4").toString(),
            enciphered ? "R:407654321" : "123456704");
        const QString name = Value("SELECT \"Name1\" FROM \"Recipient\" WHERE \"Seq\" = 1").toString();
        EXPECT_EQ(prompter_.texts().last(),
            "Import Complete\r\n\r\n1 recipient was imported into form 1099-MISC.\r\n4 recipients already "
            "transmitted of this form were kept as filed.\r\n\r\n1 payee was already filed as it stands and "
            "was not imported again.\r\n\r\n1 payee was already filed and differs from the filed recipient; "
            "not imported, so that no payee is filed twice. To change what was filed, select the filed "
            "recipient on Manage Recipients and use Mark Corrected:\r\nLine 3, "
                + (enciphered ? cipher.Decrypt(name).value_or("?") : name)
                + ": Box 1-Rents filed 1500.00, in the file 1750.00");

        // Transmit would send the new payee alone, and the totals count each payee once.
        Validate();
        EXPECT_EQ(OrderQueries("ACME").GetTotalForCharge(), "1");
        QStringList tins = TotalsTins();
        EXPECT_EQ(tins.size(), 5);
        tins.removeDuplicates();
        EXPECT_EQ(tins.size(), 5);

        // A file of payees that are all filed imports nothing and leaves the form as it was.
        const std::string before = Rows("Recipient");
        prompter_.said.clear();
        EXPECT_FALSE(Import({Row(0), changed}));
        EXPECT_EQ(Rows("Recipient"), before);
        EXPECT_TRUE(prompter_.texts().last().startsWith("Every payee of the file is already filed: the file holds no "
                                                        "recipient to import."))
            << prompter_.texts().last().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ReimportRun, TestEngines(), TestEngineName);

} // namespace
