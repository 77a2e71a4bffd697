#pragma once

#include "app/SqlStatement.h"
#include "data/cRecord.h"

#include <QString>

class RowReader;

// The header of a production batch. FIRE batches (cTWKFBatches) and print-and-mail batches
// (cTWKPMBatches) differ only in their table and in the name of their identifier field.
class cTWKBatchHeader : public cRecord
{
public:
    QString BatchID;
    QString TransState; // empty while open, "T" once transmitted
    QString TransDate;
    QString BatchDescription;
    QString BatchYear;
    QString OrderQty;
    QString Comment;
    QString WhoStamp;
    QString DateStamp;

    SqlStatement Update(const cTWKBatchHeader& newBatch) const;
    SqlStatement Delete() const;
    SqlStatement Insert() const;
    void Read(const RowReader& row);

    // The vendor's file id of the batch: IRSOrderID of a FIRE batch, PMOrderID of a print-and-mail one.
    QString& FileID() { return Identifier(); }
    const QString& FileID() const { return Identifier(); }

protected:
    cTWKBatchHeader(const char* table, const char* identifierColumn)
        : table_(table)
        , identifierColumn_(identifierColumn)
    { }
    virtual QString& Identifier() = 0;
    const QString& Identifier() const { return const_cast<cTWKBatchHeader*>(this)->Identifier(); }

private:
    const char* table_;
    const char* identifierColumn_;
};

class cTWKFBatches : public cTWKBatchHeader
{
public:
    cTWKFBatches()
        : cTWKBatchHeader("TWKFBatches", "IRSOrderID")
    { }
    QString IRSOrderID;

protected:
    QString& Identifier() override { return IRSOrderID; }
};

class cTWKPMBatches : public cTWKBatchHeader
{
public:
    cTWKPMBatches()
        : cTWKBatchHeader("TWKPMBatches", "PMOrderID")
    { }
    QString PMOrderID;

protected:
    QString& Identifier() override { return PMOrderID; }
};
