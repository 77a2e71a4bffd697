#pragma once

#include "validation/CodeLists.h"
#include "validation/FieldRule.h"
#include "validation/TextCleaner.h"

#include <QString>

class cBatch;
class cIRSForm;
class cRecipient;

// The one shared validator. Every value typed into an entry panel or data screen, and every
// imported recipient, passes through it: it filters keystrokes, cleans and formats each field by
// its form code (FormID) or section name ("AddlInfo", "Company", "TWKOrders" ...), and checks a
// recipient against the common rules and the rules of its form.
//
// Validation results are one text of messages, each beginning "//", in the order the checks ran;
// the empty text means valid. The no-amount message begins "//AMT0-".
class cValidator : public TextCleaner, public CodeLists
{
public:
    // The instance shared by the whole run, created on first use.
    static cValidator& oValidator();

    // The value cleaned and formatted for the field. sFormName is a FormID or a section name in
    // any letter case (blanks around it ignored); sDataField is compared exactly. A name without a
    // field section leaves the value unchanged.
    QString FormatField(const QString& sFormName, const QString& sDataField, const QString& sString) const;

    // Keystroke mode (bAsString false): the key code to let through, or 0 to swallow the key.
    // Whole-text mode (bAsString true): sString is filtered in place and the result is 0. A form's
    // "TaxID" is only checked: the result is the first code of the cleaned TaxID, in either mode,
    // and sString is left alone.
    int ValidateKeypress(
        const QString& sFormName, const QString& sDataField, int iKeyAscii, bool bAsString, QString& sString) const;
    int ValidateKeypress(const QString& sFormName, const QString& sDataField, int iKeyAscii) const;
    // How the field's box takes a paste: as digits, an amount, another number, or text (None, also
    // for a name without a section).
    NumberReading NumberReadingOf(const QString& sFormName, const QString& sDataField) const;

    // Formats the batch item's recipient fields, form record and additional information in place,
    // then cuts every field to its stored width. An import runs it inside an ImportScope.
    void FormatRecipientObject(cBatch& batch) const;
    // Its two steps: the formatting, and the cut of every field to its stored width (an import
    // names what the cut takes off).
    void FormatRecipientValues(cBatch& batch) const;
    static void CutToWidths(cBatch& batch);
    // The messages of the common recipient rules, then those of the recipient's form.
    QString ValidateRecipientObject(const cBatch& batch) const;
    // The messages of the common recipient rules: TIN, name, address, city, state and ZIP code.
    QString ValidateRecip(const cRecipient& recipient) const;

    // Every form field of the record through FormatField with the record's own FormID; a FormID
    // without a section leaves the record as it is. (One formatter serves all 29 forms.)
    void FormatFormObject(cIRSForm& form) const;
    // The messages of the form's own rules: its amounts, codes and indicators.
    static QString ValidateFormObject(const cIRSForm& form);
};
