#include "data/cMiscInfo.h"

#include "data/InsertBuilder.h"
#include "forms/FormText.h"
#include "data/RowKey.h"
#include "data/RowReader.h"
#include "data/UpdateBuilder.h"
#include "data/XmlLines.h"

#include <QStringList>

namespace {
const QString kTable = QStringLiteral("MiscInfo");

RowKey KeyOf(const cMiscInfo& m)
{
    return RowKey::Recipient(kTable, m.CompanyID, m.FormID, m.BatchID, m.Seq);
}
} // namespace

QStringList cMiscInfo::TripleColumns()
{
    static const QStringList columns = [] {
        QStringList out;
        for (int i = 1; i <= kLines; ++i)
            out << QStringLiteral("Date%1").arg(i) << QStringLiteral("Data%1").arg(i) << QStringLiteral("Amt%1").arg(i);
        return out;
    }();
    return columns;
}

const QString* cMiscInfo::Field(const QString& column) const
{
    return const_cast<cMiscInfo*>(this)->Field(column);
}

QString* cMiscInfo::Field(const QString& column)
{
    const qsizetype i = TripleColumns().indexOf(column);
    if (i < 0)
        return nullptr;
    auto& group = i % 3 == 0 ? Date : (i % 3 == 1 ? Data : Amt);
    return &group[i / 3];
}

SqlStatement cMiscInfo::Update(const cMiscInfo& newMisc) const
{
    UpdateBuilder b(kTable);
    b.Exact(QStringLiteral("CompanyID"), CompanyID, newMisc.CompanyID)
        .Exact(QStringLiteral("FormID"), FormID, newMisc.FormID)
        .Exact(QStringLiteral("BatchID"), BatchID, newMisc.BatchID)
        .Number(QStringLiteral("Seq"), Seq, newMisc.Seq);
    for (const QString& c : TripleColumns())
        b.Value(c, *Field(c), *newMisc.Field(c));
    b.Where(KeyOf(*this));
    return b.Build(newMisc.WhoStamp, newMisc.DateStamp);
}

SqlStatement cMiscInfo::Delete() const
{
    return KeyOf(*this).Delete();
}

SqlStatement cMiscInfo::Exists() const
{
    return KeyOf(*this).Exists();
}

SqlStatement cMiscInfo::Insert() const
{
    InsertBuilder b(kTable);
    b.Always(QStringLiteral("CompanyID"), CompanyID)
        .Always(QStringLiteral("FormID"), FormID)
        .Always(QStringLiteral("BatchID"), BatchID)
        .Always(QStringLiteral("Seq"), Seq);
    for (const QString& c : TripleColumns())
        b.IfSet(c, *Field(c));
    return b.Stamps(WhoStamp, DateStamp).Build();
}

QString cMiscInfo::GetImportFieldNames()
{
    QStringList entries;
    for (int i = 1; i <= kLines; ++i) {
        entries << QStringLiteral("Date%1|Optional Misc Date Field (Printed on Form)").arg(i)
                << QStringLiteral("Data%1|Optional Misc Data Field (Printed on Form)").arg(i)
                << QStringLiteral("Amt%1|Optional Misc Amount Field (Printed on Form)").arg(i);
    }
    return entries.join(QStringLiteral("//"));
}

void cMiscInfo::FormatMoney()
{
    for (QString& a : Amt)
        a = FormText::moneyText(a).value_or(a);
}

void cMiscInfo::TrimFields()
{
    for (QString& d : Date)
        d = d.trimmed().left(18);
    for (QString& d : Data)
        d = d.trimmed().left(255);
}

QString cMiscInfo::GetXML() const
{
    XmlLines x;
    x.Add(QStringLiteral("CompanyID"), CompanyID)
        .Add(QStringLiteral("FormID"), FormID)
        .Add(QStringLiteral("BatchID"), BatchID)
        .Add(QStringLiteral("Seq"), QString::number(Seq));
    for (const QString& c : TripleColumns())
        x.Add(c, *Field(c));
    x.Add(QStringLiteral("WhoStamp"), WhoStamp).Add(QStringLiteral("DateStamp"), DateStamp);
    return x.Text();
}

void cMiscInfo::ReadTriples(const RowReader& row, const RowReader& stamps)
{
    for (const QString& c : TripleColumns())
        *Field(c) = row.Text(c);
    WhoStamp = stamps.Text(QStringLiteral("WhoStamp"));
    DateStamp = stamps.Text(QStringLiteral("DateStamp"));
}
