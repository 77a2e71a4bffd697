/*
 * Loads one batch order row into its record, column by column, then its stamps.
 */
#include "data/cTWKBatchOrder.h"

#include "data/RowReader.h"

void cTWKBatchOrder::Read(const RowReader& row)
{
    BatchID = row.Text(QStringLiteral("BatchID"));
    Seq = row.Text(QStringLiteral("Seq"));
    OrderID = row.Text(QStringLiteral("OrderID"));
    row.Stamps(*this);
}
