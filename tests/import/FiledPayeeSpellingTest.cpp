// A filed payee is one payee however his TIN is written: the send, the validation, the save and
// each import find him by the TIN's digits, with recipient encryption off and on, whether his filed
// row still stands or only the ledger of filed payees holds him.
#include "import/ImportFixture.h"
#include "import/TemplateImport.h"
#include "import/TemplateWorkbook.h"
#include "support/ReversingCipher.h"
#include "validation/RecipientSaveChecks.h"
#include "validation/RecipientValidation.h"
#include "validation/SendPayeeCheck.h"
#include "xml/mXMlGen.h"

#include <QTemporaryDir>

namespace {

const QString kForm = QStringLiteral("1099MISC");
const QString kBase = QStringLiteral("1099MISC_Base");

enum class Road
{
    Send,
    Validation,
    Save,
    MappedImport,
    TemplateImport,
};

const char* NameOf(Road road)
{
    switch (road) {
    case Road::Send:
        return "send";
    case Road::Validation:
        return "validation";
    case Road::Save:
        return "save";
    case Road::MappedImport:
        return "mapped import";
    case Road::TemplateImport:
        return "template import";
    }
    return "";
}

// How the filed recipient's TIN was stored (a document brings it as it holds it) and how the new
// recipient gives it.
struct Spelling
{
    const char* filed;
    const char* given;
};

// ACME (payer 123456789) is the company of every road; FILER, the same payer written with a dash,
// filed Kestrel with order 1001.
class FiledPayeeSpelling : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        ASSERT_TRUE(
            db().exec({QStringLiteral("UPDATE \"Company\" SET \"TaxID\" = '123456789', \"FormYear\" = '2012'"), {}}));
        twk().CurrentCompany = *twk().GetCompany(QStringLiteral("ACME"));
    }
    void TearDown() override
    {
        twk().SetFieldCipher(nullptr);
        ImportTest::TearDown();
    }

    void Reset()
    {
        twk().SetFieldCipher(nullptr);
        for (const char* sql : {"DELETE FROM \"FiledPayees\"", "DELETE FROM \"Recipient\"",
                 "DELETE FROM \"Company\" WHERE \"CompanyID\" <> 'ACME'"})
            ASSERT_TRUE(db().exec({QString::fromLatin1(sql), {}}));
        prompter_.said.clear();
    }

    void AddPending(const QString& company, int seq, const QString& tin, const char* validated = "N")
    {
        cBatch b = Recipient(company, kForm, seq);
        b.Recipient->TaxID = tin;
        b.Recipient->Name1 = QStringLiteral("Kestrel");
        b.Recipient->EFileStatus = QStringLiteral("P");
        b.Recipient->SysValidated = QString::fromLatin1(validated);
        b.Recipient->IRSForm->SetField(u"Rents", QStringLiteral("1500.00"));
        ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false)) << prompter_.said.join('\n').toStdString();
    }

    // FILER sends Kestrel with order 1001, as Transmit marks it; `gone`: FILER is deleted since.
    void FileKestrel(const QString& tin, bool gone)
    {
        cCompany filer = Company(QStringLiteral("FILER"));
        filer.TaxID = QStringLiteral("12-3456789");
        filer.FormYear = QStringLiteral("2012");
        ASSERT_TRUE(twk().Insert(filer, RecordKind::Company, false));
        AddPending(filer.CompanyID, 0, tin, "Y");
        ASSERT_TRUE(MarkRecipientsTransmitted(filer.CompanyID, 0, {{filer.CompanyID, kForm, kBase, 0}}, "1001"))
            << prompter_.said.join('\n').toStdString();
        ASSERT_EQ(Count("FiledPayees"), 1);
        if (gone) {
            ASSERT_TRUE(twk().Delete(filer, RecordKind::Company, false));
        }
    }

    // Whether the road finds the new recipient of ACME to be Kestrel filed already (`gone`: known from
    // the ledger alone, by the order he went out with).
    bool Found(Road road, const QString& tin, const FieldCipher* cipher, bool gone)
    {
        DbError error;
        switch (road) {
        case Road::Send: {
            AddPending(QStringLiteral("ACME"), 0, tin, "Y");
            const auto refiled
                = SendPayeeCheck::FiledAlready(db(), cipher, "ACME", {{"ACME", kForm, kBase, 0}}, &error);
            EXPECT_TRUE(refiled) << error.text.toStdString();
            return refiled && refiled->size() == 1 && refiled->first().FiledCompanyID == u"FILER"
                && refiled->first().FiledGone == gone && (!gone || refiled->first().FiledOrderID == u"1001");
        }
        case Road::Validation: {
            AddPending(QStringLiteral("ACME"), 0, tin);
            QStringList findings;
            RecipientValidation::Listener listener {{}, [&](const ValidationFinding& f) { findings << f.Problem; }, {}};
            EXPECT_EQ(RecipientValidation(twk()).ValidateRecipients(listener), RecipientValidation::Outcome::Done)
                << prompter_.said.join('\n').toStdString();
            return findings.filter(QStringLiteral("Duplicate of the payee filed with order 1001")).size()
                + findings.filter(QStringLiteral("filed under company FILER")).size()
                == 1;
        }
        case Road::Save: {
            cBatch b = Recipient(QStringLiteral("ACME"), kForm, 0);
            b.Recipient->TaxID = tin;
            const std::optional<QString> line = RecipientSaveChecks::FiledPayeeLine(db(), cipher, b, &error);
            EXPECT_TRUE(line) << error.text.toStdString();
            return line && line->contains(QStringLiteral("was already filed"))
                && line->contains(QStringLiteral("FILER"));
        }
        case Road::MappedImport: {
            // Kestrel, and another payee the import takes.
            RecipientImport run;
            QStringList row = Row(1);
            row[0] = tin;
            SetUpMiscImport(run, {row, Row(2)});
            prompter_.yesNoAnswers = {true};
            EXPECT_TRUE(run.Run()) << run.LastError.toStdString() << prompter_.said.join('\n').toStdString();
            return Recipients(kForm) == 1 && run.Filed.Text().contains(QStringLiteral("FILER"));
        }
        case Road::TemplateImport: {
            QTemporaryDir dir;
            const QString path = TemplateWorkbook::WriteWorkbook(dir,
                {{"1099-LTC", {{"RecipientTaxID"}}},
                    {"1099-MISC",
                        {{"RecipientTaxID", "Recipient Name1", "Address1", "City", "STATE", "ZipCode", "BOX 1"},
                            {tin, "Kestrel", "12 Main St", "Peoria", "IL", "61602", "1500"},
                            {"700000044", "Osprey", "14 Main St", "Peoria", "IL", "61602", "1500"}}}});
            prompter_.yesNoAnswers = {true};
            TemplateImport import;
            EXPECT_TRUE(import.AutoImportTemplate(path)) << prompter_.said.join('\n').toStdString();
            return Recipients(kForm) == 1 && import.Filed.Text().contains(QStringLiteral("FILER"));
        }
        }
        return false;
    }
};

