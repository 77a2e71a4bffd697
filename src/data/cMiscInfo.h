#pragma once

#include "app/SqlStatement.h"
#include "data/cRecord.h"

#include <QString>
#include <array>

class RowReader;

// A recipient's additional information: twelve optional triples of a date, a free text and an
// amount, printed on the form. One row of MiscInfo, keyed like its recipient.
class cMiscInfo : public cRecord
{
public:
    static constexpr int kLines = 12;

    QString CompanyID;
    QString FormID;
    QString BatchID;
    int Seq = 0;
    // Index 0 holds Date1, Data1 and Amt1, and so on to index 11.
    std::array<QString, kLines> Date;
    std::array<QString, kLines> Data;
    std::array<QString, kLines> Amt;
    QString WhoStamp;
    QString DateStamp;

    SqlStatement Update(const cMiscInfo& newMisc) const;
    SqlStatement Delete() const;
    SqlStatement Insert() const;
    SqlStatement Exists() const;
    static QString GetImportFieldNames();
    void FormatMoney();
    void TrimFields();
    QString GetXML() const;
    cMiscInfo Clone() const { return *this; }

    // Fills the 36 triples and the stamps from a row (the key is the caller's).
    void ReadTriples(const RowReader& row, const RowReader& stamps);

    // "Date1", "Data1", "Amt1" ... "Amt12", in that order.
    static QStringList TripleColumns();
    // The triple field of that column name; nullptr for any other name.
    QString* Field(const QString& column);
    const QString* Field(const QString& column) const;
};
