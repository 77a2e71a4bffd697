#include "import/ImportRecipientBuilder.h"

#include "app/AsciiSpelling.h"
#include "app/Clock.h"
#include "app/UsDate.h"
#include "data/NewRecipient.h"
#include "data/RecipientKey.h"
#include "data/cRecipientBarcode.h"
#include "data/cTWK.h"
#include "forms/FormCatalogue.h"
#include "validation/DecimalText.h"
#include "validation/FiledRecipients.h"
#include "validation/FormFieldRules.h"
#include "validation/RecordSections.h"
#include "validation/cValidator.h"

#include <QRegularExpression>
#include <utility>

namespace {

const QString kColumnMissing = QStringLiteral("The row has %1 fields; the mapped column %2 is not in it.");

// A NUL in a cell as a message shows it.
const QString kNulShown = QStringLiteral("<NUL>");

// Characters as a message names them: one that shows nothing (U+FEFF, a zero-width space) by its
// code.
QString Named(const QString& characters)
{
    QString named;
    for (const char32_t c : characters.toUcs4())
        named += QChar::category(c) == QChar::Other_Format || !QChar::isPrint(c)
            ? QStringLiteral("U+%1").arg(quint32(c), 4, 16, QLatin1Char('0')).toUpper()
            : QString::fromUcs4(&c, 1);
    return named;
}

// The cell of a mapped column; nullopt (with *error) when the row ends before it.
std::optional<QString> Cell(const QStringList& row, int column, bool padsRows, QString* error)
{
    if (column < row.size())
        return row.at(column);
    if (padsRows)
        return QString();
    if (error)
        *error = kColumnMissing.arg(row.size()).arg(column + 1);
    return std::nullopt;
}

} // namespace

ImportRecipientBuilder::ImportRecipientBuilder(QString companyID, QString formID, QString batchFormID, QString userID)
    : base_(NewRecipient::BaseBatch(companyID, formID, userID, Clock::stamp(), batchFormID))
{ }

cBatch ImportRecipientBuilder::NewBatch(int seq) const
{
    cBatch batch = base_;
    NewRecipient::Start(batch, seq);
    return batch;
}

QString* ImportRecipientBuilder::RecipientField(cRecipient& r, const QString& key)
{
    QString cRecipient::*member = FiledRecipients::RecipientMember(key);
    return member ? &(r.*member) : nullptr;
}

bool ImportRecipientBuilder::Fill(cBatch& batch, const QList<ImportFieldMap::Pair>& pairs, const QStringList& row,
    bool padsRows, QString* error) const
{
    cRecipient& r = *batch.Recipient;
    for (const ImportFieldMap::Pair& p : pairs) {
        if (p.group != FieldGroup::Recipient)
            continue;
        QString* field = RecipientField(r, p.key);
        if (!field)
            continue;
        const std::optional<QString> value = Cell(row, p.column, padsRows, error);
        if (!value)
            return false;
        *field = *value;
    }
    // The kind of TIN is read from the TaxID as the file writes it, before formatting.
    r.TINType = r.GetTINType();

    if (!SetFormInfo(batch, base_.FormID, pairs, row, padsRows, error))
        return false;

    cMiscInfo& misc = r.MiscInfo;
    misc = cMiscInfo();
    RecipientKey::Of(r).KeyTo(misc);
    for (const ImportFieldMap::Pair& p : pairs) {
        if (p.group != FieldGroup::Misc)
            continue;
        QString* field = misc.Field(p.key);
        if (!field)
            continue;
        const std::optional<QString> value = Cell(row, p.column, padsRows, error);
        if (!value)
            return false;
        *field = *value;
    }
    CopyStamps(misc, batch);
    return true;
}

bool ImportRecipientBuilder::IsTinCell(const QString& cell)
{
    qsizetype digits = 0;
    for (const QChar c : cell) {
        if (c == u'-' || c.isSpace())
            continue;
        if (c < u'0' || c > u'9')
            return false;
        ++digits;
    }
    return digits == 0 || digits == 9;
}

bool ImportRecipientBuilder::IsPlainAmount(const QString& cell)
{
    return DecimalText::IsPlainAmount(cell);
}

