// A customer files, then corrects one recipient and orders again: the operator takes both orders
// in, and the FIRE files of a batch carry its own orders' recipients, the correction in a file of
// its own, and never the originals the first order filed.

#include "OrderIntakeFixture.h"
#include "fire/FireBatchRun.h"
#include "fire/FireFileValidator.h"
#include "processing/OrderImport.h"

#include <QTemporaryDir>

namespace {

class CorrectionOrder : public OrderIntakeTest
{
protected:
    // The customer's order file of the company's validated pending recipients, served as an order.
    TransmittalFile Order(const QString& orderID)
    {
        TransmittalFile order;
        EXPECT_TRUE(GenerateTransmittalFile(QStringLiteral("PAYER1"), 1, 0, true, order)) << Said().toStdString();
        const QString path = sXMLTransFolder + order.FileName;
        Serve(orderID, QStringLiteral("SOFTWARE"),
            Tags(QStringLiteral("ann@example.com"), QStringLiteral("Ann"), QStringLiteral("3.00")), readTestFile(path));
        QFile::remove(path);
        return order;
    }

    // The FIRE files of a batch of the orders: the originals' and the corrections' bytes, each
    // empty when not written.
    std::pair<QByteArray, QByteArray> Fire(const QList<qint64>& orders)
    {
        QTemporaryDir out;
        const FireBatchRun fire = RunFireBatch(db(), prompter_, orders, out.path());
        EXPECT_TRUE(fire.written()) << Said().toStdString();
        const auto read = [](const QString& path) {
            QFile f(path);
            return path.isEmpty() || !f.open(QIODevice::ReadOnly) ? QByteArray() : f.readAll();
        };
        return {read(fire.original), read(fire.correction)};
    }

    // Per payee record: the correction mark (blank for an original) and the rents in cents.
    static QStringList Payees(const QByteArray& file)
    {
        QStringList out;
        for (qsizetype at = 0; at < file.size(); at += 750)
            if (file.at(at) == 'B')
                out << QString(QChar(file.at(at + 5))) + QString::number(file.mid(at + 54, 12).toLongLong());
        return out;
    }
};

} // namespace

TEST_P(CorrectionOrder, ABatchFilesItsOwnOrdersAndNeverTheOriginalsFiledBefore)
{
    cCompany payer = Company(QStringLiteral("PAYER1"));
    payer.TaxID = QStringLiteral("111222333");
    payer.Address1 = QStringLiteral("1 Main St");
    payer.City = QStringLiteral("Columbus");
    payer.State = QStringLiteral("OH");
    payer.ZipCode = QStringLiteral("43215");
    payer.FormYear = QStringLiteral("2012");
    AddCompany(payer);
    for (int seq : {1, 2})
        AddRecipient(QStringLiteral("PAYER1"), QStringLiteral("1099MISC"), seq, [seq](cBatch& b) {
            b.Recipient->SysValidated = QStringLiteral("Y");
            b.Recipient->IRSForm->SetField(u"Rents", QString::number(seq * 100) + QStringLiteral(".00"));
        });

    // The first order files both; once accepted they are transmitted.
    const TransmittalFile first = Order(QStringLiteral("1001"));
    ASSERT_EQ(first.RecipientCount, 2);
    ASSERT_TRUE(MarkRecipientsTransmitted(QStringLiteral("PAYER1"), 1, first.Written, QStringLiteral("1001")));
    ASSERT_TRUE(ImportPendingOrder(
        QStringLiteral("1001"), QStringLiteral("SOFTWARE"), QStringLiteral("3.00"), QStringLiteral("2")))
        << Said().toStdString();

    // Recipient 1 is corrected in one step, its copy validated, and ordered again.
    std::optional<cBatch> cur = twk().GetRecipientItem(QStringLiteral("PAYER1"), "1099MISC", "1099MISC_Base", 1);
    ASSERT_TRUE(cur);
    cBatch corrected = cur->Clone();
    corrected.Recipient->IRSForm->SetField(u"Rents", QStringLiteral("150.00"));
    ASSERT_TRUE(twk().CreateCorrection(CorrectionSteps::One, *cur, corrected, false)) << Said().toStdString();
    ASSERT_TRUE(db().exec({R"(UPDATE "Recipient" SET "SysValidated" = 'Y' WHERE "CorrectedReturn" = 'G')", {}}));
    const TransmittalFile second = Order(QStringLiteral("1002"));
    ASSERT_EQ(second.RecipientCount, 2); // the corrected original travels beside its copy
    ASSERT_TRUE(ImportPendingOrder(
        QStringLiteral("1002"), QStringLiteral("SOFTWARE"), QStringLiteral("3.00"), QStringLiteral("2")))
        << Said().toStdString();

    // A batch of the correction order: the correction alone, in its corrections' file.
    const auto [originals, corrections] = Fire({1002});
    EXPECT_TRUE(originals.isEmpty()) << Payees(originals).join(' ').toStdString();
    EXPECT_EQ(Payees(corrections), QStringList {"G15000"});
    EXPECT_EQ(FireFileValidator::validate(corrections).join('\n').toStdString(), "");

    // A batch of both orders: the first order's originals once, the correction apart.
    const auto [both, bothCorrections] = Fire({1001, 1002});
    EXPECT_EQ(Payees(both), (QStringList {" 10000", " 20000"}));
    EXPECT_EQ(Payees(bothCorrections), QStringList {"G15000"});
    EXPECT_EQ(FireFileValidator::validate(both).join('\n').toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Engines, CorrectionOrder, TestEngines(), TestEngineName);
