#pragma once

#include "app/SqlStatement.h"
#include "data/cRecord.h"

#include <QString>

class RowReader;

// One program switch or stored value: a Defaults row.
class cDefault : public cRecord
{
public:
    QString DefaultID;
    QString Description;
    QString DValue;
    QString WhoStamp;
    QString DateStamp;

    // Every column is kept exact: a blank is written as the empty text.
    SqlStatement Update(const cDefault& newDef) const;
    SqlStatement Insert() const;
    // Only for rows that belong to something else and go with it (a user's processing key); the
    // switches themselves are never deleted.
    SqlStatement Delete() const;
    void Read(const RowReader& row);
};