namespace {

// What a plain number of each kind looks like (a share count, a quantity or a percentage is read by
// the one reading of a number the boxes, the save and the validation hold it to, a year by the one
// reading of a year), and what the result says of a cell that is none.
struct NumberShape
{
    ImportRecipientBuilder::NumberKind kind;
    const char* pattern;
    const char* notPlain;
};
constexpr NumberShape kNumberShapes[] = {
    {ImportRecipientBuilder::NumberKind::Decimal, nullptr, "\"%1\" is not a plain number"},
    {ImportRecipientBuilder::NumberKind::Whole, "^(?:[0-9]{1,3}(?:,[0-9]{3})+|[0-9]+)$",
        "\"%1\" is not a plain whole number"},
    {ImportRecipientBuilder::NumberKind::Months, "^[0-9]{1,2}$", "\"%1\" is not a plain number of months"},
    // The shapes the tax rate's format reads into hundredths of a percent: "100" would be 1.00%.
    {ImportRecipientBuilder::NumberKind::TaxRate, "^(?:[0-9]{1,2}(?:\\.[0-9]{1,2})?|\\.[0-9]{1,2})$",
        "\"%1\" is not a plain percentage"},
    {ImportRecipientBuilder::NumberKind::Year, nullptr, "\"%1\" is not a year (YYYY)"},
};

const NumberShape* ShapeOf(ImportRecipientBuilder::NumberKind kind)
{
    for (const NumberShape& shape : kNumberShapes)
        if (shape.kind == kind)
            return &shape;
    return nullptr;
}

} // namespace

bool ImportRecipientBuilder::IsPlainNumber(const QString& cell, NumberKind kind)
{
    const NumberShape* shape = ShapeOf(kind);
    if (!shape)
        return true;
    if (kind == NumberKind::Decimal)
        return DecimalText::IsPlainNumber(cell);
    if (!shape->pattern)
        return cell.trimmed().isEmpty() || UsDate::ReadYear(cell.trimmed()).has_value();
    static const QHash<NumberKind, QRegularExpression> patterns = [] {
        QHash<NumberKind, QRegularExpression> compiled;
        for (const NumberShape& s : kNumberShapes)
            if (s.pattern)
                compiled.insert(s.kind, QRegularExpression(QLatin1String(s.pattern)));
        return compiled;
    }();
    return DecimalText::IsPlain(cell, patterns.value(kind));
}

QString ImportRecipientBuilder::NotPlainText(NumberKind kind)
{
    const NumberShape* shape = ShapeOf(kind);
    return shape ? QString::fromLatin1(shape->notPlain) : QString();
}

ImportRecipientBuilder::NumberKind ImportRecipientBuilder::NumberKindOf(
    const QString& formID, const QString& key, FieldHandling handling)
{
    switch (handling) {
    case FieldHandling::Decimal:
    case FieldHandling::WholeCount:
    case FieldHandling::WholePercent:
        return NumberKind::Decimal;
    case FieldHandling::TaxRate:
        return NumberKind::TaxRate;
    case FieldHandling::Year:
        return NumberKind::Year;
    default:
        break;
    }
    // Two boxes hold a whole number as text: the text handling drops a point and a sign as it
    // cleans, so "3.0" months would be stored 30 and "-100" transactions 100.
    if (formID == u"1099H" && key == u"NoMonthsElig")
        return NumberKind::Months;
    if (formID == u"1099K" && key == u"NumPurchTrans")
        return NumberKind::Whole;
    return NumberKind::None;
}

QString ImportRecipientBuilder::ColumnName(int column, bool sheet)
{
    if (!sheet)
        return QStringLiteral("field %1").arg(column + 1);
    QString letters;
    for (int k = column + 1; k > 0; k = (k - 1) / 26)
        letters.prepend(QChar(u'A' + (k - 1) % 26));
    return QStringLiteral("column ") + letters;
}

namespace {

// The handlings that read a date out of the value and store what they read, or nothing.
bool ReadsDate(FieldHandling handling)
{
    return handling == FieldHandling::Date || handling == FieldHandling::Year || handling == FieldHandling::DateTime;
}

// The handlings of a free text, where a character the cleaning cannot spell is left out and the
// rest still says what was meant. In any other box (a number, a date, a code, a mark) the value
// without that character would be another value.
bool IsText(FieldHandling handling)
{
    return handling == FieldHandling::Text || handling == FieldHandling::DatabaseText
        || handling == FieldHandling::StateCode;
}

// A check box cell read by what a person typed into it: "Y" for Y, Yes, True, 1 or X, "N" for N,
// No, False or 0 (any case; a workbook's TRUE and FALSE come as those words); nullopt for
// anything else. The formatting alone would tick the box for every text but "N", "No" included.
std::optional<QString> CheckBoxValue(const QString& cell)
{
    const QString said = cell.trimmed().toUpper();
    for (const char* yes : {"Y", "YES", "TRUE", "1", "X"})
        if (said == QLatin1String(yes))
            return QStringLiteral("Y");
    for (const char* no : {"N", "NO", "FALSE", "0"})
        if (said == QLatin1String(no))
            return QStringLiteral("N");
    return std::nullopt;
}

} // namespace