TEST_P(FiledPayeeSpelling, EveryRoadFindsTheFiledPayeeByTheDigitsOfHisTin)
{
    const Spelling spellings[] = {{"40-0000011", "400000011"}, {"400000011", "400 00 0011"}};
    const ReversingCipher cipher;
    for (const Road road : {Road::Send, Road::Validation, Road::Save, Road::MappedImport, Road::TemplateImport})
        for (const Spelling& s : spellings)
            for (const bool enciphered : {false, true})
                for (const bool gone : {false, true}) {
                    SCOPED_TRACE(QStringLiteral("%1: filed %2, given %3%4%5")
                                     .arg(QLatin1String(NameOf(road)), QLatin1String(s.filed), QLatin1String(s.given),
                                         enciphered ? QStringLiteral(", enciphered") : QString(),
                                         gone ? QStringLiteral(", its company deleted since") : QString())
                                     .toStdString());
                    Reset();
                    twk().SetFieldCipher(enciphered ? &cipher : nullptr);
                    FileKestrel(QString::fromLatin1(s.filed), gone);
                    EXPECT_TRUE(Found(road, QString::fromLatin1(s.given), enciphered ? &cipher : nullptr, gone))
                        << prompter_.said.join('\n').toStdString();
                }
}

// Two pending originals of one payee alike in every field are one return twice, however the TIN is
// written on each.
TEST_P(FiledPayeeSpelling, TwoPendingOriginalsOfOnePayeeAreOneHoweverWritten)
{
    Reset();
    AddPending(QStringLiteral("ACME"), 0, QStringLiteral("400000011"));
    AddPending(QStringLiteral("ACME"), 1, QStringLiteral("40-0000011"));
    QStringList findings;
    RecipientValidation::Listener listener {{}, [&](const ValidationFinding& f) { findings << f.Problem; }, {}};
    ASSERT_EQ(RecipientValidation(twk()).ValidateRecipients(listener), RecipientValidation::Outcome::Done);
    EXPECT_EQ(findings.filter(QStringLiteral("Duplicate of the pending recipient")).size(), 2)
        << findings.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, FiledPayeeSpelling, TestEngines(), TestEngineName);

} // namespace
