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
// A copy of two pages per recipient tells the recipients apart by D.Seq and D.BatchID: a record
// that sets no D.Seq gets its place in the list, so each record is a recipient of its own.
inline ReportRows CopyRows(const CopyReport& report, const QList<QHash<QString, QVariant>>& records)
{
    QStringList columns;
    for (const auto* items : {&report.items, &report.nextPage})
        for (const CopyItem& i : *items)
            if (!i.bind.isEmpty() && !columns.contains(i.bind))
                columns << i.bind;
    if (!report.nextPage.empty())
        columns << QStringLiteral("D.Seq") << QStringLiteral("D.BatchID");
    QList<QVariantList> rows;
    for (const auto& record : records) {
        QVariantList row;
        for (const QString& c : columns)
            row << (c == u"D.Seq" && !record.contains(c) ? QVariant(rows.size() + 1) : record.value(c, QString()));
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
        {"A.Name2", "Payroll Department"}, {"A.Address1", "100 Commerce Way"}, {"A.City", "Salem"}, {"A.State", "OR"},
        {"A.ZipCode", "97301"}, {"A.TaxID", "931234567"}, {"TelephoneNumber", "5035551212"},
        {"TelephoneExtension", "12"}, {"AccountNum", "ACCT-0001"}};
    if (const FormEntry* form = FormCatalogue::find(QStringView(formId)))
        for (const FormField& f : form->fields)
            r.insert(
                CopyLayout::DetailBind(FormCatalogue::toQString(f.key)), f.amount ? amount : QStringLiteral("Text 12"));
    return r;
}
