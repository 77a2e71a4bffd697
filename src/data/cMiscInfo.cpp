/*
 * Turns one MiscInfo row into SQL statements, XML text and a list of importable fields, and fills
 * it from a row. One ordered list of column names drives the update, insert, XML, read and lookup
 * by name: a position in it is turned into the date, text or amount of one line, so the names and
 * the mapping must stay in step. Update is called on the record as loaded and takes the edited one
 * as argument.
 */
#include "data/cMiscInfo.h"

#include "data/InsertBuilder.h"
#include "data/RowKey.h"
#include "data/RowReader.h"
#include "data/UpdateBuilder.h"
#include "data/XmlLines.h"
#include "forms/FormText.h"

#include <QStringList>

namespace {
const QString kTable = QStringLiteral("MiscInfo");

RowKey KeyOf(const cMiscInfo& m)
{
    return RowKey::Recipient(kTable, m.CompanyID, m.FormID, m.BatchID, m.Seq);
}

// The field of the n-th of TripleColumns(): the lines' Date, Data and Amt in turn.
template<typename Misc>
auto& Slot(Misc& m, qsizetype n)
{
    // The groups stand in the order in which TripleColumns() appends its names. Position 4, for
    // example, is Data2: 4 % 3 = 1 picks Data and 4 / 3 = 1 its second entry.
    static constexpr std::array<QString, cMiscInfo::kLines> cMiscInfo::*kGroups[]
        = {&cMiscInfo::Date, &cMiscInfo::Data, &cMiscInfo::Amt};
    return (m.*kGroups[n % 3])[std::size_t(n / 3)];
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
    const qsizetype i = TripleColumns().indexOf(column);
    return i < 0 ? nullptr : &Slot(*this, i);
}

QString* cMiscInfo::Field(const QString& column)
{
    const qsizetype i = TripleColumns().indexOf(column);
    return i < 0 ? nullptr : &Slot(*this, i);
}

SqlStatement cMiscInfo::Update(const cMiscInfo& newMisc) const
{
    UpdateBuilder b(kTable);
    b.RecipientKey(*this, newMisc);
    const QStringList columns = TripleColumns();
    for (qsizetype i = 0; i < columns.size(); ++i)
        b.Value(columns[i], Slot(*this, i), Slot(newMisc, i));
    // The condition uses the key as loaded, since a changed key in newMisc is not yet in the
    // stored row.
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
    b.RecipientKey(*this);
    const QStringList columns = TripleColumns();
    for (qsizetype i = 0; i < columns.size(); ++i)
        b.IfSet(columns[i], Slot(*this, i));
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
    // An amount for which moneyText returns no value keeps its text.
    for (QString& a : Amt)
        a = FormText::moneyText(a).value_or(a);
}

void cMiscInfo::TrimFields()
{
    // Trimming comes before the cut, so leading blanks do not use up the 18 characters; Amt is
    // left alone.
    for (QString& d : Date)
        d = d.trimmed().left(18);
    for (QString& d : Data)
        d = d.trimmed().left(255);
}

QString cMiscInfo::GetXML() const
{
    XmlLines x;
    x.RecipientKey(*this);
    const QStringList columns = TripleColumns();
    for (qsizetype i = 0; i < columns.size(); ++i)
        x.Add(columns[i], Slot(*this, i));
    x.Stamps(WhoStamp, DateStamp);
    return x.Text();
}

void cMiscInfo::ReadTriples(const RowReader& row, const RowReader& stamps)
{
    const QStringList columns = TripleColumns();
    for (qsizetype i = 0; i < columns.size(); ++i)
        Slot(*this, i) = row.Text(columns[i]);
    // The stamps may come from another reader than the triples.
    stamps.Stamps(*this);
}
