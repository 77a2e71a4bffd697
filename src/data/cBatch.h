#pragma once

#include "app/SqlStatement.h"
#include "data/cRecipient.h"
#include "data/cRecord.h"

#include <QString>
#include <memory>

class RowReader;

// One Batch row: the recipients of one company and form that share a role (the Base batch or a
// correction batch). It carries the one recipient under work, and so is the unit that is read,
// written and corrected.
class cBatch : public cRecord
{
public:
    cBatch() = default;
    cBatch(const cBatch& other);
    cBatch& operator=(const cBatch& other);
    cBatch(cBatch&&) = default;
    cBatch& operator=(cBatch&&) = default;

    QString CompanyID;
    QString FormID;
    QString BatchID;
    QString BatchName;
    QString Description;
    QString WhoStamp;
    QString DateStamp;
    std::unique_ptr<cRecipient> Recipient;

    // A fresh recipient under work, replacing any: keyed by this batch's CompanyID, FormID and
    // BatchID and the given Seq, and stamped as the batch is.
    cRecipient& StartRecipient(int seq);

    SqlStatement Update(const cBatch& newBatch) const;
    SqlStatement Delete() const;
    SqlStatement Insert() const;
    SqlStatement Exists() const;
    // A deep copy, the recipient with its parts included.
    cBatch Clone() const { return *this; }
    QString GetXML() const;

    void Read(const RowReader& row);
};
