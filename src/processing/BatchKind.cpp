/*
 * Supplies the two fixed descriptions of a production batch, one for FIRE and one for
 * print-and-mail, and makes the matching header object. Code shared by both kinds takes a
 * BatchKind and reads its table names, captions and messages from it. The fire flag is for the few
 * places where the logic itself differs, as in newHeader.
 */
#include "processing/BatchKind.h"

const BatchKind& BatchKind::Fire()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The values are matched to the fields by position alone. Nearly all are strings, so two
    // swapped entries still compile; a new field needs its value at the same place in both kinds.
    static const BatchKind kind {true, QStringLiteral("Identify FIRE Batches"), QStringLiteral("Manage FIRE Batches"),
        QStringLiteral("TWKFBatches"), QStringLiteral("TWKFBOrders"), QStringLiteral("TWKFBATCH"),
        QStringLiteral("IRSOrderID"), QStringLiteral("IRS ID:"), QStringLiteral("IRSID"),
        QStringLiteral("The IRS File ID of this Batch."), QStringLiteral("TWKFBatches"),
        QStringLiteral("Sys_AdjFireBatches"), QStringLiteral("Generate Spec File"),
        QStringLiteral("Processing of IRS Spec File Complete!"), QStringLiteral("Failed to output IRS Spec File!"),
        QStringLiteral("Generated IRS Transmittal for Batch: "), QStringLiteral("IRSID: "),
        QStringLiteral("OrderTransConf"), QStringLiteral("Sent Order Transmission E-Mail confirmation to customer: "),
        QStringLiteral("FIRE batch")};
    return kind;
}

const BatchKind& BatchKind::PrintMail()
{
    static const BatchKind kind {false, QStringLiteral("Identify Print and Mail Batches"),
        QStringLiteral("Manage Print and Mail Batches"), QStringLiteral("TWKPMBatches"), QStringLiteral("TWKPMBOrders"),
        QStringLiteral("TWKPMBATCH"), QStringLiteral("PMOrderID"), QStringLiteral("Print and Mail ID:"),
        QStringLiteral("PMID"), QStringLiteral("The ID the Print and Mail Processing Company Provides for this batch."),
        QStringLiteral("TWKPMBatches"), QStringLiteral("Sys_AdjPMBatches"), QStringLiteral("Generate PM File"),
        QStringLiteral("Processing of PM XML File Complete!"), QStringLiteral("Failed to output PM XML File!"),
        QStringLiteral("Marked order as Print and Mail Complete for Batch: "), QStringLiteral("PMID: "),
        QStringLiteral("PrintConf"), QStringLiteral("Sent Print and Mail E-Mail confirmation to customer: "),
        QStringLiteral("print-and-mail batch")};
    return kind;
}

std::unique_ptr<cTWKBatchHeader> BatchKind::newHeader() const
{
    // Each call makes a new object, which the caller owns through the base type.
    if (fire)
        return std::make_unique<cTWKFBatches>();
    return std::make_unique<cTWKPMBatches>();
}
