#include "import/ImportFieldMap.h"

#include "data/cMiscInfo.h"
#include "data/cRecipient.h"
#include "forms/cIRSForm.h"

#include <algorithm>

namespace {

// A catalogue text ("Key|Label//Key|Label") as its entries.
QList<std::pair<QString, QString>> Entries(const QString& catalogue)
{
    QList<std::pair<QString, QString>> out;
    for (const QString& entry : catalogue.split(QStringLiteral("//"))) {
        const qsizetype bar = entry.indexOf(u'|');
        out.append(
            {entry.left(bar < 0 ? entry.size() : bar).trimmed(), bar < 0 ? QString() : entry.mid(bar + 1).trimmed()});
    }
    return out;
}

} // namespace

QString ImportFieldMap::HeadingText(const QString& title)
{
    return QString(14, u'-') + title + QString(41, u'-');
}

QString ImportFieldMap::SortNumber(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString ImportFieldMap::NothingToJoinText()
{
    return QStringLiteral("Please ensure you've selected both a System field and a Import field to map to.");
}

QString ImportFieldMap::DuplicateText()
{
    return QStringLiteral(
        "Mapping for this element already exists in the Mapping list. Please choose an alternate union.");
}

bool ImportFieldMap::isMappedSystemKey(const QString& key) const
{
    for (const MapRow& m : FieldMap)
        if (m.FieldMap.section(u'/', 0, 0).trimmed() == key)
            return true;
    return false;
}

bool ImportFieldMap::isMappedFileName(const QString& name) const
{
    for (const MapRow& m : FieldMap) {
        const QStringList pieces = m.FieldMap.split(u'/');
        if (pieces.size() > 1 && pieces.at(1).trimmed() == name)
            return true;
    }
    return false;
}

bool ImportFieldMap::LoadSystemFields(const QString& sFormType)
{
    SysFields.clear();
    enum class Key
    {
        Hidden,
        After,
        Before
    };
    const auto addGroup = [&](FieldGroup group, const QString& title, const QString& catalogue, Key shown) {
        const QString letter(GroupLetter(group));
        SysFields.append({letter + QStringLiteral("00"), QStringLiteral("NA"), HeadingText(title)});
        int n = 0;
        for (const auto& [key, label] : Entries(catalogue)) {
            ++n;
            // A mapped key hides every row of that key, whatever its group.
            if (isMappedSystemKey(key))
                continue;
            const QString description = shown == Key::After ? label + u'-' + key
                : shown == Key::Before                      ? key + QStringLiteral(" - ") + label
                                                            : label;
            SysFields.append({letter + SortNumber(n), key, description});
        }
    };
    addGroup(FieldGroup::Recipient, QStringLiteral("Recipient Import Fields"), cRecipient::GetImportFieldNames(),
        Key::Hidden);
    const std::optional<cIRSForm> form = cIRSForm::Create(sFormType.toUpper());
    if (form)
        addGroup(FieldGroup::Form, QStringLiteral("Form Fields"), form->GetImportFieldNames(), Key::After);
    // The 36 misc lines share three labels: their key (Date1 ... Amt12) tells them apart, and
    // leads, so that a narrow list still shows it.
    addGroup(FieldGroup::Misc, QStringLiteral("Misc Data Fields"), cMiscInfo::GetImportFieldNames(), Key::Before);
    return form.has_value();
}

bool ImportFieldMap::LoadFileFields(const QString& sHeaderList)
{
    if (sHeaderList.trimmed().isEmpty())
        return false;
    for (const QString& entry : sHeaderList.split(QStringLiteral("//"))) {
        if (entry.trimmed().isEmpty())
            continue;
        const QStringList pieces = entry.split(u'-');
        // A name holding "-" is cut there, as the entry's pieces give it.
        const QString name = pieces.value(1);
        if (isMappedFileName(name.trimmed()))
            continue;
        ImportFields.append({SortNumber(pieces.value(0).trimmed().toInt()), name, name});
    }
    return true;
}

ImportFieldMap::JoinResult ImportFieldMap::Join(
    int sysRow, int fileRow, bool bAutoImporting, int* nextSys, int* nextFile)
{
    if (SysFields.isEmpty() || ImportFields.isEmpty() || sysRow < 0 || sysRow >= SysFields.size() || fileRow < 0
        || fileRow >= ImportFields.size())
        return JoinResult::NothingToJoin;
    const ListRow s = SysFields.at(sysRow);
    const ListRow f = ImportFields.at(fileRow);
    if (s.Description.startsWith(QStringLiteral("----")) || s.Description.isEmpty() || s.Description.at(0) == u' ')
        return JoinResult::Heading;
    const QString text = s.FieldName + u'/' + f.FieldName;
    for (const MapRow& m : FieldMap)
        if (m.FieldMap == text)
            return JoinResult::Duplicate;
    FieldMap.append({text, s.SortKey.left(1), f.SortKey, s.Description + u'/' + f.Description});
    if (bAutoImporting) {
        if (nextSys)
            *nextSys = sysRow;
        if (nextFile)
            *nextFile = fileRow;
        return JoinResult::Joined;
    }
    SysFields.removeAt(sysRow);
    ImportFields.removeAt(fileRow);
    const auto next = [](int former, qsizetype size) { return size == 0 ? -1 : std::max(0, former - 1); };
    if (nextSys)
        *nextSys = next(sysRow, SysFields.size());
    if (nextFile)
        *nextFile = next(fileRow, ImportFields.size());
    return JoinResult::Joined;
}

bool ImportFieldMap::Unjoin(int mapRow)
{
    if (mapRow < 0 || mapRow >= FieldMap.size())
        return false;
    FieldMap.removeAt(mapRow);
    return true;
}

QString ImportFieldMap::GetMData(
    const QString& sDataField, FieldGroup group, const QStringList& row, bool* missing) const
{
    const QString letter(GroupLetter(group));
    QString result;
    for (const MapRow& m : FieldMap) {
        if (m.Type != letter || m.FieldMap.section(u'/', 0, 0) != sDataField)
            continue;
        const int n = m.ImpFieldLoc.toInt();
        if (n >= row.size()) {
            if (missing)
                *missing = true;
            result.clear();
            continue;
        }
        result = row.at(n);
    }
    return result;
}

QList<ImportFieldMap::Pair> ImportFieldMap::Pairs() const
{
    QList<Pair> out;
    out.reserve(FieldMap.size());
    for (const MapRow& m : FieldMap)
        if (const std::optional<FieldGroup> group = GroupOfLetter(m.Type.isEmpty() ? QChar() : m.Type.at(0)))
            out.append({*group, m.FieldMap.section(u'/', 0, 0), m.ImpFieldLoc.toInt()});
    return out;
}

qsizetype ImportFieldMap::ColumnsRead(const QList<Pair>& pairs)
{
    qsizetype columns = 0;
    for (const Pair& p : pairs)
        columns = std::max<qsizetype>(columns, qsizetype(p.column) + 1);
    return columns;
}

QList<int> ImportFieldMap::MappedColumns(const QList<Pair>& pairs)
{
    QList<int> columns;
    for (const Pair& p : pairs)
        if (!columns.contains(p.column))
            columns.append(p.column);
    return columns;
}

int ImportFieldMap::FindRow(const QList<ListRow>& rows, const QString& fieldName)
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows.at(i).FieldName == fieldName)
            return int(i);
    return -1;
}

