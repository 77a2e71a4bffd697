#include "reports/PrintedFormFixups.h"

#include "data/FieldCipher.h"
#include "data/FiledPayees.h"
#include "data/cRecipientBarcode.h"
#include "data/cTWK.h"
#include "reports/AddressLines.h"
#include "reports/CopyLayout.h"
#include "reports/CountryCodes.h"
#include "reports/LeadingNumber.h"
#include "reports/PayeeCopies.h"
#include "validation/FormFieldRules.h"
#include "validation/TextCleaner.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

namespace {

const QString kAmountFormat = QStringLiteral("#,###.##");

FormFixupField& need(FormFixupReport& report, const QString& name)
{
    FormFixupField* f = report.Field(name);
    if (!f)
        throw FormFixupError("the report has no field " + name.toStdString());
    return *f;
}

QString valueOf(FormFixupReport& report, const QString& name)
{
    FormFixupField* f = report.Field(name);
    return f ? f->Value() : QString();
}

QString rawContact(FormFixupReport& report)
{
    const QString phone = valueOf(report, QStringLiteral("CompanyPhone")).trimmed();
    const QString ext = valueOf(report, QStringLiteral("CompanyPhoneExt")).trimmed();
    return ext.isEmpty() ? phone : phone + u'x' + ext;
}

// "Mark_<key>_<code>[_<copy>]": the key and the code.
std::pair<QString, QString> markParts(const QString& name)
{
    const QStringList parts = name.split(u'_');
    if (parts.size() < 3)
        return {};
    return {parts[1], parts[2]};
}

// A correction copy ("G", "C") and the recipient row a correction leaves behind ("B-G", "B-GC",
// holding the corrected values the recipients screen prints) are both corrected statements.
bool IsCorrected(const QString& correctedReturn)
{
    static const QStringList marks
        = {QStringLiteral("G"), QStringLiteral("C"), QStringLiteral("B-G"), QStringLiteral("B-GC")};
    return marks.contains(correctedReturn.trimmed());
}

// The form key a box field shows: its name without the "_2" or "_3" of a page's later copy.
QString BoxKey(const QString& name)
{
    if (name.size() > 2 && name[name.size() - 2] == u'_' && (name.back() == u'2' || name.back() == u'3'))
        return name.left(name.size() - 2);
    return name;
}

const CopyLayout::CityBox* cityBoxOf(const QString& formId, const QString& key)
{
    for (const CopyLayout::CityBox& c : CopyLayout::kCityBoxes)
        if (QLatin1StringView(c.formId.data(), qsizetype(c.formId.size())) == formId
            && QLatin1StringView(c.city.data(), qsizetype(c.city.size())) == key)
            return &c;
    return nullptr;
}

// A line that only some records have (the 1042-S's 12c and 13d) stands under the street line; when
// it is filled, the city line and what stands under it move down a line.
struct StackedBlock
{
    const char* street;
    const char* extra;
    const char* city;
    std::initializer_list<const char*> below;
};
const StackedBlock kStackedBlocks[] = {
    {"CompanyAddress1", "CompanyAddress2", "CompanyCSZ", {"CompanyContactInfo"}},
    {"RecipientAddress1A", "RecipientAddress2", "RecipientCSZ", {"RecipientBarCode"}},
};

// A moved position holds for the rest of the rendering: every record starts from the definition's
// places again, so the lines one record pushed down (its 13d) or closed up (an empty Name2) stand
// right for the next. Only these fix-ups move fields.
void HomeFields(FormFixupReport& report)
{
    for (int i = 0; i < report.FieldCount(); ++i)
        if (FormFixupField* f = report.Field(i); f && f->Rect().topLeft() != f->HomeRect().topLeft()) {
            f->SetLeft(f->HomeRect().left());
            f->SetTop(f->HomeRect().top());
        }
}

} // namespace

