#pragma once

#include "app/SqlStatement.h"
#include "data/StoredRow.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>

class DbConnection;
class QSettings;
struct DbError;

// The identity of the transmitter and of the software vendor that the transmitter record carries
// (the T_ settings). The operator fills them in; a FIRE run refuses to start while a required one
// is blank. They are kept once in the database for every operator, so that all of them file
// under one TCC: one Defaults row whose value holds every setting by name.
class FireTransmitter
{
public:
    // The settings group where each desktop user kept them before, in his own settings store.
    static constexpr const char* kGroup = "FIRETransmitter";
    // The Defaults row that holds them.
    static constexpr const char* kDefaultID = "FIRETransmitter";

    // Every setting the transmitter record reads, by its T_ name, and whether a run needs it. The
    // test file, foreign entity, tape and media indicators are none: every file is a production
    // file sent electronically, and the record leaves them blank whatever an older stored row
    // holds for them.
    struct Setting
    {
        std::string_view name;
        std::string_view caption;
        bool required;
    };
    static const QList<Setting>& settings();

    // Reads the group's keys (the T_ names without "T_", e.g. "TransTIN").
    static FireTransmitter fromSettings(QSettings& store);
    // How many characters the transmitter record holds for a setting.
    static int width(std::string_view name);
    void set(std::string_view name, const QString& value);
    QString value(std::string_view name) const;

    // The values as stored in the database, and the row as read (its exists() is false while none
    // are stored: every value is then blank).
    struct Stored;
    // nullopt when the database cannot be read.
    static std::optional<Stored> Load(DbConnection& db, DbError* error = nullptr);
    // As Load, and while the database holds none, the values of the settings group of `legacy`
    // (a desktop user's settings store) are stored as the first ones, stamped `who`, `when`. Read
    // once: from then on every operator reads the database's.
    static std::optional<Stored> Load(
        DbConnection& db, QSettings& legacy, const QString& who, const QString& when, DbError* error = nullptr);

    // Stores these values in place of `read`, the row as the operator's editing began. Another
    // user's save since then refuses the write: *refusal then says what he changed (and nothing
    // is written). False with *error set when the database fails.
    bool Save(DbConnection& db, const StoredRow& read, const QString& who, const QString& when, QString* refusal,
        DbError* error = nullptr) const;

    // The stored row holds something, but no settings this program can read: every value is
    // then blank, and that is no omission of the operator's.
    bool unreadable() const { return unreadable_; }
    // The captions of the required settings that are blank.
    QStringList missing() const;
    // The settings longer than the transmitter record holds them (a value is never cut); the
    // TIN and the ZIP codes are judged by malformed.
    QStringList tooLong() const;
    // What is wrong with the values: tooLong, the settings that are numbers, the TIN and the ZIP
    // codes, read without hyphens and blanks (as the transmitter record writes them), a control
    // code other than five letters or digits, and a state that is no state abbreviation. The
    // dialog refuses to save them and every FIRE run checks them again: the stored row is open to
    // anyone with the database.
    QStringList malformed() const;

private:
    // The stored row's value: every setting by its name without "T_"; and back.
    QString stored() const;
    static FireTransmitter fromStored(const QString& text);
    // The stored row's first insert (none made when another user's is there).
    static SqlStatement Insert(const QString& text, const QString& who, const QString& when);
    // What another user changed between two reads of the stored row.
    static QString Refusal(const StoredRow& read, const StoredRow& now);

    QMap<QString, QString> values_;
    bool unreadable_ = false;
};

struct FireTransmitter::Stored
{
    FireTransmitter values;
    StoredRow row;
};
