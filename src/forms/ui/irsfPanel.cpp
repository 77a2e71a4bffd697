#include "forms/ui/irsfPanel.h"

#include "app/AppGlobals.h"
#include "app/Prompter.h"
#include "app/Twips.h"
#include "data/cBatch.h"
#include "data/cCompany.h"
#include "data/cTWK.h"
#include "forms/FormCatalogue.h"
#include "forms/ui/BoxTyping.h"
#include "validation/DecimalText.h"
#include "validation/FieldRule.h"
#include "validation/FormFieldRules.h"
#include "validation/cValidator.h"
#include "widgets/BrowsePalette.h"
#include "widgets/HelpTag.h"

#include <QCheckBox>
#include <QDebug>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <algorithm>

using namespace PanelTable;

namespace {

QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A stored year field shows as its four-digit year: the record keeps it as a date text (first of
// January of the year). A value that holds no year is shown as stored rather than lost.
QString yearShown(const QString& stored)
{
    static const QRegularExpression usDate(QStringLiteral("^\\s*\\d{1,2}/\\d{1,2}/(\\d{4})"));
    static const QRegularExpression isoDate(QStringLiteral("^\\s*(\\d{4})-\\d{1,2}-\\d{1,2}"));
    static const QRegularExpression bareYear(QStringLiteral("^\\s*(\\d{4})\\s*$"));
    for (const QRegularExpression* re : {&usDate, &isoDate, &bareYear}) {
        const auto m = re->match(stored);
        if (m.hasMatch())
            return m.captured(1);
    }
    return stored;
}

QString companyField(const cCompany& c, const QString& key)
{
    static const std::map<QString, QString cCompany::*> fields = {
        {QStringLiteral("Name1"), &cCompany::Name1},
        {QStringLiteral("Name2"), &cCompany::Name2},
        {QStringLiteral("Address1"), &cCompany::Address1},
        {QStringLiteral("Address2"), &cCompany::Address2},
        {QStringLiteral("City"), &cCompany::City},
        {QStringLiteral("State"), &cCompany::State},
        {QStringLiteral("ZipCode"), &cCompany::ZipCode},
        {QStringLiteral("TelephoneNumber"), &cCompany::TelephoneNumber},
        {QStringLiteral("TelephoneExtension"), &cCompany::TelephoneExtension},
        {QStringLiteral("TaxID"), &cCompany::TaxID},
        {QStringLiteral("EINType"), &cCompany::EINType},
        {QStringLiteral("ProvCode"), &cCompany::ProvCode},
        {QStringLiteral("CountryCode"), &cCompany::CountryCode},
    };
    const auto found = fields.find(key);
    return found == fields.end() ? QString() : c.*(found->second);
}

} // namespace

QString irsfPanel::TinShown(const QString& taxId, const QString& tinType)
{
    // A TIN may be stored with its dashes (a program document keeps it as written): it is dashed
    // once, by its type, so that a save counts the dashes of its type and not of both.
    const bool dashed = tinType == u"1" || tinType == u"2";
    const QString digits = dashed && taxId.contains(u'-') ? QString(taxId).remove(u'-') : taxId;
    if (tinType == u"1")
        return digits.left(2) + u'-' + digits.mid(2);
    if (tinType == u"2")
        return digits.left(3) + u'-' + digits.mid(3, 2) + u'-' + digits.mid(5);
    return taxId;
}

void irsfPanel::SetFormYear(const QString& sYear)
{
    lblFormYear->setText(sYear);
}

void irsfPanel::SetState(bool bState)
{
    for (const auto& [i, w] : txtFormInfo)
        w->setEnabled(bState);
    for (const auto& [i, w] : txtRecipInfo)
        w->setEnabled(bState);
    for (const auto& [i, w] : cbRecipInfo)
        w->setEnabled(bState);
    for (const auto& [i, w] : cbFormInfo)
        w->setEnabled(bState);
    for (const OneOfGroup& g : groups)
        for (const auto& [i, w] : g.boxes)
            w->setEnabled(bState);
    for (const YesNoPair& p : pairs)
        for (const auto& [i, w] : p.options)
            w->setEnabled(bState);
    if (lblNQICC)
        lblNQICC->setEnabled(bState);
}

void irsfPanel::SetRecipState(bool bState)
{
    for (const auto& [i, w] : txtRecipInfo)
        w->setEnabled(bState);
    for (const auto& [i, w] : cbRecipInfo)
        w->setEnabled(bState);
}

void irsfPanel::SetCompanyData()
{
    const cCompany& company = cTWK::Instance().CurrentCompany;
    if (company.CompanyID.isEmpty())
        return;
    SetCompanyDataByObj(company);
}

void irsfPanel::SetCompanyDataByObj(const cCompany& cThisCompany)
{
    // Each as stored: no dashes in the TIN, nothing added to the telephone number.
    for (const auto& [i, label] : lblCompInfo)
        label->setText(companyField(cThisCompany, DataField::of(label)));
}

void irsfPanel::ClearCompanyData()
{
    ClearLabels(lblCompInfo);
}

void irsfPanel::ClearRecipInfo()
{
    ClearTextBoxes(txtRecipInfo);
    ClearCheckBoxes(cbRecipInfo);
    if (spec_.has(kGroupsClearWithRecip))
        uncheckGroups();
}

void irsfPanel::ClearFormInfo()
{
    ClearTextBoxes(txtFormInfo);
    ClearCheckBoxes(cbFormInfo);
    if (!spec_.has(kGroupsClearWithRecip) && !spec_.has(kGroupsKeptOnClear))
        uncheckGroups();
    if (lblNQICC)
        lblNQICC->clear();
}

void irsfPanel::ResetForNew()
{
    ClearFormInfo();
    ClearRecipInfo();
    uncheckGroups();
    for (const YesNoPair& p : pairs)
        SetYesNoOption(p.options, QStringLiteral("N"));
}

void irsfPanel::uncheckGroups()
{
    for (OneOfGroup& g : groups)
        ClearCheckBoxes(g.boxes);
}

irsfPanel::OneOfGroup* irsfPanel::groupOf(const QString& upperKey)
{
    for (OneOfGroup& g : groups)
        if (g.key.toUpper() == upperKey)
            return &g;
    return nullptr;
}

const irsfPanel::YesNoPair* irsfPanel::pairOf(const QString& upperKey) const
{
    for (const YesNoPair& p : pairs)
        if (p.key.toUpper() == upperKey)
            return &p;
    return nullptr;
}

QString irsfPanel::GetVal(const QString& sType, const QString& sVal) const
{
    const QStringView kind = QStringView(sType).trimmed();
    const auto is = [&kind](QStringView name) { return kind.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(u"RECIPINFO")) {
        const QLineEdit* box = boxOf(recipBoxes_, sVal);
        return box ? box->text() : QString();
    }
    if (is(u"CBRECIPINFO"))
        return CheckYN(boxOf(recipChecks_, sVal));
    if (is(u"FORMINFO")) {
        const QLineEdit* box = boxOf(formBoxes_, sVal);
        return box ? box->text() : QString();
    }
    if (is(u"CBFORMINFO"))
        return CheckYN(boxOf(formChecks_, sVal));
    if (is(u"MCBFORMINFO")) {
        const QString key = sVal.trimmed().toUpper();
        for (const OneOfGroup& g : groups)
            if (g.key.toUpper() == key)
                return GetCheckedField(g.boxes);
        return QString();
    }
    if (is(u"OBVAL")) {
        const YesNoPair* p = pairOf(sVal.trimmed().toUpper());
        return p ? GetYesNoOption(p->options) : QString();
    }
    return QString();
}

bool irsfPanel::HasBox(const QString& sType, const QString& sVal) const
{
    const QString kind = sType.trimmed().toUpper();
    if (kind == u"RECIPINFO")
        return boxOf(recipBoxes_, sVal) != nullptr;
    if (kind == u"CBRECIPINFO")
        return boxOf(recipChecks_, sVal) != nullptr;
    if (kind == u"FORMINFO")
        return boxOf(formBoxes_, sVal) != nullptr;
    if (kind == u"CBFORMINFO")
        return boxOf(formChecks_, sVal) != nullptr && !retiredChecks_.contains(sVal.trimmed());
    if (kind == u"MCBFORMINFO")
        return const_cast<irsfPanel*>(this)->groupOf(sVal.trimmed().toUpper()) != nullptr;
    if (kind == u"OBVAL")
        return pairOf(sVal.trimmed().toUpper()) != nullptr;
    return false;
}

void irsfPanel::SetRecipObj(const cBatch& batch)
{
    const cRecipient* r = batch.Recipient.get();
    if (!r || !r->IRSForm || r->IRSForm->Form().formId != spec_.formId) {
        qWarning().noquote() << objectName() << "was given a recipient of another form"
                             << (r ? r->FormID : QStringLiteral("(none)")) << "and shows nothing of it";
        return;
    }
    // Each box starts again with no undo history (SetTextAfresh), so that Ctrl+Z never brings back
    // another recipient's value; one that shows its value already without history is left alone.
    const auto put = [](const QHash<QString, QLineEdit*>& boxes, const QString& key, const QString& value) {
        if (QLineEdit* box = boxOf(boxes, key))
            SetTextAfresh(box, value);
    };
    put(recipBoxes_, QStringLiteral("TaxID"), TinShown(r->TaxID, r->TINType));
    put(recipBoxes_, QStringLiteral("AccountNum"), r->AccountNum);
    // "Foreign Address?" first: the layout it switches to must not blank the stored State and ZIP.
    SetCheckYN(boxOf(recipChecks_, QStringLiteral("ForeignCountry")), r->ForeignCountry);
    put(recipBoxes_, QStringLiteral("Name1"), r->Name1);
    put(recipBoxes_, QStringLiteral("Name2"), r->Name2);
    put(recipBoxes_, QStringLiteral("Address1"), r->Address1);
    put(recipBoxes_, QStringLiteral("City"), r->City);
    put(recipBoxes_, QStringLiteral("State"), r->State);
    put(recipBoxes_, QStringLiteral("ZipCode"), r->ZipCode);

    const cIRSForm& form = *r->IRSForm;
    const auto show = [&](const PanelBox& b) {
        if (!b.isInput() || b.has(kRetired))
            return;
        const QString key = text(b.key);
        const QString value = form.Field(key).value_or(QString());
        switch (b.kind) {
        case BoxKind::Year:
            put(formBoxes_, key, yearShown(value));
            break;
        case BoxKind::Indicator:
            SetCheckYN(boxOf(formChecks_, key), value);
            break;
        case BoxKind::GroupMember:
            if (OneOfGroup* g = groupOf(key.toUpper()); g && DataField::of(g->boxes.at(0)) == text(b.code))
                SetCheckedField(g->boxes, value); // once per group, at its first box
            break;
        case BoxKind::YesNo:
            if (const YesNoPair* p = pairOf(key.toUpper()))
                SetYesNoOption(p->options, value);
            break;
        default:
            put(formBoxes_, key, value);
            break;
        }
    };
    if (spec_.showOrder.empty()) {
        for (const PanelBox& b : spec_.boxes)
            show(b);
    } else {
        for (std::string_view key : spec_.showOrder)
            for (const PanelBox& b : spec_.boxes)
                if (b.isInput() && b.key == key)
                    show(b);
    }
    for (const PanelBox& b : spec_.boxes)
        if (b.kind == BoxKind::Mirror && lblNQICC)
            lblNQICC->setText(form.Field(text(b.key)).value_or(QString()));
}

QString irsfPanel::PrintLengths() const
{
    QString out;
    for (const auto& [i, box] : txtFormInfo) {
        const PanelBox* b = spec_.textBox(DataField::of(box).toStdString());
        out += DataField::of(box) + u' ' + QString::number(b ? b->maxLength : 0) + u'\n';
    }
    return out;
}

void irsfPanel::SetBgColor()
{
    for (const ControlArray<QLineEdit>* array : {&txtRecipInfo, &txtFormInfo}) {
        for (const auto& [i, box] : *array) {
            QPalette pal = box->palette();
            pal.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
            // A stored value stays readable while the panel is browsed (disabled): dark grey on the
            // light grey box keeps well above 4.5:1 contrast.
            pal.setColor(QPalette::Disabled, QPalette::Text, kBrowseText);
            box->setPalette(pal);
        }
    }
}

std::optional<int> irsfPanel::ScrolledTop(int scaleHeight, int recipPrefHeight, int boxTop)
{
    if (scaleHeight >= recipPrefHeight)
        return std::nullopt;
    return 2000 - boxTop;
}

// ---- handlers

void irsfPanel::onForeignToggled(bool checked)
{
    QLineEdit* city = nullptr;
    for (const auto& [i, box] : txtRecipInfo)
        if (DataField::of(box) == u"City")
            city = box;
    if (cityCaption_ && !spec_.has(kNoCityKey))
        cityCaption_->setText(text(checked ? kCityCaptionForeign : kCityCaptionDomestic));
    if (city) {
        city->resize(
            Twips::toPixels(checked ? layout_.foreignCityWidth : kDomesticCityWidth), Twips::toPixels(kCityHeight));
        // The foreign layout has no ZIP code box: the City box's help says where the postal code goes,
        // and so does the strip at once when the user ticks the box.
        const QString help = checked ? ForeignCityHelp() : DomesticCityHelp();
        HelpTag::set(city, help);
        if (checked && cbRecipInfo.at(0)->hasFocus())
            emit helpText(help);
    }
    for (const auto& [i, box] : txtRecipInfo) {
        const QString key = DataField::of(box);
        if (key != u"State" && key != u"ZipCode")
            continue;
        if (checked)
            SetTextAfresh(box, QString()); // also as a foreign recipient is shown: no undo to the last one's
        box->setVisible(!checked);
    }
}

QString irsfPanel::DomesticCityHelp()
{
    for (const RecipientBox& r : kRecipientBoxes)
        if (r.key == "City")
            return text(r.help);
    return QString();
}

QString irsfPanel::ForeignCityHelp() const
{
    // Forms that keep a province and a country box on the city line (1042-S) take those apart.
    for (const PanelBox& b : spec_.boxes)
        if (b.has(kCityLine) && !b.has(kHidden) && !b.has(kRetired))
            return QStringLiteral("Foreign address: enter the city or town and the postal code here. The province "
                                  "code and the country code go in the two boxes to the right of this one.");
    return QStringLiteral("Foreign address: enter the city or town, the province or state, the postal code and the "
                          "country here, on this one line.");
}

void irsfPanel::onGroupToggled(OneOfGroup& group, QCheckBox* box, bool checked)
{
    // Checking a box unchecks the others; unchecking leaves the group empty. The guard keeps the
    // changes made here from acting again.
    if (group.guard || !checked)
        return;
    group.guard = true;
    for (const auto& [i, other] : group.boxes)
        if (other != box)
            other->setChecked(false);
    group.guard = false;
}

void irsfPanel::onExclusiveIndicatorToggled(QCheckBox* box, bool checked)
{
    if (exclusiveGuard_ || !checked)
        return;
    exclusiveGuard_ = true;
    for (const auto& [i, other] : cbFormInfo)
        if (other != box)
            other->setChecked(false);
    exclusiveGuard_ = false;
}

void irsfPanel::leaveRecipientBox(QLineEdit* box)
{
    QString s = box->text();
    cValidator::oValidator().ValidateKeypress(formCode_, DataField::of(box), 0, true, s);
    if (s != box->text())
        box->setText(s);
}

void irsfPanel::leaveFormBox(QLineEdit* box)
{
    const QString key = DataField::of(box);
    const QString typed = box->text();
    if (!typed.isEmpty()) {
        QString formatted = cValidator::oValidator().FormatField(formCode_, key, typed);
        const FieldSection* section = FormFieldRules::Section(formCode_.toUpper());
        const FieldHandling handling = section ? section->RuleFor(key).handling : FieldHandling::DatabaseText;
        if (handling == FieldHandling::Date && formatted.isEmpty() && !typed.trimmed().isEmpty()) {
            // A date the box cannot read stays as typed, to be mended; the save refuses it.
            Prompter::current().warning(QString(),
                QStringLiteral("\"%1\" is not a date this box can take. Please "
                               "type the date as MM/DD/YYYY, for example 03/15/2012.")
                    .arg(typed));
            return;
        }
        const FormEntry* form = FormCatalogue::find(QStringView(formCode_));
        const FormField* field = form ? form->field(key.toStdString()) : nullptr;
        if (handling == FieldHandling::TaxRate && !FieldRule::KeepsTaxRate(typed)) {
            // Formatted, the rate would be another one ("4.125" is 41.25%): it stays as typed, to
            // be mended; the save refuses it.
            const QString caption
                = field && !field->importLabel.empty() ? FormCatalogue::toQString(field->importLabel) : key;
            Prompter::current().warning(QString(),
                QStringLiteral("\"%1\" is not a tax rate %2 can take. Please type %3.")
                    .arg(typed, caption, QLatin1String(kTaxRateShape)));
            return;
        }
        // An amount the format would read another amount out of ("1.234.56" would be 1.23), or a
        // count with a second point ("2.000.000"), stays as typed, to be mended; the save refuses it.
        if (BoxTyping::KeepsUnread(handling, typed))
            return;
        // A box that takes no amount below 0 drops the minus of one loaded into it (an import
        // kept it): the amount keeps its sign, and the save names it rather than file it as positive.
        if (field && field->amount && DecimalText::Read(typed).isNegative() && !formatted.isEmpty()
            && !DecimalText::Read(formatted).isNegative())
            formatted.prepend(u'-');
        if (formatted != typed)
            box->setText(formatted);
    }
    // The mirror follows its box also when the box was emptied.
    for (const PanelBox& b : spec_.boxes)
        if (b.kind == BoxKind::Mirror && lblNQICC && text(b.key) == key)
            lblNQICC->setText(box->text());
}

std::optional<int> irsfPanel::recipIndexOf(const QWidget* w) const
{
    for (const auto& [i, box] : txtRecipInfo)
        if (box == w)
            return i;
    return std::nullopt;
}

bool irsfPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of every box comes through here (an edit's start and end enable each box): only
    // the three below are looked at.
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut && type != QEvent::KeyRelease)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return false;
    const std::optional<int> recipIndex = recipIndexOf(w);
    auto* lineEdit = qobject_cast<QLineEdit*>(w);
    switch (type) {
    case QEvent::FocusIn:
        // Every input shows its own help, an empty one too: the strip never keeps the text of a
        // box left behind, perhaps on another form.
        emit helpText(HelpTag::of(w));
        if (scrollBoxes_.contains(w))
            emit scrollBoxFocused(topTwips_.count(w) ? topTwips_.at(w) : Twips::fromPixels(w->y()));
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (!lineEdit || lineEdit == lblNQICC || reason == Qt::ActiveWindowFocusReason
            || reason == Qt::PopupFocusReason)
            break;
        if (recipIndex)
            leaveRecipientBox(lineEdit);
        else
            leaveFormBox(lineEdit);
        break;
    }
    case QEvent::KeyRelease:
        // Auto-fill only while a new recipient is typed.
        if (recipIndex && iEditMode == EditModeNew)
            AutoFillRecipField(*recipIndex, static_cast<QKeyEvent*>(event)->key(), txtRecipInfo, cbRecipInfo, fill_);
        break;
    default:
        break;
    }
    return false;
}

bool irsfPanel::focusNextPrevChild(bool next)
{
    return stepFocus(next) || QWidget::focusNextPrevChild(next);
}

bool irsfPanel::stepFocus(bool next)
{
    QWidget* top = window();
    const auto usable = [top](QWidget* w) { return w && w->isVisibleTo(top) && w->isEnabled(); };
    QWidget* current = top->focusWidget();
    // An option button of a Yes/No pair stands in the order at its pair's "Yes".
    for (const YesNoPair& p : pairs)
        if (current == p.options.at(0))
            current = p.options.at(1);
    const QList<QWidget*> ring = tabOrder_ + exits_;
    const qsizetype at = ring.indexOf(current);
    // A browsed panel is no ring: the focus on a button beside it moves on through the screen.
    if (at < 0 || !current || std::none_of(tabOrder_.cbegin(), tabOrder_.cend(), usable))
        return false;
    const qsizetype n = ring.size();
    for (qsizetype step = 1; step <= n; ++step) {
        QWidget* w = ring.at(((at + (next ? step : -step)) % n + n) % n);
        if (!usable(w))
            continue;
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return true;
}
