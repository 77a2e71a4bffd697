/*
 * Translates FormIDs, amount codes and state abbreviations into the codes the FIRE file prints.
 * The type of return is looked up through fire::AmountCodesOf; the state codes and the list of
 * combined forms are constants here. Nothing is carried from call to call except the state table,
 * which is built on first use. An unknown form or state gives an empty string rather than an
 * error, and IsCFSState relies on that.
 */
#include "fire/FireReturnCodes.h"

#include "fire/FireAmountCodes.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// The keys must stay in upper case, since TransToSCode looks up what StateKey has trimmed and
// upper-cased.
constexpr std::array<Pair, 32> kStateCodes {{
    {"AL", "01"},
    {"AZ", "04"},
    {"AR", "05"},
    {"CA", "06"},
    {"CO", "07"},
    {"CT", "08"},
    {"DE", "10"},
    {"DC", "11"},
    {"GA", "13"},
    {"HI", "15"},
    {"ID", "16"},
    {"IN", "18"},
    {"IA", "19"},
    {"KS", "20"},
    {"LA", "22"},
    {"ME", "23"},
    {"MD", "24"},
    {"MA", "25"},
    {"MN", "27"},
    {"MS", "28"},
    {"MO", "29"},
    {"MT", "30"},
    {"NE", "31"},
    {"NJ", "34"},
    {"NM", "35"},
    {"NC", "37"},
    {"ND", "38"},
    {"OH", "39"},
    {"SC", "45"},
    {"UT", "49"},
    {"VA", "51"},
    {"WI", "55"},
}};

constexpr std::array<std::string_view, 8> kCombinedForms {
    "1099DIV", "1099G", "1099INT", "1099MISC", "1099OID", "1099PATR", "1099R", "5498"};

// The table by its keys, made once: a state's code is asked for every payee.
template<size_t N>
QHash<QString, QString> byKey(const std::array<Pair, N>& table)
{
    QHash<QString, QString> keyed;
    for (const auto& [k, v] : table)
        keyed.insert(
            QString::fromLatin1(k.data(), qsizetype(k.size())), QString::fromLatin1(v.data(), qsizetype(v.size())));
    return keyed;
}

// Digits before capital letters, as character codes order them.
bool byCharacterCode(const QString& a, const QString& b)
{
    return a < b;
}

} // namespace

QString FireReturnCodes::GetTypeOfReturn(const QString& formId)
{
    const fire::FireAmountCodes* row = fire::AmountCodesOf(formId.toStdString());
    return row ? QString::fromLatin1(row->typeOfReturn.data(), qsizetype(row->typeOfReturn.size())) : QString();
}

QString FireReturnCodes::GetAmountCodes(const QStringList& codesInOrderMet)
{
    QStringList codes;
    // Duplicates are dropped before the sort, so "B", "4", "", "4" gives "4B".
    for (const QString& code : codesInOrderMet)
        if (!code.trimmed().isEmpty() && !codes.contains(code))
            codes << code;
    std::sort(codes.begin(), codes.end(), byCharacterCode);
    return codes.join(QString());
}

QString FireReturnCodes::TransToSCode(const QString& state)
{
    static const QHash<QString, QString> codes = byKey(kStateCodes);
    return codes.value(StateKey(state));
}

// The FormID is upper-cased but not trimmed and must match a whole entry: "1099div" is found,
// "1099" is not.
bool FireReturnCodes::IsCFSForm(const QString& formId)
{
    const QString upper = formId.toUpper();
    return std::any_of(kCombinedForms.begin(), kCombinedForms.end(),
        [&](std::string_view f) { return upper == QLatin1String(f.data(), qsizetype(f.size())); });
}
