#pragma once

#include "app/SqlStatement.h"
#include "data/cRecord.h"

#include <QString>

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
};
