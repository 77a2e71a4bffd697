#pragma once

#include "app/SqlStatement.h"
#include "data/cRecord.h"

#include <QString>

class RowReader;

// Where an envelope layout puts the payer's and the recipient's blocks: one EnvelopeDetail row,
// twenty positions in twips held as text.
class cEnvelopeDetail : public cRecord
{
public:
    QString EnvID;
    QString CompanyImageY, CompanyImageX;
    QString CompanyName1Y, CompanyName1X;
    QString CompanyName2Y, CompanyName2X;
    QString CompanyAddress1Y, CompanyAddress1X;
    QString CompanyCSZY, CompanyCSZX;
    QString RecipBarcodeY, RecipBarcodeX;
    QString RecipName1Y, RecipName1X;
    QString RecipName2Y, RecipName2X;
    QString RecipAddress1Y, RecipAddress1X;
    QString RecipCSZY, RecipCSZX;
    QString WhoStamp;
    QString DateStamp;

    SqlStatement Update(const cEnvelopeDetail& newEnvelopeDetail) const;
    SqlStatement Delete() const;
    SqlStatement Insert() const;
    SqlStatement Exists() const;
    QString GetXML() const;

    void Read(const RowReader& row);
};
