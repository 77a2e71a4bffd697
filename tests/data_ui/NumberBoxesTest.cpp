// The boxes of Companies/Filers and Misc Info that hold a number, pasted into and typed through
// their own key and paste paths.
#include "CompaniesFixture.h"
#include "data/ui/frmSysRecipientsAddlInfo.h"
#include "support/FilerSteps.h"

#include <QApplication>
#include <QClipboard>

namespace {

using NumberBoxes = CompaniesTest;

// Ctrl+V over the whole text of the box.
void Paste(QLineEdit* box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// A paste is cleaned as the box cleans before its length is held against it, and taken whole as
// the number it says, or refused whole with a word; an amount left with a second point stays as
// typed and is named.
TEST_P(NumberBoxes, APasteIsTheNumberItSaysOrNothing)
{
    enum Where
    {
        Company,
        MiscInfo
    };
    enum How
    {
        Pasted,
        TypedAndLeft
    };
    const struct
    {
        Where where;
        const char* key;
        How how;
        const char* text;
        const char* shown;
        const char* said = nullptr; // the start of the word, when there is one
    } cases[] = {
        {Company, "TaxID", Pasted, "12-3456789", "123456789"},
        {Company, "TaxID", Pasted, "12-34567890", "",
            "\"12-34567890\" was not pasted: this box takes it as 1234567890, 10 characters, and has room for 9."},
        {Company, "TelephoneNumber", Pasted, "978-555-0100", "9785550100"},
        {Company, "TelephoneNumber", Pasted, "(978) 555-0100 x12", "",
            "\"(978) 555-0100 x12\" was not pasted: this box takes it as 978555010012, 12 characters, and has room "
            "for 11."},
        {Company, "TelephoneExtension", Pasted, "ext. 12", "12"},
        {Company, "FaxNumber", Pasted, "+1 (978) 555-0199", "19785550199"},
        {Company, "ZipCode", Pasted, "01970-1234", "019701234"},
        {MiscInfo, "Amt1", Pasted, "1,234,567,890.12", "1234567890.12"},
        {MiscInfo, "Amt2", Pasted, "1.234,56", "",
            "\"1.234,56\" was not pasted: it is not an amount this box can take. Please paste or type an amount "
            "such as 1234.56 or 1,234.56, with one point at most."},
        {MiscInfo, "Amt3", TypedAndLeft, "1.234.56", "1.234.56", "\"1.234.56\" is not an amount this box can take."},
    };
    AddCompanies({"ACME"});
    frmSysCompanies s;
    Click(s, "cmdNew");
    frmSysRecipientsAddlInfo misc;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        const QString key = QString::fromLatin1(c.key);
        QLineEdit* box = c.where == Company ? s.box(key) : misc.box(key);
        ASSERT_TRUE(box);
        box->clear();
        const qsizetype said = prompter_.texts().size();
        if (c.how == Pasted)
            Paste(box, QString::fromUtf8(c.text));
        else
            FilerSteps::Type(box, QString::fromUtf8(c.text));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
        if (c.said) {
            ASSERT_EQ(prompter_.texts().size(), said + 1);
            EXPECT_TRUE(prompter_.texts().last().startsWith(QString::fromUtf8(c.said)))
                << prompter_.texts().last().toStdString();
        } else {
            EXPECT_EQ(prompter_.texts().size(), said) << prompter_.texts().join('\n').toStdString();
        }
    }
    // The amount kept as typed is mended before OK takes the lines.
    misc.cmdOK_Click();
    EXPECT_EQ(misc.result(), QDialog::Rejected);
    EXPECT_EQ(prompter_.texts().last(),
        "The amount on line 3, \"1.234.56\", is not an amount. Please type an amount such as 1234.56 or 1,234.56, "
        "with one point at most.");
}

// The paste of a written EIN saved with Alt+S while the focus is still in the box: stored whole.
TEST_P(NumberBoxes, APastedTaxIdIsSavedWithItsNineDigits)
{
    frmSysCompanies s;
    Click(s, "cmdNew");
    Type(s, "CompanyID", "WALK1");
    Type(s, "Name1", "Harbor Walk Supply");
    Type(s, "Address1", "12 Quay Street");
    Paste(s.box("TaxID"), "12-3456789");
    s.button("cmdSave")->click(); // as its access key does: the box is not left
    ASSERT_EQ(iEditMode, EditModeBrowse) << prompter_.texts().join('\n').toStdString();
    EXPECT_EQ(twk().GetCompany("WALK1").value_or(cCompany()).TaxID, "123456789");
}

INSTANTIATE_TEST_SUITE_P(Engines, NumberBoxes, TestEngines(), TestEngineName);

} // namespace
