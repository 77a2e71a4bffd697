#pragma once

#include "app/SqlStatement.h"
#include "data/cRecord.h"

#include <QString>

class RowReader;

// A note on a processing order: one TWKOrderNotes row.
class cTWKOrderNotes : public cRecord
{
public:
    QString OrderID;
    QString Seq;
    QString Message0;
    QString WhoStamp;
    QString DateStamp;

    SqlStatement Update(const cTWKOrderNotes& newTWKOrderNote) const;
    SqlStatement Delete() const;
    SqlStatement Insert() const;
    void Read(const RowReader& row);
};
