#include "forms/FormCatalogue.h"
#include "validation/FormFieldRules.h"
#include "validation/RecordSections.h"
#include "validation/cValidator.h"

#include <gtest/gtest.h>

namespace {

struct Box
{
    QString name;
    QString field;
    FieldHandling handling;
};

// Every named key of every form and record section, and one key each section does not name.
std::vector<Box> EveryBox()
{
    std::vector<Box> boxes;
    const auto addSection = [&](const QString& name, const FieldSection& section) {
        QStringList keys = section.Keys();
        keys << QStringLiteral("NotAKey");
        for (const QString& key : keys) {
            if (key == u"TaxID" && FormFieldRules::Section(name))
                continue; // a form's TaxID has its own filter
            boxes.push_back({name, key, section.RuleFor(key).handling});
        }
    };
    for (const FormEntry& entry : FormCatalogue::kForms) {
        const QString form = FormCatalogue::toQString(entry.formId);
        addSection(form, *FormFieldRules::Section(form));
    }
    addSection(QStringLiteral("AddlInfo"), RecordSections::AddlInfo());
    addSection(QStringLiteral("Registration"), RecordSections::Registration());
    addSection(QStringLiteral("Company"), RecordSections::Company());
    addSection(QStringLiteral("PrePay"), RecordSections::PrePay());
    addSection(QStringLiteral("TWKOrders"), RecordSections::TwkOrders());
    addSection(QStringLiteral("TWKCustomers"), RecordSections::TwkOrders());
    return boxes;
}

// Backspace and the rare keyboard codes (14, 15 and 127) survive every cleaning;
// only a code list and the batch state refuse what is not one of their values.
bool TakesAnyKeyboardKey(FieldHandling h)
{
    return h != FieldHandling::CodeList && h != FieldHandling::BatchState;
}

// Keystrokes of a date-and-time box are database text until the box is left.
bool TakesLineBreaks(FieldHandling h)
{
    return h == FieldHandling::DatabaseText || h == FieldHandling::DateTime;
}

} // namespace

TEST(Keypress, EditingKeysAreSwallowedByEveryHandling)
{
    const cValidator v;
    const std::vector<Box> boxes = EveryBox();
    ASSERT_GT(boxes.size(), 400u);
    for (const Box& box : boxes) {
        SCOPED_TRACE((box.name + u'.' + box.field).toStdString());
        for (int key : {3, 22, 24, 26, 9})
            EXPECT_EQ(v.ValidateKeypress(box.name, box.field, key), 0) << key;
        for (int key : {8, 14, 15, 127})
            EXPECT_EQ(v.ValidateKeypress(box.name, box.field, key), TakesAnyKeyboardKey(box.handling) ? key : 0) << key;
        // A letter or sign with an ASCII spelling is taken as that spelling: the en dash as "-",
        // "ÿ" (255) as "y".
        EXPECT_EQ(v.ValidateKeypress(box.name, box.field, 150), v.ValidateKeypress(box.name, box.field, '-'));
        EXPECT_EQ(v.ValidateKeypress(box.name, box.field, 255), v.ValidateKeypress(box.name, box.field, 'y'));
        EXPECT_EQ(v.ValidateKeypress(box.name, box.field, 13), TakesLineBreaks(box.handling) ? 13 : 0) << "enter";
    }
}

TEST(Keypress, KeysByHandling)
{
    const cValidator v;
    struct Case
    {
        const char* name;
        const char* field;
        char key;
        bool passes;
    } cases[] = {
        {"1099R", "GrossDistribution", '-', false},
        {"1099Q", "Earnings", '-', true},
        {"1099R", "GrossDistribution", '.', true},
        {"1099R", "GrossDistribution", 'a', false},
        {"1042S", "TaxRate", '-', true},
        {"1042S", "TaxRate", 'x', false},
        {"1042S", "GrossIncome", '-', true},
        {"1097BTC", "IssuerIsInd", '1', true},
        {"1097BTC", "IssuerIsInd", '3', false},
        {"1097BTC", "IssuerIsInd", 'Y', false},
        {"1097BTC", "Total", '-', false},
        {"1097BTC", "Code", 'C', true},
        {"1097BTC", "Code", '-', false},
        {"1097BTC", "BondType", '1', true},
        {"3921", "NumSharesTran", '.', true},
        {"1099CAP", "NumSharesExch", '.', true},
        {"5498", "RMDDate", '/', true},
        {"5498", "RMDDate", '.', false},
        {"1099MISC", "Name1", '&', true},
        {"1099MISC", "Name1", ',', false},
        {"1099MISC", "AccountNum", ',', true},
        {"1099MISC", "AccountNum", '\'', false},
        {"PrePay", "CardNumber", 'a', false},
        {"PrePay", "TTLPrice", '.', true},
        {"Registration", "EmailAddr", '@', true},
        {"Registration", "EmailAddr", '.', true},
        {"Registration", "City", '\'', false},
        {"TWKOrders", "IRSTransDate", ':', true},
        {"TWKOrders", "Notes", '>', false},
        {"TWKOrders", "TTLPrices", '$', false},
        {"1099B", "QuantitySold", '.', true},
        {"1099INT", "CUSIPNumber", 'P', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "." + c.field + " '" + c.key + "'");
        EXPECT_EQ(
            v.ValidateKeypress(QString::fromUtf8(c.name), QString::fromUtf8(c.field), c.key), c.passes ? c.key : 0);
    }
}

TEST(Keypress, MinusInMoneyPassesOnlyDuringAnImport)
{
    cValidator v;
    EXPECT_EQ(v.ValidateKeypress(QStringLiteral("1099MISC"), QStringLiteral("Rents"), '-'), 0);
    cValidator::ImportScope import(v);
    EXPECT_EQ(v.ValidateKeypress(QStringLiteral("1099MISC"), QStringLiteral("Rents"), '-'), '-');
}

TEST(Keypress, CodeLettersAreTakenInUpperCase)
{
    const cValidator v;
    EXPECT_EQ(v.ValidateKeypress(QStringLiteral("1097BTC"), QStringLiteral("Code"), 'a'), 'A');
}

TEST(Keypress, FormTaxIdIsOnlyChecked)
{
    const cValidator v;
    const QString form = QStringLiteral("1099misc");
    const QString taxId = QStringLiteral("TaxID");
    EXPECT_EQ(v.ValidateKeypress(form, taxId, '-'), '-');
    EXPECT_EQ(v.ValidateKeypress(form, taxId, '&'), '&');
    EXPECT_EQ(v.ValidateKeypress(form, taxId, 'a'), 0);
    EXPECT_EQ(v.ValidateKeypress(form, taxId, 8), 8);
    QString text = QStringLiteral("a12-34");
    EXPECT_EQ(v.ValidateKeypress(form, taxId, 0, true, text), '1');
    EXPECT_EQ(text, u"a12-34"); // never written back
    // On a record table TaxID is an ordinary field.
    EXPECT_EQ(v.ValidateKeypress(QStringLiteral("Company"), taxId, '-'), 0);
}

TEST(Keypress, NamesWithoutASectionPassEverything)
{
    const cValidator v;
    for (int key : {8, 22, 39, 150, 300})
        EXPECT_EQ(v.ValidateKeypress(QStringLiteral("TWKPMBatches"), QStringLiteral("TransDate"), key), key);
    QString text = QStringLiteral("it's");
    EXPECT_EQ(v.ValidateKeypress(QStringLiteral("nothing"), QStringLiteral("x"), 0, true, text), 0);
    EXPECT_EQ(text, u"it's");
}
