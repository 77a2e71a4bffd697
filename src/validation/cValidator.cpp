#include "validation/cValidator.h"

#include "forms/cIRSForm.h"
#include "validation/AnsiChar.h"
#include "validation/FormFieldRules.h"
#include "validation/FormRules.h"
#include "validation/RecordSections.h"

namespace {

// Where a form code or section name leads: the section FormatField uses and the one keystrokes
// and whole texts go through (with or without the format step).
struct Route
{
    const FieldSection* format = nullptr;
    const FieldSection* keypress = nullptr;
    bool keypressFormats = false;
    bool isForm = false;
};

Route RouteFor(const QString& sFormName)
{
    const QString name = sFormName.trimmed().toUpper();
    if (const FieldSection* form = FormFieldRules::Section(name))
        return {form, form, false, true};
    if (name == u"REGISTRATION")
        return {&RecordSections::Registration(), &RecordSections::Registration()};
    if (name == u"COMPANY")
        return {&RecordSections::Company(), &RecordSections::Company()};
    if (name == u"TWKORDERS")
        return {&RecordSections::TwkOrders(), &RecordSections::TwkOrders()};
    if (name == u"TWKMESSAGES" || name == u"TWKCUSTOMERS" || name == u"TWKORDERNOTES")
        return {nullptr, &RecordSections::TwkOrders()};
    // The FIRE batch screen cleans a box it leaves through here, date and time formatted.
    if (name == u"TWKFBATCHES")
        return {nullptr, &RecordSections::TwkFBatches(), true};
    if (name == u"PREPAY")
        return {nullptr, &RecordSections::PrePay()};
    if (name == u"ADDLINFO")
        return {&RecordSections::AddlInfo(), &RecordSections::AddlInfo()};
    return {};
}

} // namespace

cValidator& cValidator::oValidator()
{
    static cValidator validator;
    return validator;
}

QString cValidator::FormatField(const QString& sFormName, const QString& sDataField, const QString& sString) const
{
    const Route route = RouteFor(sFormName);
    return route.format ? route.format->Apply(*this, sDataField, sString, true) : sString;
}

int cValidator::ValidateKeypress(
    const QString& sFormName, const QString& sDataField, int iKeyAscii, bool bAsString, QString& sString) const
{
    const Route route = RouteFor(sFormName);
    QString text = bAsString ? sString : QString(AnsiChar::FromCode(iKeyAscii));
    if (route.isForm && sDataField == u"TaxID")
        return FirstCode(CleanKPTaxID(text));
    if (!route.keypress)
        return bAsString ? 0 : iKeyAscii;
    text = route.keypress->Apply(*this, sDataField, text, route.keypressFormats);
    if (bAsString) {
        sString = text;
        return 0;
    }
    return FirstCode(text);
}

int cValidator::ValidateKeypress(const QString& sFormName, const QString& sDataField, int iKeyAscii) const
{
    QString unused;
    return ValidateKeypress(sFormName, sDataField, iKeyAscii, false, unused);
}

void cValidator::FormatFormObject(cIRSForm& form) const
{
    const Route route = RouteFor(form.FormID);
    if (!route.format)
        return;
    for (const FormField& field : form.Form().fields) {
        const QString key = FormCatalogue::toQString(field.key);
        form.SetField(key, route.format->Apply(*this, key, form.Field(key).value_or(QString()), true));
    }
}

QString cValidator::ValidateFormObject(const cIRSForm& form)
{
    return FormRules::Validate(form);
}
