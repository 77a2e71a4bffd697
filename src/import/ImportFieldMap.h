#pragma once

#include "validation/FieldGroup.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The field mapping of recipient import: the system fields of a form (FieldGroup: the recipient's
// fields "A", the form's fields "B", the additional-information lines "C"), the columns of the chosen file, and
// the pairs the user joined. The screen shows these lists; the import drivers, the form setters
// and the template import read every row's values through GetMData.
//
// A list row carries SortKey, FieldName and Description; a mapping row FieldMap ("TaxID/SSN"),
// Type (the group letter), ImpFieldLoc (the file column, zero-based, two digits) and MapDescrip.
class ImportFieldMap
{
public:
    struct ListRow
    {
        QString SortKey;
        QString FieldName;
        QString Description;
        bool operator==(const ListRow&) const = default;
    };
    struct MapRow
    {
        QString FieldMap;
        QString Type;
        QString ImpFieldLoc;
        QString MapDescrip;
        bool operator==(const MapRow&) const = default;
    };

    QList<ListRow> SysFields; // lvSysFields
    QList<ListRow> ImportFields; // lvImportFields
    QList<MapRow> FieldMap; // lvFieldMap

    static QString HeadingText(const QString& title);
    // A position as a SortKey number: "00" .. "99", then three digits.
    static QString SortNumber(int n);

    // Rebuilds the system fields for a FormID (upper-cased), leaving out the keys already mapped.
    // False for a FormID outside the catalogue (the list then holds the groups A and C only).
    bool LoadSystemFields(const QString& sFormType);
    // Appends the columns of a reader's header list ("0-Name//1-Street//"), leaving out the
    // columns already mapped. False when the list is blank.
    bool LoadFileFields(const QString& sHeaderList);

    enum class JoinResult
    {
        Joined,
        NothingToJoin, // a list is empty: the caller shows NothingToJoinText
        Heading, // a heading row or a blank description: nothing happens
        Duplicate // the pair is mapped already: the caller shows DuplicateText
    };
    static QString NothingToJoinText();
    static QString DuplicateText();
    // Joins the system row and the file row. Unless bAutoImporting, both rows leave their lists;
    // *nextSys and *nextFile then get the row to select (-1 when the list is empty).
    JoinResult Join(int sysRow, int fileRow, bool bAutoImporting, int* nextSys = nullptr, int* nextFile = nullptr);
    // Removes one mapping row; the caller reloads both field lists.
    bool Unjoin(int mapRow);

    // The text of the column mapped to the field of that group in the row; the last matching
    // mapping row decides; "" when none is mapped. *missing (when given) is set when the mapped
    // column lies beyond the row's last cell, which gives "" too.
    QString GetMData(
        const QString& sDataField, FieldGroup group, const QStringList& row, bool* missing = nullptr) const;

    // The mapping rows as (group, field key, column), in list order: what a driver reads per row.
    struct Pair
    {
        FieldGroup group;
        QString key;
        int column;
    };
    QList<Pair> Pairs() const;
    // The columns a row must give for the pairs to be read: up to the furthest one mapped.
    static qsizetype ColumnsRead(const QList<Pair>& pairs);
    // The columns the pairs map, each once: the only ones an import reads.
    static QList<int> MappedColumns(const QList<Pair>& pairs);

    // The first row of a list whose FieldName is the text (exact), or -1.
    static int FindRow(const QList<ListRow>& rows, const QString& fieldName);

    // A file column whose header is a system field's key or caption (without regard to case and
    // spacing) is joined with the first such field; the user can unjoin it. The number joined.
    int AutoJoin();
    // True when the header names the system row: its key, its description, or its caption.
    static bool Names(const ListRow& row, const QString& header);
    // The pairs (system field key, file column name) of the mapping, and joining them again on
    // fresh lists (pairs whose field or column is not there are passed over): how a mapping is
    // remembered for the next file with the same headers.
    QList<std::pair<QString, QString>> Joined() const;
    int Rejoin(const QList<std::pair<QString, QString>>& pairs);

private:
    bool isMappedSystemKey(const QString& key) const;
    bool isMappedFileName(const QString& name) const;
};