ImportRecipientBuilder::Reading ImportRecipientBuilder::Read(
    const QList<ImportFieldMap::Pair>& pairs, const QStringList& row, bool sheet) const
{
    const FormEntry* form = FormCatalogue::find(QStringView(base_.FormID));
    const FieldSection* section = FormFieldRules::Section(base_.FormID);
    const cValidator& validator = cValidator::oValidator();
    Reading reading;
    reading.cells = row;
    for (const ImportFieldMap::Pair& p : pairs) {
        if (p.column >= row.size())
            continue;
        const QString& cell = row.at(p.column);
        const QString spelt = AsciiSpelling::Transliterate(cell);
        reading.cells[p.column] = spelt;
        const bool recipient = p.group == FieldGroup::Recipient;
        const bool tin = recipient && p.key == u"TaxID";
        const bool account = recipient && p.key == u"AccountNum";
        const bool zip = recipient && p.key == u"ZipCode";
        const FormField* field = p.group == FieldGroup::Form && form ? form->field(p.key.toStdString()) : nullptr;
        const bool misc = p.group == FieldGroup::Misc;
        const bool amount = (field && field->amount) || (misc && p.key.startsWith(QStringLiteral("Amt")));
        FieldRule rule;
        if ((field || recipient) && section)
            rule = section->RuleFor(p.key);
        else if (misc)
            rule = RecordSections::AddlInfo().RuleFor(p.key);
        const FieldHandling handling = rule.handling;
        const bool date = ReadsDate(handling);
        const NumberKind kind = NumberKindOf(base_.FormID, p.key, handling);
        // A count the box keeps as text (the 1099-H months, the 1099-K purchases) is a number all
        // the same: a character left out of it would leave another count.
        const bool text = !tin && !account && !zip && !amount && kind == NumberKind::None && IsText(handling);
        // The recipient's foreign-country mark is a check box on every form's panel.
        const bool checkBox = handling == FieldHandling::Indicator || (recipient && p.key == u"ForeignCountry");
        // A date, or a code of a box that takes a few, that the box would not keep: formatting
        // would store it blank.
        const auto unkept = [&] {
            return !spelt.trimmed().isEmpty()
                && validator.FormatField(misc ? QStringLiteral("ADDLINFO") : base_.FormID, p.key, spelt).isEmpty();
        };
        // Named only for a cell that is refused or cut: most rows have none.
        const auto where
            = [&] { return ColumnName(p.column, sheet) + QStringLiteral(" (") + p.key + QStringLiteral("): "); };
        if (cell.contains(QChar(0))) {
            // An older workbook's text can hold one, which no field keeps.
            reading.refused << where()
                    + QStringLiteral("\"%1\" holds a NUL character").arg(QString(cell).replace(QChar(0), kNulShown));
            continue;
        }
        if (checkBox && !spelt.trimmed().isEmpty()) {
            if (const std::optional<QString> mark = CheckBoxValue(spelt))
                reading.cells[p.column] = *mark;
            else
                reading.refused << where() + QStringLiteral("\"%1\" is neither Yes nor No").arg(cell);
            continue;
        }
        const QString unspelt = AsciiSpelling::Unspelt(spelt);
        if (!unspelt.isEmpty()) {
            // A superscript, a fraction or a circled number is no digit ("2500²" is not 25002):
            // it is said apart from the characters that have no spelling at all.
            QString numberForms, others;
            for (qsizetype i = 0; i < unspelt.size(); ++i) {
                const qsizetype n = unspelt[i].isHighSurrogate() && i + 1 < unspelt.size() ? 2 : 1;
                const QStringView c = QStringView(unspelt).mid(i, n);
                (AsciiSpelling::IsNumberForm(c) ? numberForms : others) += c;
                i += n - 1;
            }
            const std::pair<QString, const char*> kinds[]
                = {{others, "which has no ASCII spelling"}, {numberForms, "which is not a plain digit"}};
            for (const auto& [chars, why] : kinds) {
                if (chars.isEmpty())
                    continue;
                const QString said
                    = QStringLiteral("\"%1\" holds \"%2\", %3").arg(cell, Named(chars), QLatin1String(why));
                if (text)
                    reading.leftOut << where() + said + QStringLiteral(" and was left out");
                else
                    reading.refused << where() + said;
            }
        } else if (tin && !IsTinCell(spelt)) {
            reading.refused << where() + QStringLiteral("the TIN \"%1\" is not nine digits").arg(cell);
        } else if (amount && !IsPlainAmount(spelt)) {
            reading.refused << where() + QStringLiteral("\"%1\" is not a plain amount").arg(cell);
        } else if (!IsPlainNumber(spelt, kind)) {
            reading.refused << where() + NotPlainText(kind).arg(cell);
        } else if (date && unkept()) {
            reading.refused << where()
                    + (handling == FieldHandling::Year ? QStringLiteral("\"%1\" is not a year (YYYY)")
                                                       : QStringLiteral("\"%1\" is not a date (MM/DD/YYYY)"))
                          .arg(cell);
        } else if (handling == FieldHandling::CodeList && unkept()) {
            QStringList codes;
            for (const char code : rule.codes)
                codes << QString(QLatin1Char(code));
            reading.refused << where()
                    + QStringLiteral("\"%1\" is not one of its codes (%2)").arg(cell, codes.join(QStringLiteral(", ")));
        }
    }
    return reading;
}

