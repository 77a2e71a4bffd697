#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <stdexcept>

class cTWK;

// A field of the report being laid out, as the printed-form fix-ups reach it during the
// per-record section of a recipient copy. Positions are twips within the detail section.
class FormFixupField
{
public:
    virtual ~FormFixupField() = default;
    virtual QString Name() const = 0;
    virtual QString Value() const = 0;
    virtual void SetValue(const QString& value) = 0;
    virtual QString Format() const = 0;
    virtual QRect Rect() const = 0;
    virtual void SetLeft(int twips) = 0;
    virtual void SetTop(int twips) = 0;
    // Where the definition places the field, whatever the fix-ups moved since.
    virtual QRect HomeRect() const = 0;
    // A picture field shows nothing for this record.
    virtual void ClearPicture() = 0;
};

// The report being laid out: its name and its fields, by position (from 0) and by name (nullptr
// when it has none).
class FormFixupReport
{
public:
    virtual ~FormFixupReport() = default;
    virtual QString ReportName() const = 0;
    virtual int FieldCount() const = 0;
    virtual FormFixupField* Field(int index) = 0;
    virtual FormFixupField* Field(const QString& name) = 0;
    // The size of the detail section the fields stand in.
    virtual QSize SectionSize() const = 0;
};

// A fix-up that cannot go on for this record (a field the definition lacks, a TIN type that is
// not a number, a value that does not decipher). The engine drops it; the record prints with the
// values its fields hold at that moment.
class FormFixupError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The per-record fix-ups of a printed recipient copy ("FORMS" reports): envelope placement, the
// payer's contact line, the recipient fields (deciphering, TIN masking and dashing, the extra
// blocks of the pages that carry two or three copies) and zero amounts.
class PrintedFormFixups
{
public:
    // sEnvID: the chosen envelope layout, blank for none. The switches (MaskTaxID, the field
    // cipher) are read from twk afresh for every record.
    PrintedFormFixups(cTWK& twk, QString sEnvID);

    // Every step in order: the composed lines and marks, AssignEnvelope, StackAddressLines,
    // CloseUpEmptyName2, FixCContactInfo, AdjustRecipInfo, FixCurrency. A FormFixupError ends the record's fix-ups
    // where it is thrown.
    void FormatFormSection(FormFixupReport& report);

    // The lines and marks the definitions leave to the program: "City, ST ZIP" lines, the raw
    // contact line, check-box marks, year-only dates and "CORRECTED" ("AMENDED" on the 1042-S).
    // Never fails.
    static void ComposeFormFields(FormFixupReport& report);
    void AssignEnvelope(FormFixupReport& report);
    // The 1042-S's extra address lines (12c, 13d) under their street lines, pushing the city line
    // down when filled; the country line of a foreign recipient under its city line.
    static void StackAddressLines(FormFixupReport& report);
    // A recipient without a second name line prints no blank line: the lines under Name2 in its
    // block go up by one.
    static void CloseUpEmptyName2(FormFixupReport& report);
    static void FixCContactInfo(FormFixupReport& report);
    void AdjustRecipInfo(FormFixupReport& report);
    static void FixCurrency(FormFixupReport& report);

    // The contact line as printed: "5035551212x12,Main office" gives
    // "(503) 555-1212 Ext: 12, Main office".
    static QString FormatContactLine(const QString& sContact);
    // The TIN as printed: its nine digits where it has nine (dashes and blanks as stored aside),
    // masked to its last four characters when bMask, then dashed by its TIN type (1 EIN, 2 SSN). Throws FormFixupError
    // for a type that is neither blank nor a number. AdjustRecipInfo asks for the mask only where the MaskTaxID switch
    // is on and the copy of each recipient block may show a shortened number (PayeeCopies).
    static QString PrintedTaxID(const QString& sTaxID, const QString& sTinType, bool bMask);
    // A box that is not an amount as its entry rule formats it (a date "MM/DD/YYYY", a state in
    // capitals), the tax rate kept in hundredths ("3000") as its percentage ("30.00"). A value the
    // rule cannot read prints as stored.
    static QString PrintedBoxValue(const QString& sFormID, const QString& sKey, const QString& sValue);

private:
    cTWK& twk_;
    QString envID_;
};
