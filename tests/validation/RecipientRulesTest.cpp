/*
 * Pins the exact text, order and punctuation of the messages cValidator gives for one recipient,
 * and the values it leaves behind after formatting one. Messages come back as a single string with
 * "//" in front of each, so an empty string means the recipient passes. The helpers build on each
 * other, from a bare recipient to a complete one to a batch around it, and the tests then spoil or
 * fill single fields. ValidateRecip covers the common rules; ValidateRecipientObject takes the
 * batch and adds the form's own rules behind them.
 */
#include "data/cBatch.h"
#include "data/cRecipient.h"
#include "validation/cValidator.h"

#include <gtest/gtest.h>

namespace {

// The validator puts the state as entered in front of this tail. With an empty state the message
// therefore starts with the tail's leading blank, as the first test expects.
const QString kUsStateTail = QStringLiteral(
    " is not a valid US state code. If this is a foreign address, please ensure you clicked the 'Foreign Address' "
    "button and enclosed all address information in the 'City' textbox!");
const QString k1042SStateTail = QStringLiteral(
    " is not a valid US state code. If the recipient has a foreign address, do not enter anything in this field for "
    "form 1042-S.");

// Gives a recipient with its form object and nothing else filled in, the starting point for the
// blank-field messages.
cRecipient Recipient(const char* formId)
{
    cRecipient r;
    r.FormID = QString::fromUtf8(formId);
    r.IRSForm = cIRSForm::Create(r.FormID);
    // Create returns an optional, so the form is touched only once it is known to hold one.
    if (r.IRSForm)
        r.IRSForm->FormID = r.FormID;
    return r;
}

// Fills just enough to pass the common rules on both a 1099-MISC and a 1042-S. It sets no amount,
// so the form's own rules can still object.
cRecipient Complete(const char* formId)
{
    cRecipient r = Recipient(formId);
    r.TaxID = QStringLiteral("123456789");
    r.Name1 = QStringLiteral("Ann Smith");
    r.Address1 = QStringLiteral("1 Main St");
    r.City = QStringLiteral("Albany");
    r.State = QStringLiteral("NY");
    r.ZipCode = QStringLiteral("12207");
    return r;
}

// Takes the recipient by value because the batch owns it through a unique_ptr. FormID has to be
// copied before the move, which may leave the source's strings empty.
cBatch Batch(cRecipient recipient)
{
    cBatch batch;
    batch.FormID = recipient.FormID;
    batch.Recipient = std::make_unique<cRecipient>(std::move(recipient));
    return batch;
}

} // namespace

TEST(RecipientRules, RecipientMissingEverythingGetsEveryMessageInOrder)
{
    const cValidator v;
    // The string starts with "//", so the split yields an empty first piece, hence the QString()
    // heading the list. Joining with line feeds makes a failure print one message per line. A
    // blank TaxID, State or ZipCode draws two messages each, and the one on the state code comes
    // last, after those on the ZIP.
    EXPECT_EQ(v.ValidateRecip(Recipient("1099MISC")).split(QStringLiteral("//")).join(u'\n').toStdString(),
        QStringList(
            {QString(), QStringLiteral("Recipient TaxID cannot be blank!"),
                QStringLiteral("TaxID must be 9 digits long!"), QStringLiteral("Recipient Name cannot be blank!"),
                QStringLiteral("Recipient Address cannot be blank!"), QStringLiteral("Recipient City cannot be blank!"),
                QStringLiteral("Recipient State cannot be blank!"),
                QStringLiteral("Recipient ZipCode cannot be blank!"),
                QStringLiteral("ZipCode MUST be 5 or 9 digits in length!"), kUsStateTail})
            .join(u'\n')
            .toStdString());
    // A 1042-S may lack TIN, state and ZIP, so three of the nine messages remain.
    EXPECT_EQ(v.ValidateRecip(Recipient("1042S")),
        QStringLiteral("//Recipient Name cannot be blank!//Recipient Address cannot be blank!"
                       "//Recipient City cannot be blank!"));
    EXPECT_EQ(v.ValidateRecip(Complete("1099MISC")), QString());
    EXPECT_EQ(v.ValidateRecip(Complete("1042S")), QString());
}

