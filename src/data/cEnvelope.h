#pragma once

#include "app/SqlStatement.h"
#include "data/cEnvelopeDetail.h"
#include "data/cRecord.h"

#include <QString>

class RowReader;

// An envelope layout: one Envelopes row and its detail row, written and removed together.
class cEnvelope : public cRecord
{
public:
    QString EnvID;
    QString Description;
    QString WhoStamp;
    QString DateStamp;
    cEnvelopeDetail Detail;

    SqlStatement Update(const cEnvelope& newEnvelope) const;
    SqlStatement Delete() const;
    SqlStatement Insert() const;
    QString GetXML() const;

    void Read(const RowReader& row);
};
