#pragma once

#include "app/SqlStatement.h"
#include "data/cRecord.h"

#include <QString>

class RowReader;

// A message text kept by the operator: one TWKEMessages row.
class cTWKMessage : public cRecord
{
public:
    QString MsgID;
    QString MsgType;
    QString Message;
    QString Comment;
    QString WhoStamp;
    QString DateStamp;

    SqlStatement Update(const cTWKMessage& newMessage) const;
    SqlStatement Delete() const;
    SqlStatement Insert() const;
    void Read(const RowReader& row);
};