QString PrintedFormFixups::PrintedBoxValue(const QString& sFormID, const QString& sKey, const QString& sValue)
{
    const FieldSection* section = FormFieldRules::Section(sFormID);
    if (!section || !section->Names(sKey) || sValue.trimmed().isEmpty())
        return sValue;
    const FieldRule& rule = section->RuleFor(sKey);
    switch (rule.handling) {
    case FieldHandling::Money:
    case FieldHandling::SignedMoney:
    case FieldHandling::MoneyCharacters:
    case FieldHandling::WholeDollar:
    case FieldHandling::Indicator:
    case FieldHandling::CodeList:
        return sValue; // amounts carry their own format; indicators and codes print as marks
    default:
        break;
    }
    // A rate the format would make another rate of (".125" from a document, kept as written) prints
    // as stored, for the validation to name, never as that other rate.
    if (rule.handling == FieldHandling::TaxRate && !FieldRule::KeepsTaxRate(sValue))
        return sValue;
    static const TextCleaner cleaner;
    QString formatted = rule.Apply(cleaner, sValue, true);
    // A value the rule cannot read (a date that is no date) prints as it is stored, never blank.
    if (formatted.trimmed().isEmpty())
        return sValue;
    if (rule.handling == FieldHandling::TaxRate) {
        // Kept in hundredths of a percent ("3000"); the form shows the percentage ("30.00").
        const bool negative = formatted.startsWith(u'-');
        const QString digits = formatted.mid(negative ? 1 : 0).rightJustified(3, u'0');
        formatted = (negative ? QStringLiteral("-") : QString())
            + QString::number(digits.left(digits.size() - 2).toLongLong()) + u'.' + digits.right(2);
    }
    return formatted;
}

PrintedFormFixups::PrintedFormFixups(cTWK& twk, QString sEnvID)
    : twk_(twk)
    , envID_(std::move(sEnvID))
{ }

void PrintedFormFixups::FormatFormSection(FormFixupReport& report)
{
    ComposeFormFields(report);
    HomeFields(report);
    AssignEnvelope(report);
    StackAddressLines(report);
    CloseUpEmptyName2(report);
    FixCContactInfo(report);
    AdjustRecipInfo(report);
    FixCurrency(report);
}

void PrintedFormFixups::ComposeFormFields(FormFixupReport& report)
{
    const QString companyLine = AddressLines::CityLine(valueOf(report, QStringLiteral("CompanyCity")),
        valueOf(report, QStringLiteral("CompanyState")), valueOf(report, QStringLiteral("CompanyZip")));
    // A recipient abroad (1042-S box 13e) has a province in the place of the state.
    QString recipientState = valueOf(report, QStringLiteral("RecipientState"));
    if (recipientState.trimmed().isEmpty())
        recipientState = valueOf(report, QStringLiteral("RecipientProvince"));
    const QString recipientLine = AddressLines::CityLine(valueOf(report, QStringLiteral("RecipientCity")),
        recipientState, valueOf(report, QStringLiteral("RecipientZip")));
    const QString contact = rawContact(report);
    const QString formId = report.ReportName().section(u'_', 1, 1);
    const FieldSection* section = FormFieldRules::Section(formId);
    const QString countryCode = valueOf(report, QStringLiteral("RecipientCountryCode")).trimmed();
    const QString country = countryCode.isEmpty() || countryCode.compare(u"US", Qt::CaseInsensitive) == 0
        ? QString()
        : CountryCodes::CountryName(countryCode);
    // The postal barcode is for a US address: a foreign recipient, an address with a country line
    // (whether or not it was marked foreign, and whatever its postal code looks like), or a ZIP code
    // that gives the barcode data "99999999999", gets none drawn (the stored barcode data stays as
    // it is). The country line stands where the barcode would.
    const bool foreign = valueOf(report, QStringLiteral("RecipientForeign")).trimmed() == u"Y";
    const bool countryLine = !country.isEmpty() && report.Field(QStringLiteral("RecipientCountry"));
    const bool noBarcode = foreign || countryLine
        || cRecipientBarcode::BarcodeData(valueOf(report, QStringLiteral("RecipientZip")).trimmed(), QString())
            == u"99999999999";
    for (int i = 0; i < report.FieldCount(); ++i) {
        FormFixupField* f = report.Field(i);
        if (!f)
            continue;
        const QString name = f->Name();
        if (name == u"RecipientBarCode") {
            if (noBarcode)
                f->ClearPicture();
        } else if (name == u"RecipientCountry") {
            f->SetValue(country);
        } else if (name.startsWith(u"CompanyCSZ")) {
            f->SetValue(companyLine);
        } else if (name.startsWith(u"RecipientCSZ")) {
            f->SetValue(recipientLine);
        } else if (name == u"CompanyContactInfo") {
            f->SetValue(contact); // FixCContactInfo prints it
        } else if (name.startsWith(u"CompanyContactInfo_")) {
            f->SetValue(contact.isEmpty() ? contact : FormatContactLine(contact));
        } else if (name.startsWith(u"CorrectedMark")) {
            // The 1042-S of the year says AMENDED where the other forms say CORRECTED.
            f->SetValue(!IsCorrected(f->Value()) ? QString()
                    : formId == u"1042S"         ? QStringLiteral("AMENDED")
                                                 : QStringLiteral("CORRECTED"));
        } else if (name.startsWith(u"CompanyTaxID")) {
            // The payer's number is an EIN: dashed as the recipient's EIN is, and never masked.
            f->SetValue(AddressLines::DashedEIN(f->Value()));
        } else if (name.startsWith(u"Mark_")) {
            const auto [key, code] = markParts(name);
            f->SetValue(!code.isEmpty() && f->Value().trimmed() == code ? QStringLiteral("X") : QString());
        } else if (name.startsWith(u"Year_")) {
            const QString v = f->Value().trimmed();
            if (v.contains(u'/'))
                f->SetValue(v.section(u'/', -1));
        } else if (const CopyLayout::CityBox* c = cityBoxOf(formId, BoxKey(name))) {
            // One line of the city's field and its hidden parts.
            const auto part = [&](std::string_view key) {
                return key.empty()
                    ? QString()
                    : valueOf(
                        report, QStringLiteral("CityPart_") + QString::fromLatin1(key.data(), qsizetype(key.size())));
            };
            const QString state = part(c->state).trimmed();
            f->SetValue(AddressLines::CityLine(f->Value(), state.isEmpty() ? part(c->province) : state, part(c->zip)));
        } else if (section && f->Format().isEmpty() && section->Names(BoxKey(name))) {
            f->SetValue(PrintedBoxValue(formId, BoxKey(name), f->Value()));
        }
    }
}

