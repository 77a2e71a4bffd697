#pragma once

#include "forms/FormCatalogue.h"
#include "reports/CopyLayout.h"
#include "reports/ReportRows.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

// In-memory rows for a copy definition, with a column for every bind it names (as the joined
// query of the print run returns them); a record gives the values it sets, the rest are empty.
inline ReportRows CopyRows(const CopyReport& report, const QList<QHash<QString, QVariant>>& records)
{
    QStringList columns;
    for (const CopyItem& i : report.items)
        if (!i.bind.isEmpty() && !columns.contains(i.bind))
            columns << i.bind;
    QList<QVariantList> rows;
    for (const auto& record : records) {
        QVariantList row;
        for (const QString& c : columns)
            row << record.value(c, QString());
        rows << row;
    }
    return ReportRows::FromMemory(columns, rows);
}

// A recipient of a form with every box filled: amounts with the given amount, texts with a
// short text.
inline QHash<QString, QVariant> FilledRecord(const QString& formId, const QString& amount)
{
    QHash<QString, QVariant> r = {{"D.TaxID", "123456789"}, {"TINType", "2"}, {"D.Name1", "Ann Example"},
        {"D.Name2", "Second Name Line"}, {"D.Address1", "1234 Long Street Name Apt 5"}, {"D.City", "Portland"},
        {"D.State", "OR"}, {"D.ZipCode", "972011234"}, {"A.Name1", "Acme Payer Incorporated"},
        {"A.Name2", "Payroll Department"}, {"A.Address1", "100 Commerce Way"}, {"A.City", "Salem"},
        {"A.State", "OR"}, {"A.ZipCode", "97301"}, {"A.TaxID", "931234567"}, {"TelephoneNumber", "5035551212"},
        {"TelephoneExtension", "12"}, {"AccountNum", "ACCT-0001"}};
    if (const FormEntry* form = FormCatalogue::find(QStringView(formId)))
        for (const FormField& f : form->fields)
            r.insert(CopyLayout::DetailBind(FormCatalogue::toQString(f.key)),
                f.amount ? amount : QStringLiteral("Text 12"));
    return r;
}
