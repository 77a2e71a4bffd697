/*
 * Holds the transmitter's and software vendor's details as texts by setting name, checks them, and
 * moves them between a QSettings store, a JSON text and one row of the Defaults table. The list in
 * settings() drives the reading, checking, storing and comparing. Loading yields the values
 * together with the row they came from, and Save needs that row back to tell whether someone else
 * has changed it meanwhile. Empty required settings and badly formed ones are reported separately,
 * so a full check asks both missing and malformed.
 */
#include "fire/FireTransmitter.h"

#include "app/DbConnection.h"
#include "app/TransactionScope.h"
#include "fire/FireRecordLayouts.h"
#include "fire/FireValue.h"
#include "forms/FormCatalogue.h"
#include "validation/CodeLists.h"
#include "validation/FormRules.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <algorithm>

namespace {

using FormCatalogue::toQString;

const QString kWhere = QStringLiteral("\"DefaultID\" = ?");

QVariantList Key()
{
    return {QString::fromLatin1(FireTransmitter::kDefaultID)};
}

} // namespace

// The part of a name after "T_" is the key in both QSettings and the stored JSON, so renaming an
// entry cuts it off from values already kept. The ending of a name also picks its checks in
// malformed: "ZipCode" and "State" entries are held to rules of their own. The order here is the
// order of the messages.
const QList<FireTransmitter::Setting>& FireTransmitter::settings()
{
    static const QList<Setting> all {
        {"T_TransTIN", "transmitter's TIN", true},
        {"T_TransControlCode", "transmitter control code", true},
        {"T_Name1", "transmitter name", true},
        {"T_Name2", "transmitter name, second line", false},
        {"T_CompanyName1", "company name", true},
        {"T_CompanyName2", "company name, second line", false},
        {"T_CompanyMailingAddr", "company mailing address", true},
        {"T_CompanyCity", "company city", true},
        {"T_CompanyState", "company state", true},
        {"T_CompanyZipCode", "company ZIP code", true},
        {"T_ContactName", "contact name", true},
        {"T_ContactPhoneNum", "contact telephone number", true},
        {"T_ContactEmailAddress", "contact e-mail address", true},
        {"T_VendName", "vendor name", true},
        {"T_VendMailingAddr", "vendor mailing address", true},
        {"T_VendCity", "vendor city", true},
        {"T_VendState", "vendor state", true},
        {"T_VendZipCode", "vendor ZIP code", true},
        {"T_VendContactName", "vendor contact name", true},
        {"T_VendContactNumber", "vendor contact telephone number", true},
    };
    return all;
}

FireTransmitter FireTransmitter::fromSettings(QSettings& store)
{
    FireTransmitter t;
    store.beginGroup(QLatin1String(kGroup));
    // A key the store lacks becomes an empty text, which missing then reports if the setting is
    // required.
    for (const Setting& s : settings())
        t.set(s.name, store.value(toQString(s.name.substr(2))).toString());
    store.endGroup();
    return t;
}

int FireTransmitter::width(std::string_view name)
{
    for (const cSpecUnit& unit : fire::kTransmitterLayout)
        if (unit.source == FireSource::Transmitter && unit.key == name)
            return unit.length;
    // Zero tells tooLong that the layout sets no limit for this name, so the setting is not
    // measured.
    return 0;
}

void FireTransmitter::set(std::string_view name, const QString& value)
{
    values_.insert(toQString(name), value);
}

QString FireTransmitter::value(std::string_view name) const
{
    return values_.value(toQString(name));
}

QStringList FireTransmitter::missing() const
{
    QStringList out;
    for (const Setting& s : settings())
        if (s.required && value(s.name).trimmed().isEmpty())
            out << toQString(s.caption);
    return out;
}