void PrintedFormFixups::AssignEnvelope(FormFixupReport& report)
{
    if (envID_.trimmed().isEmpty())
        return;
    const std::optional<cEnvelope> envelope = twk_.GetEnvelope(envID_);
    if (!envelope)
        throw FormFixupError("the envelope layout cannot be read");
    const cEnvelopeDetail& d = envelope->Detail;
    const struct
    {
        const QString& y;
        const QString& x;
        const char* field;
    } placement[] = {
        {d.CompanyImageY, d.CompanyImageX, "CompanyLogo"},
        {d.CompanyName1Y, d.CompanyName1X, "CompanyName1"},
        {d.CompanyName2Y, d.CompanyName2X, "companyName2"},
        {d.CompanyAddress1Y, d.CompanyAddress1X, "CompanyAddress1"},
        {d.CompanyCSZY, d.CompanyCSZX, "CompanyCSZ"},
        {d.RecipName1Y, d.RecipName1X, "RecipientName1A"},
        {d.RecipName2Y, d.RecipName2X, "RecipientName2A"},
        {d.RecipBarcodeY, d.RecipBarcodeX, "RecipientBarCode"},
        {d.RecipAddress1Y, d.RecipAddress1X, "RecipientAddress1A"},
        {d.RecipCSZY, d.RecipCSZX, "RecipientCSZ"},
    };
    const QSize section = report.SectionSize();
    for (const auto& p : placement) {
        const double y = LeadingNumber(p.y);
        const double x = LeadingNumber(p.x);
        if (y > 0) {
            FormFixupField& f = need(report, QLatin1String(p.field));
            // A layout may name a place below the page (the sliders reach past it): the block
            // then stands at the page's foot rather than off the paper.
            const int limit = std::max(0, section.height() - f.Rect().height());
            f.SetTop(std::min(int(y), limit));
        }
        if (x > 0) {
            FormFixupField& f = need(report, QLatin1String(p.field));
            const int limit = std::max(0, section.width() - f.Rect().width());
            f.SetLeft(std::min(int(x), limit));
        }
    }
}

void PrintedFormFixups::StackAddressLines(FormFixupReport& report)
{
    const QSize section = report.SectionSize();
    const auto setTop = [&](FormFixupField& f, int top) {
        f.SetTop(std::min(top, std::max(0, section.height() - f.Rect().height())));
    };
    for (const StackedBlock& b : kStackedBlocks) {
        FormFixupField* extra = report.Field(QLatin1String(b.extra));
        FormFixupField* street = report.Field(QLatin1String(b.street));
        FormFixupField* city = report.Field(QLatin1String(b.city));
        if (!extra || !street || !city)
            continue;
        const int pitch = std::max(street->Rect().height(), city->HomeRect().top() - street->HomeRect().top());
        extra->SetLeft(street->Rect().left());
        setTop(*extra, street->Rect().top() + pitch);
        if (extra->Value().trimmed().isEmpty())
            continue;
        const int cityTop = city->Rect().top();
        const int delta = extra->Rect().top() + pitch - cityTop;
        if (delta <= 0)
            continue;
        for (const char* name : b.below)
            if (FormFixupField* f = report.Field(QLatin1String(name)); f && f->Rect().top() >= cityTop)
                setTop(*f, f->Rect().top() + delta);
        setTop(*city, cityTop + delta);
    }
    // The country line of a foreign address stays under the city line wherever it stands.
    FormFixupField* country = report.Field(QStringLiteral("RecipientCountry"));
    FormFixupField* cityLine = report.Field(QStringLiteral("RecipientCSZ"));
    if (country && cityLine) {
        const QRect c = cityLine->Rect();
        country->SetLeft(c.left());
        setTop(*country, c.top() + c.height());
    }
}