// Each case overwrites one field of a complete recipient, so the expected text is everything the
// validator says, and {} means it says nothing.
TEST(RecipientRules, FieldCases)
{
    const cValidator v;
    const QString nine = QStringLiteral("//TaxID must be 9 digits long!");
    struct Case
    {
        const char* name;
        const char* formId;
        // A pointer to member lets the table name the field to spoil, so one loop serves TaxID,
        // State, ZipCode and Name1 alike.
        QString cRecipient::*field;
        const char* value;
        QString messages;
    } cases[] = {
        {"blanks and letters are cleaned out", "1099MISC", &cRecipient::TaxID, "12a 345 6789", {}},
        {"a dash stays", "1099MISC", &cRecipient::TaxID, "12-3456789", nine},
        {"eight digits", "1099MISC", &cRecipient::TaxID, "12345678", nine},
        {"nine characters with a dash", "1099MISC", &cRecipient::TaxID, "12-345678", nine},
        {"nine characters with an ampersand", "1099MISC", &cRecipient::TaxID, "12345678&", nine},
        {"1042-S TIN may be empty", "1042S", &cRecipient::TaxID, "", {}},
        {"1042-S TIN of letters only", "1042S", &cRecipient::TaxID, "abc", {}},
        {"1042-S dashed TIN", "1042S", &cRecipient::TaxID, "12-345678", nine},
        {"lower-case state", "1099MISC", &cRecipient::State, "ny", {}},
        {"state with a blank", "1099MISC", &cRecipient::State, " NY", QStringLiteral("// NY") + kUsStateTail},
        {"unknown state", "1099MISC", &cRecipient::State, "XX", QStringLiteral("//XX") + kUsStateTail},
        {"province on a 1042-S", "1042S", &cRecipient::State, "ON", QStringLiteral("//ON") + k1042SStateTail},
        {"1042-S without a state", "1042S", &cRecipient::State, "", {}},
        {"any five characters", "1099MISC", &cRecipient::ZipCode, "ABCDE", {}},
        {"nine digits", "1099MISC", &cRecipient::ZipCode, "122071234", {}},
        {"ZIP with its dash", "1099MISC", &cRecipient::ZipCode, "12207-1234",
            QStringLiteral("//ZipCode MUST be 5 or 9 digits in length!")},
        {"four", "1042S", &cRecipient::ZipCode, "1220", QStringLiteral("//ZipCode MUST be 5 or 9 digits in length!")},
        {"blank name", "1099MISC", &cRecipient::Name1, "", QStringLiteral("//Recipient Name cannot be blank!")},
        {"a name of blanks is a name", "1099MISC", &cRecipient::Name1, "  ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so no spoiled value carries over into the next.
        cRecipient r = Complete(c.formId);
        r.*(c.field) = QString::fromUtf8(c.value);
        EXPECT_EQ(v.ValidateRecip(r), c.messages);
    }
}

TEST(RecipientRules, ForeignAddressSkipsStateAndZip)
{
    const cValidator v;
    cRecipient r = Complete("1099MISC");
    r.State.clear();
    r.ZipCode.clear();
    r.ForeignCountry = QStringLiteral("Y");
    EXPECT_EQ(v.ValidateRecip(r), QString());
    // The mark is read as the FIRE file reads a check box: in either case, blanks around it ignored.
    r.ForeignCountry = QStringLiteral("y");
    EXPECT_EQ(v.ValidateRecip(r), QString());
    r.ForeignCountry = QStringLiteral("Y ");
    EXPECT_EQ(v.ValidateRecip(r), QString());
    // A mark that is neither is named, and the address is held to a US one's rules.
    r.ForeignCountry = QStringLiteral("X");
    // Compares the beginning only: with state and ZIP still blank, further messages follow these
    // two.
    EXPECT_TRUE(v.ValidateRecip(r).startsWith(
        u"//Recipient ForeignCountry holds \"X\"; a check box holds Y or N//Recipient State cannot be blank!"))
        << v.ValidateRecip(r).toStdString();
}

TEST(RecipientRules, RecipientObjectPutsTheFormsMessagesAfterTheCommonOnes)
{
    const cValidator v;
    cRecipient misc = Complete("1099MISC");
    // Complete leaves all amounts blank, and without this one the no-amount message would appear.
    misc.IRSForm->SetField(u"Rents", QStringLiteral("100.00"));
    EXPECT_EQ(v.ValidateRecipientObject(Batch(misc)), QString());

    // An empty 1099-DIV: the no-amount message and the total ordinary dividends, nothing else.
    EXPECT_EQ(v.ValidateRecipientObject(Batch(Complete("1099DIV"))),
        QStringLiteral("//AMT0-You must specify at least ONE amount, and that amount MUST be greater than 0."
                       "//Total Ordinary Dividends requires an amount greater than 0."));

    cRecipient emptyMisc = Recipient("1099MISC");
    emptyMisc.Name1 = QStringLiteral("Ann");
    cBatch batch = Batch(emptyMisc);
    // The lower-case form name must still find the 1099-MISC rules, which the AMT0 message at the
    // end proves.
    batch.FormID = QStringLiteral("1099misc");
    const QString messages = v.ValidateRecipientObject(batch);
    EXPECT_TRUE(messages.startsWith(u"//Recipient TaxID cannot be blank!"));
    EXPECT_TRUE(messages.endsWith(u"//AMT0-You must specify at least ONE amount, and that amount MUST be greater "
                                  u"than 0."));

    // The batch's FormID governs the form's rules: the recipient inside still says 1099MISC, yet
    // no amount message comes.
    batch.FormID = QStringLiteral("NOTAFORM");
    EXPECT_FALSE(v.ValidateRecipientObject(batch).contains(u"AMT0"));
}

TEST(RecipientRules, FormatRecipientObjectOfAnImportedRecipient)
{
    cValidator v;
    cRecipient r = Recipient("1099MISC");
    r.TaxID = QStringLiteral("12-3456789");
    // 51 characters in all; 40 are left after formatting.
    r.Name1 = QString(50, u'N') + u'.';
    r.State = QStringLiteral("ny");
    r.ZipCode = QStringLiteral("12207-1234");
    r.IRSForm->SetField(u"Rents", QStringLiteral("-1,500"));
    r.MiscInfo.Amt[0] = QStringLiteral("1,234.5");
    r.MiscInfo.Date[0] = QStringLiteral("3/5/2012");
    r.MiscInfo.Data[11] = QStringLiteral("Note: a, b.");
    cBatch batch = Batch(r);
    {
        // Import mode lasts as long as this object. The inner block ends it before the checks, and
        // the last line of the test confirms that FromImport is false again.
        cValidator::ImportScope import(v);
        v.FormatRecipientObject(batch);
    }
    const cRecipient& out = *batch.Recipient;
    EXPECT_EQ(out.TaxID, u"123456789");
    EXPECT_EQ(out.Name1, QString(40, u'N'));
    EXPECT_EQ(out.State, u"NY");
    EXPECT_EQ(out.ZipCode, u"122071234");
    EXPECT_EQ(out.ForeignCountry, u"N");
    // The thousands comma goes, the sign stays and two decimals are added: "-1,500" becomes
    // "-1500.00".
    EXPECT_EQ(out.IRSForm->Field(u"Rents"), u"-1500.00");
    // An amount left blank stays blank and does not turn into 0.00, whereas the blank check boxes
    // ForeignCountry and DirectSalesInd become N.
    EXPECT_EQ(out.IRSForm->Field(u"Royalties"), QString());
    EXPECT_EQ(out.IRSForm->Field(u"DirectSalesInd"), u"N");
    EXPECT_EQ(out.MiscInfo.Amt[0], u"1234.50");
    EXPECT_EQ(out.MiscInfo.Date[0], u"03/05/2012");
    // Colon, comma and period are dropped from the text while its blanks stay.
    EXPECT_EQ(out.MiscInfo.Data[11], u"Note a b");
    EXPECT_EQ(out.MiscInfo.Amt[1], QString());
    EXPECT_FALSE(v.FromImport());
}