namespace {

// A header as it is compared with a field's names: case and runs of blanks do not count.
QString Comparable(const QString& text)
{
    return text.simplified().toCaseFolded();
}

} // namespace

bool ImportFieldMap::Names(const ListRow& row, const QString& header)
{
    const QString wanted = Comparable(header);
    if (wanted.isEmpty() || row.FieldName == u"NA")
        return false;
    if (Comparable(row.FieldName) == wanted || Comparable(row.Description) == wanted)
        return true;
    // The caption without the key the list adds to it ("Box 1-Rents", "Date1 - Optional ...").
    const QString suffix = u'-' + row.FieldName;
    const QString prefix = row.FieldName + QStringLiteral(" - ");
    if (row.Description.endsWith(suffix))
        return Comparable(row.Description.chopped(suffix.size())) == wanted;
    if (row.Description.startsWith(prefix))
        return Comparable(row.Description.mid(prefix.size())) == wanted;
    return false;
}

int ImportFieldMap::AutoJoin()
{
    int joined = 0;
    for (int f = 0; f < ImportFields.size();) {
        int s = 0;
        while (s < SysFields.size() && !Names(SysFields.at(s), ImportFields.at(f).FieldName))
            ++s;
        if (s < SysFields.size() && Join(s, f, false) == JoinResult::Joined) {
            ++joined; // the file row left the list: the next one is at f now
            continue;
        }
        ++f;
    }
    return joined;
}

int ImportFieldMap::Rejoin(const QList<std::pair<QString, QString>>& pairs)
{
    int joined = 0;
    for (const auto& [key, column] : pairs) {
        const int s = FindRow(SysFields, key);
        const int f = FindRow(ImportFields, column);
        if (s >= 0 && f >= 0 && Join(s, f, false) == JoinResult::Joined)
            ++joined;
    }
    return joined;
}

QList<std::pair<QString, QString>> ImportFieldMap::Joined() const
{
    QList<std::pair<QString, QString>> out;
    for (const MapRow& m : FieldMap) {
        const qsizetype slash = m.FieldMap.indexOf(u'/');
        if (slash > 0)
            out.append({m.FieldMap.left(slash), m.FieldMap.mid(slash + 1)});
    }
    return out;
}
