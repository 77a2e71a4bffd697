#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <string_view>

class QSettings;

// The identity of the transmitter and of the software vendor that the transmitter record carries
// (the T_ settings). The operator fills them in; a FIRE run refuses to start while a required one
// is blank.
class FireTransmitter
{
public:
    // The settings group in the operator's settings store.
    static constexpr const char* kGroup = "FIRETransmitter";

    // Every setting the transmitter record reads, by its T_ name, and whether a run needs it.
    struct Setting
    {
        std::string_view name;
        std::string_view caption;
        bool required;
    };
    static const QList<Setting>& settings();

    // Reads the group's keys (the T_ names without "T_", e.g. "TransTIN").
    static FireTransmitter fromSettings(QSettings& store);
    // Writes every setting into the group, under the same keys.
    void save(QSettings& store) const;
    // How many characters the transmitter record holds for a setting.
    static int width(std::string_view name);
    void set(std::string_view name, const QString& value);
    QString value(std::string_view name) const;

    // The captions of the required settings that are blank.
    QStringList missing() const;
    // What is wrong with the settings that are numbers: the TIN and the ZIP codes, read without
    // hyphens and blanks (as the transmitter record writes them).
    QStringList malformed() const;

private:
    QMap<QString, QString> values_;
};
