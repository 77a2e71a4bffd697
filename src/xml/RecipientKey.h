#pragma once

#include <QList>
#include <QString>

// The key of one Recipient row.
struct RecipientKey
{
    QString CompanyID;
    QString FormID;
    QString BatchID;
    int Seq = 0;

    friend bool operator==(const RecipientKey&, const RecipientKey&) = default;
};

using RecipientKeys = QList<RecipientKey>;