bool ImportRecipientBuilder::IsBlank(const cRecipient& r)
{
    return r.TaxID.trimmed().isEmpty() && HasNoNameOrAddress(r);
}

bool ImportRecipientBuilder::HasNoNameOrAddress(const cRecipient& r)
{
    for (const QString* f : {&r.Name1, &r.Name2, &r.Address1, &r.City, &r.State, &r.ZipCode})
        if (!f->trimmed().isEmpty())
            return false;
    return true;
}

namespace {

// The value of a mapped field in the batch's recipient; nullptr when the recipient has none.
const QString* MappedValue(cRecipient& r, const ImportFieldMap::Pair& p, QString& formValue)
{
    switch (p.group) {
    case FieldGroup::Recipient:
        return ImportRecipientBuilder::RecipientField(r, p.key);
    case FieldGroup::Form:
        if (!r.IRSForm)
            return nullptr;
        if (const std::optional<QString> value = r.IRSForm->Field(p.key)) {
            formValue = *value;
            return &formValue;
        }
        return nullptr;
    case FieldGroup::Misc:
        return r.MiscInfo.Field(p.key);
    }
    return nullptr;
}

} // namespace

bool ImportRecipientBuilder::Finish(
    cBatch& batch, const QList<ImportFieldMap::Pair>& pairs, bool sheet, QStringList* cut) const
{
    constexpr qsizetype kMaxPictures = 4096;
    cValidator::oValidator().FormatRecipientValues(batch);
    cRecipient& r = *batch.Recipient;
    QStringList formatted;
    if (cut)
        for (const ImportFieldMap::Pair& p : pairs) {
            QString formValue;
            const QString* value = MappedValue(r, p, formValue);
            formatted << (value ? value->trimmed() : QString());
        }
    cValidator::CutToWidths(batch);
    if (cut)
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            QString formValue;
            const QString* value = MappedValue(r, pairs.at(i), formValue);
            if (!value || value->size() >= formatted.at(i).size())
                continue;
            *cut << ColumnName(pairs.at(i).column, sheet) + QStringLiteral(" (") + pairs.at(i).key
                    + QStringLiteral("): cut to its %1 characters, kept \"%2\"").arg(value->size()).arg(*value);
        }
    const QString data = cRecipientBarcode::BarcodeData(r.ZipCode, r.Address1);
    const auto known = pictures_.constFind(data);
    if (known != pictures_.constEnd())
        return NewRecipient::SetBarcode(r, *known);
    if (!NewRecipient::SetBarcode(r))
        return false;
    if (pictures_.size() >= kMaxPictures)
        pictures_.clear();
    pictures_.insert(data, r.BarCode.Image.value_or(QByteArray()));
    return true;
}

bool SetFormInfo(cBatch& cNewInfo, const QString& sFormType, const QList<ImportFieldMap::Pair>& pairs,
    const QStringList& row, bool padsRows, QString* error)
{
    std::optional<cIRSForm> form = cIRSForm::Create(sFormType.toUpper());
    if (!form) {
        if (error)
            *error = QStringLiteral("%1 is not one of the program's forms.").arg(sFormType);
        return false;
    }
    for (const ImportFieldMap::Pair& p : pairs) {
        if (p.group != FieldGroup::Form)
            continue;
        const std::optional<QString> value = Cell(row, p.column, padsRows, error);
        if (!value)
            return false;
        // A key the form has no field of (a mapping made for another form) sets nothing.
        form->SetField(p.key, *value);
    }
    const int seq = cNewInfo.Recipient ? cNewInfo.Recipient->Seq : 0;
    RecipientKey {cNewInfo.CompanyID, cNewInfo.FormID, cNewInfo.BatchID, seq}.KeyTo(*form);
    form->WhoStamp = cTWK::Instance().CurrentUser.UserID;
    // Every row of one recipient carries the stamp of its batch.
    form->DateStamp = cNewInfo.DateStamp.isEmpty() ? Clock::stamp() : cNewInfo.DateStamp;
    if (cNewInfo.Recipient)
        cNewInfo.Recipient->IRSForm = std::move(form);
    return true;
}
