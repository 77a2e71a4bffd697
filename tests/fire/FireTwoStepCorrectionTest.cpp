// A filer corrects a filed recipient's TIN, name and amount in two steps, on a 1099-MISC and on a
// 1099-C: the corrections' file carries, each under a payer record of its own, the G record with
// the TIN and name as first filed and every amount zero, then the C record with the corrected data.

#include "FireBatchRun.h"
#include "FireFileValidator.h"
#include "FireTestRow.h"
#include "data/cTWK.h"
#include "fire/cFIREFormat.h"
#include "support/TestDatabase.h"
#include "support/TestSeams.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FireTwoStepCorrection : public testing::TestWithParam<DbEngine>
{
protected:
    void SetUp() override
    {
        tdb_.emplace(GetParam());
        if (!tdb_->db().hasTable("TWKOrders"))
            GTEST_SKIP() << "the database has no processing tables yet";
        cTWK::Instance().SetConnection(tdb_->connection());
        cTWK::Instance().CurrentUser.UserID = QStringLiteral("TESTER");
    }
    void TearDown() override { cTWK::Release(); }

    static cTWK& twk() { return cTWK::Instance(); }

    // A recipient of the form's base batch, filed (transmitted) with the amount in the box.
    static cBatch Filed(const QString& formId, const QString& amountKey, const QString& amount)
    {
        cBatch b;
        b.CompanyID = QStringLiteral("ACME");
        b.FormID = formId;
        b.BatchID = cTWK::GetRecipVar(formId, QStringLiteral("BatchID"));
        b.BatchName = cTWK::GetRecipVar(formId, QStringLiteral("BatchName"));
        b.Description = cTWK::GetRecipVar(formId, QStringLiteral("BatchDescription"));
        b.WhoStamp = QStringLiteral("TESTER");
        b.DateStamp = QStringLiteral("2013-01-15 10:30:00");
        cRecipient& r = b.StartRecipient(1);
        r.TaxID = QStringLiteral("500000001");
        r.TINType = QStringLiteral("2");
        r.Name1 = QStringLiteral("Ann Smith");
        r.Address1 = QStringLiteral("2 Elm St");
        r.City = QStringLiteral("Columbus");
        r.State = QStringLiteral("OH");
        r.ZipCode = QStringLiteral("43215");
        for (QString* s : {&r.BTINStatus, &r.MailingStatus, &r.PrintingStatus})
            *s = QStringLiteral("P");
        r.EFileStatus = QStringLiteral("S");
        r.SysValidated = QStringLiteral("Y");
        r.BarCode.Image = cRecipientBarcode::RenderPostnet(cRecipientBarcode::BarcodeData(r.ZipCode, r.Address1));
        r.IRSForm = cIRSForm::Create(QStringView(formId));
        r.IRSForm->SetField(amountKey, amount);
        return b;
    }

    std::optional<TestDatabase> tdb_;
    TestPrompter prompter_;
    TestClock clock_;
    TestStatus status_;
};

} // namespace

TEST_P(FireTwoStepCorrection, GAndCRecordsStandUnderTheirOwnPayerRecords)
{
    cCompany acme;
    acme.CompanyID = QStringLiteral("ACME");
    acme.RecordType = QStringLiteral("LOCAL");
    acme.TaxID = QStringLiteral("111222333");
    acme.Name1 = QStringLiteral("Acme Payer");
    acme.Address1 = QStringLiteral("1 Main St");
    acme.City = QStringLiteral("Columbus");
    acme.State = QStringLiteral("OH");
    acme.ZipCode = QStringLiteral("43215");
    acme.FormYear = QStringLiteral("2012");
    acme.TransferAgentInd = acme.LastFilingInd = QStringLiteral("N");
    acme.WhoStamp = QStringLiteral("TESTER");
    acme.DateStamp = QStringLiteral("2013-01-15 10:30:00");
    ASSERT_TRUE(twk().Insert(acme, RecordKind::Company, false)) << prompter_.said.join('\n').toStdString();

    // The form, its corrected box, and that box's amount slot: as filed, then as corrected.
    struct Form
    {
        QString formId, key;
        int slot;
        QString filed, corrected;
    };
    const QList<Form> forms {
        {"1099C", "AmtDebtCanc", 2, "800.00", "900.00"},
        {"1099MISC", "Rents", 1, "1500.00", "1600.00"},
    };
    for (const Form& f : forms) {
        cBatch filed = Filed(f.formId, f.key, f.filed);
        ASSERT_TRUE(twk().Insert(filed, RecordKind::Recipient, false)) << prompter_.said.join('\n').toStdString();
        std::optional<cBatch> cur = twk().GetRecipientItem(QStringLiteral("ACME"), f.formId, f.formId + "_Base", 1);
        ASSERT_TRUE(cur);
        cBatch corrected = cur->Clone();
        corrected.Recipient->TaxID = QStringLiteral("500000009");
        corrected.Recipient->Name1 = QStringLiteral("Ann Smyth");
        corrected.Recipient->IRSForm->SetField(f.key, f.corrected);
        corrected.Recipient->BarCode.Image = cur->Recipient->BarCode.Image;
        corrected.Recipient->DateStamp = QStringLiteral("2013-02-01 09:00:00");
        ASSERT_TRUE(twk().CreateCorrection(CorrectionSteps::Two, *cur, corrected, false))
            << prompter_.said.join('\n').toStdString();
    }
    InsertRow(tdb_->db(), "TWKOrders", {{"OrderID", 1}, {"CompanyID", "ACME"}, {"OrderType", "SOFTWARE"}});

    QTemporaryDir out;
    const FireBatchRun fire = RunFireBatch(tdb_->db(), prompter_, {1}, out.path());
    ASSERT_TRUE(fire.written()) << prompter_.said.join('\n').toStdString();
    EXPECT_TRUE(fire.original.isEmpty()); // the corrected originals are not filed again
    QFile file(fire.correction);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(FireFileValidator::validate(bytes).join('\n').toStdString(), "");

    QList<QByteArray> records;
    QByteArray types;
    for (qsizetype at = 0; at < bytes.size(); at += 750) {
        records << bytes.mid(at, 750);
        types += bytes.at(at);
    }
    // The 1099-C passes, then the 1099-MISC passes with the state totals of the combined program.
    ASSERT_EQ(types, "TABCABCABCKABCKF");
    const int payees[] = {2, 5, 8, 12};
    for (int n = 0; n < 4; ++n) {
        const Form& f = forms[n / 2];
        const bool g = n % 2 == 0;
        const QByteArray& b = records[payees[n]];
        SCOPED_TRACE((f.formId + (g ? " G" : " C")).toStdString());
        EXPECT_EQ(records[payees[n] - 1].at(0), 'A'); // a payer record of its own
        EXPECT_EQ(records[payees[n] - 1].mid(11, 9), "111222333");
        EXPECT_EQ(b.mid(5, 1), g ? "G" : "C");
        EXPECT_EQ(b.mid(11, 9), g ? "500000001" : "500000009");
        EXPECT_EQ(b.mid(247, 40).trimmed(), g ? "ANN SMITH" : "ANN SMYTH");
        for (int slot = 1; slot <= 16; ++slot) {
            const QByteArray amount = b.mid(54 + 12 * (slot - 1), 12);
            const QByteArray expected = g || slot != f.slot
                ? QByteArray(12, '0')
                : QByteArray::number(qint64(f.corrected.toDouble() * 100)).rightJustified(12, '0');
            EXPECT_EQ(amount, expected) << "slot " << slot;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, FireTwoStepCorrection, TestEngines(), TestEngineName);