void PrintedFormFixups::CloseUpEmptyName2(FormFixupReport& report)
{
    // Each recipient block of the page (the copy's own, an envelope's, a second copy's).
    for (const char* suffix : {"", "A", "B"}) {
        FormFixupField* name2 = report.Field(QStringLiteral("RecipientName2") + QLatin1String(suffix));
        FormFixupField* street = report.Field(QStringLiteral("RecipientAddress1") + QLatin1String(suffix));
        if (!name2 || !street || !name2->Value().trimmed().isEmpty())
            continue;
        // The 1098-C's donor name joins both name lines in one field that may take both lines' room.
        if (*suffix == 'A' && report.Field(QStringLiteral("RecipientNameCombined")))
            continue;
        const QRect gap = name2->Rect();
        const int pitch = street->Rect().top() - gap.top();
        if (pitch <= 0)
            continue;
        // The lines under Name2 in its column, each within a line and a half of the one above (the
        // street, 13d, the city line, the country and the barcode), go up by one line; whatever
        // stands further down belongs to the next box.
        const auto inColumn = [&](const FormFixupField& f) { return std::abs(f.Rect().left() - gap.left()) <= 10; };
        std::vector<FormFixupField*> below;
        int reach = gap.top();
        for (bool grew = true; grew;) {
            grew = false;
            for (int i = 0; i < report.FieldCount(); ++i) {
                FormFixupField* f = report.Field(i);
                if (!f || f == name2 || !inColumn(*f) || f->Rect().top() <= gap.top()
                    || std::find(below.begin(), below.end(), f) != below.end())
                    continue;
                if (f->Rect().top() <= reach + pitch * 3 / 2) {
                    below.push_back(f);
                    reach = std::max(reach, f->Rect().top());
                    grew = true;
                }
            }
        }
        for (FormFixupField* f : below)
            f->SetTop(f->Rect().top() - pitch);
    }
}

QString PrintedFormFixups::FormatContactLine(const QString& sContact)
{
    QString c = sContact;
    QString item;
    QString ext;
    const qsizetype comma = c.indexOf(u',');
    if (comma >= 0) {
        const qsizetype next = c.indexOf(u',', comma + 1);
        item = c.mid(comma + 1, next < 0 ? -1 : next - comma - 1).trimmed();
        if (!item.isEmpty())
            c.remove(item);
        c.remove(u',');
        c = c.trimmed();
    }
    const qsizetype x = c.indexOf(u'x');
    if (x >= 0) {
        const qsizetype next = c.indexOf(u'x', x + 1);
        ext = c.mid(x + 1, next < 0 ? -1 : next - x - 1).trimmed();
        c = c.left(x);
    }
    QString p = c.trimmed();
    if (p.size() == 10)
        p = u'(' + p.left(3) + QStringLiteral(") ") + p.mid(3, 3) + u'-' + p.mid(6, 4);
    else if (p.size() == 11 && p.startsWith(u'1'))
        p = p.left(1) + QStringLiteral(" (") + p.mid(1, 3) + QStringLiteral(") ") + p.mid(4, 3) + u'-' + p.mid(7, 4);
    if (!ext.trimmed().isEmpty())
        p += QStringLiteral(" Ext: ") + ext;
    if (!item.trimmed().isEmpty())
        p = p.trimmed().isEmpty() ? item : p + QStringLiteral(", ") + item;
    return p;
}

void PrintedFormFixups::FixCContactInfo(FormFixupReport& report)
{
    FormFixupField& f = need(report, QStringLiteral("CompanyContactInfo"));
    const QString c = f.Value();
    if (c.trimmed().isEmpty())
        return;
    f.SetValue(FormatContactLine(c));
}

QString PrintedFormFixups::PrintedTaxID(const QString& sTaxID, const QString& sTinType, bool bMask)
{
    // A TIN stored with its dashes or blanks ("40-0000011") is dashed from its nine digits, never
    // dashed again where it stands.
    const QString digits = FiledPayees::Digits(sTaxID);
    QString t = digits.size() == 9 ? digits : sTaxID;
    if (bMask)
        t = QStringLiteral("XXXXX") + t.right(4);
    const QString type = sTinType.trimmed();
    if (type.isEmpty())
        return t;
    bool ok = false;
    const double n = type.toDouble(&ok);
    if (!ok)
        throw FormFixupError("the TIN type is not a number");
    if (n == 1)
        return t.left(2) + u'-' + t.right(7);
    if (n == 2)
        return t.left(3) + u'-' + t.mid(3, 2) + u'-' + t.right(4);
    return t;
}

