/*
 * Saves and restores an import choice and one field mapping per form through QSettings. The
 * recalling functions read the same groups and keys that the remembering ones write, so both sides
 * must change together. A header list that differs or a format out of range gives nullopt.
 */
#include "import/ImportSetupMemory.h"

#include "app/UserSettings.h"

#include <QSettings>
#include <QStringList>

namespace ImportSetupMemory {

namespace {

QSettings Store()
{
    return UserSettings();
}

// One remembered mapping per form: the settings stay small whatever the user imports.
QString MappingGroup(const QString& formID)
{
    return QStringLiteral("ImportMapping/") + formID;
}

} // namespace

void RememberMapping(const QString& formID, const QString& headerList, const Pairs& pairs)
{
    if (formID.isEmpty() || headerList.isEmpty())
        return;
    // Keys and columns alternate in one list: two pairs become four entries.
    QStringList flat;
    for (const auto& [key, column] : pairs)
        flat << key << column;
    QSettings s = Store();
    s.beginGroup(MappingGroup(formID));
    s.setValue(QStringLiteral("Headers"), headerList);
    s.setValue(QStringLiteral("Pairs"), flat);
}

std::optional<Pairs> RecallMapping(const QString& formID, const QString& headerList)
{
    if (formID.isEmpty() || headerList.isEmpty())
        return std::nullopt;
    QSettings s = Store();
    s.beginGroup(MappingGroup(formID));
    // A form with nothing stored reads as an empty header list, which cannot equal the argument,
    // so it ends here too.
    if (s.value(QStringLiteral("Headers")).toString() != headerList)
        return std::nullopt;
    const QStringList flat = s.value(QStringLiteral("Pairs")).toStringList();
    Pairs pairs;
    // With five entries, the fifth has no partner and is dropped.
    for (qsizetype i = 0; i + 1 < flat.size(); i += 2)
        pairs.append({flat.at(i), flat.at(i + 1)});
    return pairs;
}

void RememberChoice(const Choice& choice)
{
    QSettings s = Store();
    s.beginGroup(QStringLiteral("ImportScreen"));
    s.setValue(QStringLiteral("Format"), QString::number(choice.format));
    s.setValue(QStringLiteral("Form"), choice.formID);
}

std::optional<Choice> LastChoice()
{
    QSettings s = Store();
    s.beginGroup(QStringLiteral("ImportScreen"));
    bool ok = false;
    const int format = s.value(QStringLiteral("Format")).toString().toInt(&ok);
    // The range test needs XLS to stay the lowest format value and QuickBooks the highest.
    if (!ok || format < RecipientImport::XLS || format > RecipientImport::QuickBooks)
        return std::nullopt;
    return Choice {format, s.value(QStringLiteral("Form")).toString()};
}

} // namespace ImportSetupMemory
