/*
 * Stores a company and one filed recipient before each test, then gives tests two steps: Load
 * reads that recipient back from a named batch, and Corrected turns a loaded batch into the edited
 * record, leaving the loaded one to compare against.
 */
#pragma once

#include "DataFixture.h"

// ACME's 1099-MISC recipient 7, filed (EFileStatus "S") with rents of 1500, and the rows of its
// Base batch and correction batches.
class FiledRecipientTest : public DataTest
{
protected:
    static inline const QString kBase = QStringLiteral("1099MISC_Base");
    static inline const QString kG = QStringLiteral("1099MISC_CorrectionG");
    static inline const QString kC = QStringLiteral("1099MISC_CorrectionC");

    void SetUp() override
    {
        DataTest::SetUp();
        cCompany acme = Company(QStringLiteral("ACME"));
        ASSERT_TRUE(twk().Insert(acme, RecordKind::Company, false));
        cBatch b = Recipient(QStringLiteral("ACME"), QStringLiteral("1099MISC"), 7);
        b.Recipient->IRSForm->SetField(u"Rents", QStringLiteral("1500.00"));
        b.Recipient->EFileStatus = QStringLiteral("S");
        ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
    }

    cBatch Load(const QString& batchID)
    {
        // ASSERT_TRUE needs a void function, so a missing row is reported with EXPECT_TRUE and the
        // test runs on with a default cBatch.
        std::optional<cBatch> b
            = twk().GetRecipientItem(QStringLiteral("ACME"), QStringLiteral("1099MISC"), batchID, 7);
        EXPECT_TRUE(b);
        return b ? std::move(*b) : cBatch();
    }

    // The corrected data the user typed.
    static cBatch Corrected(const cBatch& stored, const QString& rents, const QString& stamp)
    {
        cBatch n = stored.Clone();
        n.Recipient->IRSForm->SetField(u"Rents", rents);
        // Assigned outright, so the edited copy carries the stored image without relying on Clone
        // for it.
        n.Recipient->BarCode.Image = stored.Recipient->BarCode.Image;
        n.Recipient->WhoStamp = QStringLiteral("TESTER");
        n.Recipient->DateStamp = stamp;
        return n;
    }
};