void PrintedFormFixups::AdjustRecipInfo(FormFixupReport& report)
{
    const QString name = report.ReportName();
    const bool caseW = name.right(10) == u"W2G_CopyBC";
    const bool caseR = name.right(13) == u"1099R_CopyBC2";
    const bool caseC = name.right(22) == u"1099R_CopyC2andAddress";
    const bool caseK = name.contains(u"_1098C_");
    const bool secondBlock = caseW || caseR || caseC;

    FormFixupField& tinField = need(report, QStringLiteral("RecipientTaxID"));
    const QString t = tinField.Value();
    const bool tinBlank = t.trimmed().isEmpty();
    const bool mask = twk_.GetDefaultObj(QStringLiteral("MaskTaxID")).DValue == u"Y";
    const FieldCipher* cipher = twk_.RecipientCipher();
    const auto clear = [cipher](const QString& v) {
        if (!cipher || v.isEmpty())
            return v;
        std::optional<QString> plain = cipher->Decrypt(v);
        if (!plain)
            throw FormFixupError("a recipient field does not decipher");
        return *plain;
    };

    // Every field is looked up before anything is written, so a definition that lacks one
    // leaves the record as bound.
    struct Slot
    {
        FormFixupField* field;
        QString bound;
        QString value;
    };
    const auto slot = [&](const char* fieldName) {
        FormFixupField& f = need(report, QLatin1String(fieldName));
        const QString bound = f.Value();
        return Slot {&f, bound, clear(bound)};
    };
    // Names and addresses are deciphered whether or not the TIN is blank: a record without a TIN
    // still prints its recipient in clear.
    std::vector<Slot> texts;
    for (const char* n : {"RecipientAddress1", "RecipientName1", "RecipientName2", "RecipientName1A", "RecipientName2A",
             "RecipientAddress1A"})
        texts.push_back(slot(n));
    std::vector<Slot> tins;
    if (secondBlock) {
        for (const char* n : {"RecipientName1B", "RecipientName2B", "RecipientAddress1B"})
            texts.push_back(slot(n));
        FormFixupField& t1 = need(report, QStringLiteral("RecipientTaxID1"));
        tins.push_back({&t1, t1.Value(), {}});
        if (caseR) {
            FormFixupField& t2 = need(report, QStringLiteral("RecipientTaxID2"));
            tins.push_back({&t2, t2.Value(), {}});
        }
    }
    QString joined;
    if (caseK) {
        const QString name1 = texts[1].value;
        const QString name2 = texts[2].value;
        joined = name2.isEmpty() ? name1 : name1 + QStringLiteral(", ") + name2;
    }
    FormFixupField* combined = caseK ? &need(report, QStringLiteral("RecipientNameCombined")) : nullptr;

    if (!tinBlank) {
        // Each recipient block of the page is masked or whole by its own copy: the 1099-R page of
        // copies C and 2 shortens the number on the recipient's records copy only.
        const QString plain = clear(t);
        const QString type = need(report, QStringLiteral("TINCheck")).Value();
        const QString formId = name.section(u'_', 1, 1);
        const QStringList copies = PayeeCopies::CopiesOnPage(name);
        const auto printed = [&](int block) {
            return PrintedTaxID(plain, type, mask && PayeeCopies::MayMaskTaxID(formId, copies.value(block), type));
        };
        std::vector<QString> values {printed(0)};
        for (std::size_t i = 0; i < tins.size(); ++i)
            values.push_back(printed(int(i) + 1));
        tinField.SetValue(values[0]);
        for (std::size_t i = 0; i < tins.size(); ++i)
            if (!tins[i].bound.isEmpty())
                tins[i].field->SetValue(values[i + 1]);
    }
    for (Slot& s : texts)
        if (!s.bound.isEmpty())
            s.field->SetValue(s.value);
    if (combined)
        combined->SetValue(joined);
}

void PrintedFormFixups::FixCurrency(FormFixupReport& report)
{
    for (int i = 0; i < report.FieldCount(); ++i) {
        FormFixupField* f = report.Field(i);
        if (!f || f->Format() != kAmountFormat)
            continue;
        const QString v = f->Value();
        if (!v.isEmpty() && LeadingNumber(v) == 0)
            f->SetValue(QStringLiteral("0.00"));
    }
}
