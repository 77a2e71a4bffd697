/*
 * Judges a recipient's identity and address, adding up the messages of all failed checks instead
 * of stopping at the first. Validate runs the checks common to every recipient, then returns early
 * for a foreign address, so the state and ZIP code checks have to stay last. BoxFaults and
 * ForeignAddress take their readings from the same BoxReadingOf, so a mark reported as a fault is
 * never also taken for a foreign address.
 */
#include "validation/RecipientRules.h"

#include "data/cRecipient.h"
#include "validation/CodeLists.h"
#include "validation/TextCleaner.h"

#include <utility>

namespace {

const QString kNineDigits = QStringLiteral("//TaxID must be 9 digits long!");

// An empty ZIP code gets both messages, since a length of 0 is neither 5 nor 9.
void CheckZipCode(const cRecipient& r, QString& messages)
{
    if (r.ZipCode.isEmpty())
        messages += QStringLiteral("//Recipient ZipCode cannot be blank!");
    // As stored: a nine-digit ZIP code written with its dash is ten characters long.
    if (r.ZipCode.size() != 5 && r.ZipCode.size() != 9)
        messages += QStringLiteral("//ZipCode MUST be 5 or 9 digits in length!");
}

} // namespace

namespace RecipientRules {

FormRules::BoxReading BoxReadingOf(std::string_view key)
{
    using Kind = FormRules::BoxReading::Kind;
    if (key == "NameControl")
        return {Kind::NameControl, 4};
    if (key == "ForeignCountry")
        return FormRules::kCheckBox;
    return {};
}

QStringList BoxFaults(const cRecipient& r)
{
    // The pairs point into the recipient and copy nothing. A key added here needs its reading in
    // BoxReadingOf as well.
    const std::pair<std::string_view, const QString*> boxes[]
        = {{"NameControl", &r.NameControl}, {"ForeignCountry", &r.ForeignCountry}};
    QStringList faults;
    for (const auto& [key, value] : boxes) {
        const FormRules::BoxReading reading = BoxReadingOf(key);
        // Only nullopt is a fault: a blank box reads as an empty string, which is still a value.
        if (!FormRules::ReadBox(reading, *value))
            faults << QString::fromLatin1(key.data(), qsizetype(key.size())) + u' '
                    + FormRules::BoxFault(reading, *value);
    }
    return faults;
}

bool ForeignAddress(const QString& foreignCountry)
{
    // An empty optional never equals "Y", so a refused mark such as "X" gives false without a test
    // of its own.
    return FormRules::ReadBox(BoxReadingOf("ForeignCountry"), foreignCountry) == u"Y";
}

bool IsCorrectionMark(const QString& correctedReturn)
{
    // Blanks around the mark are dropped but its case is kept: " G " is a mark, "g" is none.
    const QString mark = correctedReturn.trimmed();
    return mark.isEmpty() || mark == u"G" || mark == u"C" || mark == u"B-G" || mark == u"B-GC";
}

QString CorrectionMarkFault(const QString& correctedReturn)
{
    return QStringLiteral("holds \"%1\", which is no correction mark (G, C, B-G, B-GC)").arg(correctedReturn.trimmed());
}

bool IsNineDigits(const QString& cleanedTaxId)
{
    if (cleanedTaxId.size() != 9)
        return false;
    // The range is compared directly because QChar::isDigit would also accept the digits of other
    // scripts.
    for (QChar c : cleanedTaxId) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString Validate(const cRecipient& r, const TextCleaner& cleaner)
{
    // The form record says which form the recipient is on; a recipient read without it is judged
    // by its own FormID.
    const QString formId = r.IRSForm ? r.IRSForm->FormID : r.FormID;
    const bool foreignWithholding = formId == u"1042S";

    QString messages;
    // The cleaning works in place, so it gets a copy and the recipient keeps its TaxID as stored.
    QString cleaned = r.TaxID;
    cleaner.CleanKPTaxID(cleaned);
    if (foreignWithholding) {
        // A 1042-S may go without a TIN, so a TaxID that the cleaning leaves empty passes; eight
        // digits do not.
        if (!cleaned.isEmpty() && !IsNineDigits(cleaned))
            messages += kNineDigits;
    } else {
        // These two tests are independent: a blank TaxID is reported as blank and as not nine
        // digits long.
        if (r.TaxID.isEmpty())
            messages += QStringLiteral("//Recipient TaxID cannot be blank!");
        if (!IsNineDigits(cleaned))
            messages += kNineDigits;
    }
    if (r.Name1.isEmpty())
        messages += QStringLiteral("//Recipient Name cannot be blank!");
    if (r.Address1.isEmpty())
        messages += QStringLiteral("//Recipient Address cannot be blank!");
    if (r.City.isEmpty())
        messages += QStringLiteral("//Recipient City cannot be blank!");
    // The box faults are added before the foreign address return below, so that a bad name control
    // is reported for a foreign recipient too.
    for (const QString& fault : BoxFaults(r))
        messages += QStringLiteral("//Recipient ") + fault;
    if (!IsCorrectionMark(r.CorrectedReturn))
        messages += QStringLiteral("//Recipient CorrectedReturn ") + CorrectionMarkFault(r.CorrectedReturn);

    // A foreign address stands whole in City: no state and no ZIP code to check.
    if (ForeignAddress(r.ForeignCountry))
        return messages;

    if (foreignWithholding) {
        // On a 1042-S an empty state marks a foreign address.
        if (r.State.isEmpty())
            return messages;
        CheckZipCode(r, messages);
        if (!CodeLists::ValidState(r.State)) {
            messages += QStringLiteral("//") + r.State
                + QStringLiteral(" is not a valid US state code. If the recipient has a foreign address, do not "
                                 "enter anything in this field for form 1042-S.");
        }
        // The return keeps a 1042-S away from the checks below, which demand a state and whose
        // advice on foreign addresses differs from this form's.
        return messages;
    }

    if (r.State.isEmpty())
        messages += QStringLiteral("//Recipient State cannot be blank!");
    CheckZipCode(r, messages);
    if (!CodeLists::ValidState(r.State)) {
        messages += QStringLiteral("//") + r.State
            + QStringLiteral(" is not a valid US state code. If this is a foreign address, please ensure you clicked "
                             "the 'Foreign Address' button and enclosed all address information in the 'City' "
                             "textbox!");
    }
    return messages;
}

} // namespace RecipientRules
