/*
 * Builds the lines shown when a recipient is saved, each beginning with "-" and ending in a
 * newline. RecipientLines checks the payee's identity and address and FormLines the form's boxes;
 * both work on the record alone and return empty text when nothing is wrong. FiledPayeeLine needs
 * the database, since it asks whether the payee was already filed, and so it can also fail. Many
 * of the checks rest on the same FormRules and RecipientRules functions as the validation, so a
 * change there alters what the save refuses.
 */
#include "validation/RecipientSaveChecks.h"

#include "data/cBatch.h"
#include "data/cRecipient.h"
#include "validation/CodeLists.h"
#include "validation/DecimalText.h"
#include "validation/FieldRule.h"
#include "validation/FiledRecipients.h"
#include "validation/FormRules.h"
#include "validation/RecipientRules.h"

namespace RecipientSaveChecks {

namespace {

// The text is read as Latin-1, so a literal passed here must not hold UTF-8 characters beyond
// ASCII.
QString Line(const char* text)
{
    return QString::fromLatin1(text) + u'\n';
}

// A field the form does not have reads as blank, so a misspelt key raises no error: its check
// simply sees an empty box.
QString Value(const cIRSForm& form, const char* key)
{
    return form.Field(QString::fromLatin1(key)).value_or(QString());
}

// A code box fails when it holds something its list (the one the validation and the FIRE file
// hold it against) does not accept; a blank box passes while the work goes on.
bool CodeFails(const cIRSForm& form, const QString& formId, const char* key)
{
    const FormRules::CodeList* list = FormRules::CodeListOf(formId.toStdString(), key);
    // Accepts rewrites the code as the list spells it, so it works on this trimmed copy and the
    // form keeps what was typed. A box without a list never fails.
    QString code = Value(form, key).trimmed();
    return list && !code.isEmpty() && !list->Accepts(code);
}

// A refused 1042-S code's line with the codes it may take.
QString Valid1042SCodes(const char* line, const char* key)
{
    const FormRules::CodeList* list = FormRules::CodeListOf("1042S", key);
    return QString::fromLatin1(line) + QStringLiteral(" \nValid codes are:") + (list ? list->Codes() : QString())
        + QStringLiteral("\n\n");
}

} // namespace

// Reports every failing check in one text, so the user can mend them in one go. Blank boxes may
// earn two lines: an empty TaxID on a form other than the 1042-S is both missing and not nine
// digits long.
QString RecipientLines(const cRecipient& r, const QString& formId)
{
    const bool is1042S = formId == u"1042S";
    // Nine digits once its dashes are gone, as the FIRE file writes it: a TIN brought in with its
    // dashes (412-34-5671) is the same payee, and eight digits are no TIN however they are written.
    const bool nineDigits = RecipientRules::IsNineDigits(QString(r.TaxID).remove(u'-'));
    QString out;
    if (!is1042S) {
        if (r.TaxID.isEmpty())
            out += Line("-You must specify a Recipient TaxID.");
        if (!nineDigits)
            out += Line("-TaxID must be 9 digits long.");
    } else if (!r.TaxID.isEmpty() && !nineDigits) {
        // On a 1042-S the TIN may be left blank, but one that is typed must still have nine
        // digits.
        out += Line("-TaxID must be 9 digits long.");
    }
    if (r.Name1.isEmpty())
        out += Line("-You must specify a Recipient Name.");
    if (r.Address1.isEmpty())
        out += Line("-You must specify a Recipient Address.");
    if (r.City.isEmpty())
        out += Line("-You must specify a Recipient City.");
    // A refused foreign address mark is reported here and then counts as no mark, so the state and
    // ZIP code are checked as well.
    for (const QString& fault : RecipientRules::BoxFaults(r))
        out += QStringLiteral("-Recipient %1.\n").arg(fault);
    // A 1042-S skips the state and ZIP code here even when they are filled in;
    // RecipientRules::Validate checks them once the state is not empty.
    if (!RecipientRules::ForeignAddress(r.ForeignCountry) && !is1042S) {
        if (r.State.isEmpty())
            out += Line("-You must specify a Recipient State.");
        // The upper-casing serves this test alone, so "ny" is tested as "NY" while the recipient
        // keeps "ny".
        if (!CodeLists::ValidState(r.State.toUpper()))
            out += Line("-You must specify a Valid State Abbreviation code.");
        if (r.ZipCode.isEmpty())
            out += Line("-You must specify a Recipient ZipCode.");
        // The length is taken as stored: "12345-6789" has ten characters and is refused,
        // "123456789" passes.
        if (r.ZipCode.size() != 5 && r.ZipCode.size() != 9)
            out += Line("-Zip Codes must be 5 or 9 digits in length.");
    }
    return out;
}

// Runs the rules tied to one form first, then the field faults of any form, then the 5498 rule,
// which looks at several boxes together. The order only sets the order of the lines; no check
// depends on an earlier one.
QString FormLines(const cIRSForm& form, const QString& formId)
{
    QString out;
    if (formId == u"1099R" && CodeFails(form, formId, "DistribCode"))
        out += Line("-Invalid 1099R Distribution Code");
    if (formId == u"1099SA" && CodeFails(form, formId, "DistribCode"))
        out += Line("-Invalid 1099SA Distribution Code");
    if (formId == u"W2G" && CodeFails(form, formId, "TypeOfWagerCode"))
        out += Line("-Invalid W-2G Wager Code");
    if (formId == u"1042S") {
        if (CodeFails(form, formId, "IncomeCode"))
            out += Valid1042SCodes("-Invalid 1042-S Income Code", "IncomeCode");
        if (CodeFails(form, formId, "ExemptionCode"))
            out += Valid1042SCodes("-Invalid 1042-S Exemption Code", "ExemptionCode");
        if (CodeFails(form, formId, "RecipCode"))
            out += Valid1042SCodes("-Invalid 1042-S Recipient Code", "RecipCode");
    }
    if (formId == u"1099K") {
        // Whole cents: twelve binary fractions seldom add up to the exact gross.
        qint64 months = 0;
        for (const char* m : {"JanAmt", "FebAmt", "MarAmt", "AprAmt", "MayAmt", "JuneAmt", "JulAmt", "AugAmt",
                 "SeptAmt", "OctAmt", "NovAmt", "DecAmt"})
            months += DecimalText::Read(Value(form, m)).toCents();
        // The match is exact to the cent, with no tolerance: twelve months of 100.10 make 12 x
        // 10010 = 120120 cents, so a gross of 1201.20 passes and 1201.21 is refused.
        if (months != DecimalText::Read(Value(form, "GrossAmtOfMerchTPNetPay")).toCents())
            out += Line("-Gross amount of payments must equal the sum of all individual payment fields. ");
    }
    // What the FIRE file cannot carry as the user meant it: a share count that is no whole number or
    // too long for the file, a negative amount on a form that takes none, a code outside its list.
    for (const FormRules::FieldFault& fault : FormRules::FieldFaults(form)) {
        // There is no default case, so a kind added to FieldFault needs its own case here; without
        // one the save would say nothing of that fault.
        switch (fault.kind) {
        case FormRules::FieldFault::Kind::Fraction:
            out += QStringLiteral("-%1 must be a whole number of shares, not %2.\n").arg(fault.box, fault.value);
            break;
        case FormRules::FieldFault::Kind::TooManyDigits:
            // The value goes in last, because chained arg calls search the text already filled in:
            // a "%3" typed by the user would otherwise be taken for a place marker. The cases that
            // pass several strings to one arg call replace them in a single pass and have no such
            // order to keep.
            out += QStringLiteral("-%1 cannot hold more than %2 digits (%3).\n")
                       .arg(fault.box)
                       .arg(FormRules::kShareCountDigits)
                       .arg(fault.value);
            break;
        case FormRules::FieldFault::Kind::Percent:
            out += QStringLiteral("-%1 must be a whole percentage from 0 to 100, not %2.\n")
                       .arg(fault.box, fault.value);
            break;
        case FormRules::FieldFault::Kind::Negative:
            out += QStringLiteral("-%1 cannot be less than 0 (%2).\n").arg(fault.box, fault.value);
            break;
        case FormRules::FieldFault::Kind::Code:
            out += QStringLiteral("-Invalid %1: %2. Valid codes are: %3.\n")
                       .arg(fault.box, fault.value, fault.validCodes);
            break;
        case FormRules::FieldFault::Kind::Date:
            out += QStringLiteral("-%1: \"%2\" is not a date. Please type it as MM/DD/YYYY.\n")
                       .arg(fault.box, fault.value);
            break;
        case FormRules::FieldFault::Kind::Year:
            out += QStringLiteral("-%1: \"%2\" is not a year. Please type it as YYYY.\n").arg(fault.box, fault.value);
            break;
        case FormRules::FieldFault::Kind::TaxRate:
            out += QStringLiteral("-%1: \"%2\" is not a tax rate. Please type %3.\n")
                       .arg(fault.box, fault.value, QLatin1String(kTaxRateShape));
            break;
        case FormRules::FieldFault::Kind::Amount:
            out += QStringLiteral("-%1: \"%2\" is not an amount. Please type %3.\n")
                       .arg(fault.box, fault.value, QLatin1String(kAmountShape));
            break;
        case FormRules::FieldFault::Kind::Box:
            // The reason is a ready phrase that follows the box's name, as in "holds "X"; a check
            // box holds Y or N". The raw value is not added, since BoxFault leaves an SSN out on
            // purpose.
            out += QStringLiteral("-%1 %2.\n").arg(fault.box, fault.reason);
            break;
        }
    }
    if (formId == u"5498") {
        // Either amount is enough, from one cent upwards; zero asks for no indicator.
        const bool amount = DecimalText::Read(Value(form, "FairMarkVOA")).toCents() > 0
            || DecimalText::Read(Value(form, "RolloverContrib")).toCents() > 0;
        bool indicator = false;
        // One ticked box of the four satisfies the rule, and several are not refused here. The
        // form's RMD box is not among them, so ticking it alone does not help.
        for (const char* k : {"IRAInd", "SEPInd", "SIMPLEInd", "RothIRAInd"})
            indicator = indicator || Value(form, k) == u"Y";
        if (amount && !indicator)
            out += Line("-Rollover Contributions or Fair Market Value have an amount. You must check either an IRA, "
                        "SEP, SIMPLE, or ROTHIRA indicator.");
    }
    return out;
}

// Has three outcomes the caller must keep apart: nullopt when the filed recipients could not be
// read, empty text when nothing stands against the save, and otherwise the line that refuses it.
// Treating nullopt as empty would let a second original through unchecked.
std::optional<QString> FiledPayeeLine(
    DbConnection& db, const FieldCipher* cipher, const cBatch& batch, DbError* error, PreparedStatements* statements)
{
    if (!batch.Recipient)
        return QString();
    // The read is narrowed to this TIN; Find then picks the match for the recipient itself,
    // account number included.
    const std::optional<FiledRecipients> filed = FiledRecipients::ReadPayee(
        db, cipher, batch.CompanyID, batch.FormID, batch.Recipient->TaxID, error, statements);
    if (!filed)
        return std::nullopt;
    const std::optional<FiledRecipients::Match> match = filed->Find(*batch.Recipient);
    if (!match)
        return QString();
    // A match known only from the ledger is described by how it was filed, not by a recipient's
    // Seq, and the line does not send the user to Mark Corrected. The deleted note is added only
    // when the match is marked gone.
    if (match->ledgerOnly)
        return QStringLiteral("-This payee (TIN and account number) was already filed%1 %2: a second original would "
                              "file it twice.%3\n")
            .arg(match->companyID == batch.CompanyID ? QString() : QStringLiteral(" by the same payer"),
                match->FiledAs(batch.CompanyID), match->gone ? u' ' + FiledRecipients::DeletedNote() : QString());
    // The company is named only when it differs from the batch's own. The text brings its own
    // leading blank, so an empty one leaves no gap in the sentence.
    const QString company = match->companyID == batch.CompanyID
        ? QString()
        : QStringLiteral(" of company ") + match->companyID + QStringLiteral(" (the same payer)");
    return QStringLiteral("-This payee (TIN and account number) was already filed as recipient %1%2 of this form: "
                          "a second original would file it twice. To change what was filed, use Mark Corrected on "
                          "that recipient.\n")
        .arg(match->SeqName(), company);
}

} // namespace RecipientSaveChecks
