#pragma once

#include "data/cRecord.h"

#include <QString>

class RowReader;

// One order in a FIRE batch (TWKFBOrders) or a print-and-mail batch (TWKPMBOrders). The batch
// screens write these rows with their own statements; the program only loads them.
class cTWKBatchOrder : public cRecord
{
public:
    QString BatchID;
    QString Seq;
    QString OrderID;
    QString WhoStamp;
    QString DateStamp;

    void Read(const RowReader& row);
};

using cTWKFBOrders = cTWKBatchOrder;
using cTWKPMBOrders = cTWKBatchOrder;
