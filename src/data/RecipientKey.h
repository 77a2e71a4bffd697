#pragma once

#include <QList>
#include <QString>

// The key of one Recipient row, which the rows that hang on it (form record, barcode, additional
// information) carry as well.
struct RecipientKey
{
    QString CompanyID;
    QString FormID;
    QString BatchID;
    int Seq = 0;

    friend bool operator==(const RecipientKey&, const RecipientKey&) = default;

    // The key a recipient-keyed record carries.
    template<typename T>
    static RecipientKey Of(const T& record)
    {
        return {record.CompanyID, record.FormID, record.BatchID, record.Seq};
    }
    // Gives a recipient-keyed record this key.
    template<typename T>
    void KeyTo(T& record) const
    {
        record.CompanyID = CompanyID;
        record.FormID = FormID;
        record.BatchID = BatchID;
        record.Seq = Seq;
    }
};

using RecipientKeys = QList<RecipientKey>;

// Gives a record another's stamps (WhoStamp, DateStamp).
template<typename To, typename From>
void CopyStamps(To& to, const From& from)
{
    to.WhoStamp = from.WhoStamp;
    to.DateStamp = from.DateStamp;
}
