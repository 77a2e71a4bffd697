#pragma once

#include "app/SqlStatement.h"
#include "data/cRecord.h"

#include <QString>

class RowReader;

// One named right of one user: a UserPermissions row. PermValue "Y" grants it.
class cUserPerm : public cRecord
{
public:
    QString UserID;
    QString PermID;
    QString PermValue;
    QString PermDescription;
    QString WhoStamp;
    QString DateStamp;

    // Every column is kept exact: a blank is written as the empty text.
    SqlStatement Update(const cUserPerm& newObj) const;
    SqlStatement Insert() const;
    void Read(const RowReader& row);
};
