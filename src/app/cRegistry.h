#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

// Values the program keeps per user outside the data folder (the database location DBLocation
// above all), in the desktop's native settings store. A value is addressed as ClassKey (the root),
// SectionKey (a path of keys, "\" or "/" separated) and ValueKey (empty for the key's default
// value), and carries a type as the stores of the program's other platforms do.
class cRegistry
{
public:
    static constexpr uint32_t HKEY_CLASSES_ROOT = 0x80000000u;
    static constexpr uint32_t HKEY_CURRENT_USER = 0x80000001u;

    enum ValueTypes : int
    {
        REG_SZ = 1,
        REG_EXPAND_SZ = 2,
        REG_BINARY = 3,
        REG_DWORD = 4,
        REG_DWORD_BIG_ENDIAN = 5,
        REG_MULTI_SZ = 7,
    };

    // Error numbers of LastErrorNumber().
    static constexpr int ErrKeyAccess = 26001;
    static constexpr int ErrWriteRefused = int(0x800469A9u);
    static constexpr int ErrEnumerate = int(0x800469AAu);

    uint32_t ClassKey() const { return classKey_; }
    void setClassKey(uint32_t key) { classKey_ = key; }
    QString SectionKey() const { return sectionKey_; }
    void setSectionKey(const QString& key) { sectionKey_ = key; }
    QString ValueKey() const { return valueKey_; }
    void setValueKey(const QString& key) { valueKey_ = key; }
    int ValueType() const { return valueType_; }
    void setValueType(int type) { valueType_ = type; }
    QVariant Default() const { return default_; }
    void setDefault(const QVariant& value) { default_ = value; }

    bool KeyExists() const;
    bool CreateKey();
    // Removes SectionKey with its values (sub-keys included: the native store has no other way).
    bool DeleteKey();
    bool DeleteValue();

    // The stored value by its stored type (REG_EXPAND_SZ with its %VARIABLES% expanded from the
    // environment); Default when it cannot be read. Also sets ValueType to the type found.
    QVariant Value();
    // Writes by ValueType. False (with LastError set) when the write is refused.
    bool setValue(const QVariant& value);

    QStringList EnumerateValues() const;
    QStringList EnumerateSections() const;

    // Registers the program as the opener of files ending ".<sAssociation>" under
    // HKEY_CLASSES_ROOT: the extension's key names the class, the class carries its description,
    // both get the open command (sExePath "%1"), and an icon index of 0 or more gives the class its
    // DefaultIcon. Each is the key's default value, written with the ValueType in force; the
    // object's own ClassKey, SectionKey and ValueKey are back as they were afterwards. False at
    // the first refused write (LastError tells why).
    bool CreateEXEAssociation(const QString& sExePath, const QString& sClassName, const QString& sClassDescription,
        const QString& sAssociation, int lDefaultIconIndex);

    // The last failure of a member that reports one: its number and description.
    int LastErrorNumber() const { return errorNumber_; }
    QString LastErrorDescription() const { return errorText_; }

private:
    QString group() const;
    QString valueName() const;
    bool fail(int number, const QString& text) const;

    uint32_t classKey_ = HKEY_CURRENT_USER;
    QString sectionKey_;
    QString valueKey_;
    int valueType_ = REG_SZ;
    QVariant default_;
    QVariant lastWritten_;
    mutable int errorNumber_ = 0;
    mutable QString errorText_;
};
