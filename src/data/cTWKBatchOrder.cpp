#include "data/cTWKBatchOrder.h"

#include "data/RowReader.h"

void cTWKBatchOrder::Read(const RowReader& row)
{
    BatchID = row.Text(QStringLiteral("BatchID"));
    Seq = row.Text(QStringLiteral("Seq"));
    OrderID = row.Text(QStringLiteral("OrderID"));
    WhoStamp = row.Text(QStringLiteral("WhoStamp"));
    DateStamp = row.Text(QStringLiteral("DateStamp"));
}
