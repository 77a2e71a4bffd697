#pragma once

#include <QString>
#include <QStringList>

// Reads and writes one ini file (twk.ini) the way the program has always read it: sections and
// keys found without regard to letter case, a value taken as written between the "=" and the
// line end (blanks around it dropped; commas, quotes and semicolons kept), at most 254
// characters of it. Lines beginning with ";" are comments. Set Path, Section and Key, then read
// or write Value. A missing file, section or key reads as Default.
class cInifile
{
public:
    QString Path() const { return path_; }
    void setPath(const QString& path) { path_ = path; }
    QString Section() const { return section_; }
    void setSection(const QString& section) { section_ = section; }
    QString Key() const { return key_; }
    void setKey(const QString& key) { key_ = key; }
    QString Default() const { return default_; }
    void setDefault(const QString& value) { default_ = value; }

    // The result of the last write, delete or section write: 1 done, 0 failed.
    int LastReturnCode() const { return lastReturnCode_; }
    bool Success() const { return lastReturnCode_ != 0; }

    QString Value() const;
    // Writes Key in Section (NUL characters removed first); creates the file and section.
    void setValue(const QString& value);
    void DeleteKey();
    void DeleteSection();

    // The key names of Section, each followed by a NUL; Default when the section is missing.
    QString INISection() const;
    // Replaces the body of Section by the given "key=value" lines, separated by NUL characters.
    void setINISection(const QString& lines);
    // The section names of the file, each followed by a NUL; Default when there are none.
    QString Sections() const;

    QStringList EnumerateCurrentSection() const;
    QStringList EnumerateAllSections() const;

    // The text as a 32-bit integer, or lDefault when it is not one.
    static int CLngDefault(const QString& sString, int lDefault);

private:
    QStringList readLines() const;
    bool writeLines(const QStringList& lines);
    // [first, end) line indexes of Section's body, or first = -1 when the section is missing.
    std::pair<int, int> sectionBody(const QStringList& lines, const QString& section) const;

    QString path_;
    QString section_;
    QString key_;
    QString default_;
    int lastReturnCode_ = 0;
};
