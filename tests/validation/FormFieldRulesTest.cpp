#include "validation/FormFieldRules.h"

#include "forms/cIRSForm.h"

#include <gtest/gtest.h>

TEST(FormFieldRules, EveryRuleNamesAFieldOfItsFormAndEveryFormHasASection)
{
    for (const FormFieldRules::Row& row : FormFieldRules::Rows()) {
        const auto record = cIRSForm::Create(FormCatalogue::toQString(row.formId));
        ASSERT_TRUE(record) << row.formId;
        EXPECT_TRUE(record->FieldKeys().contains(FormCatalogue::toQString(row.key))) << row.formId << "." << row.key;
    }
    for (const FormEntry& form : FormCatalogue::kForms)
        EXPECT_NE(FormFieldRules::Section(FormCatalogue::toQString(form.formId)), nullptr) << form.formId;
    EXPECT_EQ(FormFieldRules::Section(QStringLiteral("1099-MISC")), nullptr);
}

TEST(FormFieldRules, EveryAmountOfTheCatalogueIsMoney)
{
    // An amount field left as text would lose its decimal point when a box is left.
    for (const FormEntry& form : FormCatalogue::kForms) {
        const FieldSection& section = *FormFieldRules::Section(FormCatalogue::toQString(form.formId));
        for (const FormField& field : form.fields) {
            if (!field.amount)
                continue;
            const FieldHandling h = section.RuleFor(FormCatalogue::toQString(field.key)).handling;
            EXPECT_TRUE(IsMoney(h)) << form.formId << "." << field.key;
        }
    }
}

TEST(FormFieldRules, MarksOfTheFormsAreIndicatorsOrCodeLists)
{
    // 5498 RMDInd is a mark the form keeps as typed.
    for (const FormEntry& form : FormCatalogue::kForms) {
        const FieldSection& section = *FormFieldRules::Section(FormCatalogue::toQString(form.formId));
        for (const FormField& field : form.fields) {
            if (!field.key.ends_with("Ind") || (form.formId == "5498" && field.key == "RMDInd"))
                continue;
            const FieldHandling h = section.RuleFor(FormCatalogue::toQString(field.key)).handling;
            EXPECT_TRUE(h == FieldHandling::Indicator || h == FieldHandling::CodeList)
                << form.formId << "." << field.key;
        }
    }
}