QStringList FireTransmitter::tooLong() const
{
    QStringList out;
    for (const Setting& s : settings()) {
        // The TIN and the ZIP codes are judged by their digits below.
        if (s.name == "T_TransTIN" || s.name.ends_with("ZipCode"))
            continue;
        // The size is taken untrimmed, so trailing blanks count: 41 characters for a 40-character
        // field are reported even when the last one is a blank.
        if (const int w = width(s.name); w > 0 && value(s.name).size() > w)
            out << QStringLiteral("the %1 \"%2\" is longer than its %3 characters")
                       .arg(toQString(s.caption), value(s.name))
                       .arg(w);
    }
    return out;
}

QStringList FireTransmitter::malformed() const
{
    QStringList out = tooLong();
    const QString tin = FireValue::WithoutSeparators(value("T_TransTIN"));
    // An empty TIN passes here because missing names it.
    if (!tin.isEmpty() && !FireValue::IsDigits(tin, 9))
        out << QStringLiteral("the transmitter's TIN is not nine digits");
    // The IRS's transmitter control code: five letters or digits (one longer is named by tooLong).
    const QString code = value("T_TransControlCode");
    // The ASCII ranges are spelt out to keep out letters and digits of other scripts, which
    // QChar's own tests would accept.
    const auto letterOrDigit
        = [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    if (!code.trimmed().isEmpty() && code.size() <= width("T_TransControlCode")
        && (code.size() != 5 || !std::all_of(code.cbegin(), code.cend(), letterOrDigit)))
        out << QStringLiteral("the transmitter control code \"%1\" is not five letters or digits").arg(code);
    for (const Setting& s : settings()) {
        const QString v = value(s.name);
        if (v.trimmed().isEmpty())
            continue; // a required one is named by missing
        if (s.name.ends_with("ZipCode") && !FormRules::ReadBox(FormRules::kZipCode, v))
            out << QStringLiteral("the %1 \"%2\" is neither five nor nine digits")
                       .arg(toQString(s.caption), FireValue::WithoutSeparators(v));
        // Held to the list a payee's state is held to, as typed: never the first letters of a name.
        if (s.name.ends_with("State") && !CodeLists::ValidState(v))
            out << QStringLiteral("the %1 \"%2\" is not a state abbreviation").arg(toQString(s.caption), v);
    }
    return out;
}

QString FireTransmitter::stored() const
{
    // Settings without a value are written too, as "", and QJsonObject orders its keys, so equal
    // values give equal text. The importing Load relies on this when it compares two stored texts.
    QJsonObject object;
    for (const Setting& s : settings())
        object.insert(toQString(s.name.substr(2)), value(s.name));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

FireTransmitter FireTransmitter::fromStored(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    const QJsonObject object = document.object();
    FireTransmitter t;
    // An empty text counts as readable and gives blank details; a text that is not a JSON object
    // marks the result unreadable.
    t.unreadable_ = !text.isEmpty() && !document.isObject();
    for (const Setting& s : settings()) {
        const QJsonValue v = object.value(toQString(s.name.substr(2)));
        // A missing key simply reads as empty, but a key holding a number or null marks the whole
        // result unreadable, and its own value becomes empty. Once set, the mark stays through the
        // remaining settings.
        t.unreadable_ = t.unreadable_ || !(v.isString() || v.isUndefined());
        t.set(s.name, v.toString());
    }
    return t;
}

// nullopt means that the read failed. An absent row still gives a result, whose row.exists() is
// false.
std::optional<FireTransmitter::Stored> FireTransmitter::Load(DbConnection& db, DbError* error)
{
    std::optional<StoredRow> row = StoredRow::Read(db, QStringLiteral("Defaults"), kWhere, Key(), error);
    if (!row)
        return std::nullopt;
    return Stored {fromStored(row->value(QStringLiteral("DValue"))), *row};
}

std::optional<FireTransmitter::Stored> FireTransmitter::Load(
    DbConnection& db, QSettings& legacy, const QString& who, const QString& when, DbError* error)
{
    std::optional<Stored> now = Load(db, error);
    if (!now || now->row.exists())
        return now;
    const FireTransmitter kept = fromSettings(legacy);
    // Blank legacy details are not stored, so the table gets no row until there is something to
    // put in it.
    if (kept.stored() == FireTransmitter().stored())
        return now;
    // Another operator may store his at the same moment: the first one stays, and both read it.
    if (!db.exec(Insert(kept.stored(), who, when), error))
        return std::nullopt;
    return Load(db, error);
}

// When a conflicting row is already there, this writes nothing and raises no error. Save notices
// it by the row count, while the importing Load just reads the row again.
SqlStatement FireTransmitter::Insert(const QString& text, const QString& who, const QString& when)
{
    return {QStringLiteral("INSERT INTO \"Defaults\" (\"DefaultID\", \"Description\", \"DValue\", \"WhoStamp\", "
                           "\"DateStamp\") VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"),
        {Key().front(), QStringLiteral("FIRE transmitter and software vendor details"), text, who, when}};
}

QString FireTransmitter::Refusal(const StoredRow& read, const StoredRow& now)
{
    const FireTransmitter before = fromStored(read.value(QStringLiteral("DValue")));
    const FireTransmitter after = fromStored(now.value(QStringLiteral("DValue")));
    QString text = QStringLiteral("Another user saved the transmitter details while you were editing them, so yours "
                                  "were not saved. What changed:\r\n\r\n");
    for (const Setting& s : settings())
        if (before.value(s.name) != after.value(s.name))
            text += toQString(s.caption) + QStringLiteral(" `") + before.value(s.name) + QStringLiteral("` -> `")
                + after.value(s.name) + QStringLiteral("`\r\n");
    return text + QStringLiteral("\r\nSaved by '") + now.value(QStringLiteral("WhoStamp")) + QStringLiteral("' at '")
        + now.value(QStringLiteral("DateStamp"))
        + QStringLiteral("'.\r\n\r\nThey are shown again as they are stored now: make your changes again and save.");
}

// Reads the stored row again inside the transaction, compares it with the one the caller edited
// from, and writes if they agree. On false, a filled refusal means another user's change came
// first, while a database failure is passed on through error. The early returns leave the
// transaction uncommitted.
bool FireTransmitter::Save(DbConnection& db, const StoredRow& read, const QString& who, const QString& when,
    QString* refusal, DbError* error) const
{
    TransactionScope unit(db, error);
    if (!unit.ok())
        return false;
    std::optional<StoredRow> now = StoredRow::ReadHeld(db, QStringLiteral("Defaults"), kWhere, Key(), error);
    if (!now)
        return false;
    // Existence has to agree as well as content: a row that appeared or vanished since the
    // caller's read counts as a change. When neither read found a row there is nothing to compare,
    // and the insert below is tried.
    const bool unchanged = now->exists() == read.exists() && (!read.exists() || read.Unchanged(*now));
    bool written = false;
    if (unchanged && now->exists()) {
        if (!db.exec({QStringLiteral("UPDATE \"Defaults\" SET \"DValue\" = ?, \"WhoStamp\" = ?, \"DateStamp\" = ? "
                                     "WHERE \"DefaultID\" = ?"),
                         {stored(), who, when, Key().front()}},
                error))
            return false;
        written = true;
    } else if (unchanged) {
        // No row to hold yet: another operator's first save in the meantime makes this one write
        // nothing, and it is refused like any other change of his.
        int rows = 0;
        if (!db.exec(Insert(stored(), who, when), error, &rows))
            return false;
        written = rows == 1;
        // At this point now still says that there is no row, so it is read again for Refusal to
        // list the other user's values and stamps.
        if (!written && !(now = StoredRow::Read(db, QStringLiteral("Defaults"), kWhere, Key(), error)))
            return false;
    }
    if (!written) {
        if (refusal)
            *refusal = Refusal(read, *now);
        return false;
    }
    return unit.commit(error);
}
