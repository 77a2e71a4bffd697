/*
 * Drives the recipients screen through its own buttons and boxes and then queries the database to
 * see what a save really wrote, once for each engine the suite is given. A test may store
 * recipients first, opens the screen, enters New or Edit, types into the current panel and clicks
 * Save. A save that succeeds brings the global iEditMode back to Browse; a refused one leaves it
 * in New or Edit with the reason in prompter_.said. That list grows through a test, so it is
 * cleared where a later check counts messages or reads the first one. Records have to be stored
 * before the screen is opened, or the screen reset.
 */
#include "RecipientsFixture.h"
#include "import/ImportFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPushButton>

namespace {

using Save = RecipientsScreen;

// Starts from an empty database, so each count of 1 below is a row this single save made. The
// batch is among them: nothing here creates 1099MISC_Base beforehand, and the refused save further
// down leaves no Batch row at all.
TEST_P(Save, NewMiscRecipientTypedAndSavedWritesItsRowsAndListsIt)
{
    frmSysRecipients& s = screen();
    EXPECT_EQ(s.lblDisplaying()->text(), "Displaying 0 of 0 recipients.");
    s.cmdNew_Click();
    ASSERT_EQ(iEditMode, EditModeNew);
    irsfPanel* p = s.currentPanel();
    ASSERT_EQ(p->formCode(), "1099MISC") << s.formTab();
    TypeRecipient(p);
    Type(FormBox(p, "Rents"), "1250.5");
    s.cmdSave_Click();

    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_EQ(Count("Batch", "\"BatchID\" = '1099MISC_Base'"), 1);
    EXPECT_EQ(Count("Recipient"), 1);
    EXPECT_EQ(Count("1099MISCDetail"), 1);
    EXPECT_EQ(Count("RecipientBarcode"), 1);
    EXPECT_EQ(Count("MiscInfo"), 1);
    // The columns are joined into one text so that a single comparison covers them all. In
    // standard SQL a null in any of them makes the whole result null, so an unset column fails the
    // check too.
    EXPECT_EQ(Value("SELECT \"TaxID\" || '/' || \"TINType\" || '/' || \"State\" || '/' || \"BTINStatus\" || '/' || "
                    "\"SysValidated\" FROM \"Recipient\"")
                  .toString(),
        "123456789/1/ma/P/N");
    // The amount was typed with one decimal and is stored with two: 1250.5 becomes 1250.50.
    EXPECT_EQ(Value("SELECT \"Rents\" FROM \"1099MISCDetail\"").toString(), "1250.50");
    EXPECT_EQ(s.lblDisplaying()->text(), "Displaying 1 of 1 recipients.");
    EXPECT_EQ(ListText(0, "Name1"), "Harbor Supply");
    EXPECT_EQ(ListText(0, "Seq"), "1");
    EXPECT_EQ(s.lblStatus()->text(), "Status: Normal Recipient");
    EXPECT_FALSE(s.button("cmdSave")->isEnabled());
}

// One form of each panel family, typed and saved through its own panel.
TEST_P(Save, EveryPanelFamilySavesItsDetailRow)
{
    struct Case
    {
        const char* tab;
        const char* formId;
        const char* amountKey;
        bool domestic;
    };
    const Case cases[] = {{"1099-INT", "1099INT", "IntIncNotAmtCode3", true}, {"1098", "1098", "MortRecvFromPB", true},
        {"5498-SA", "5498SA", "EmpSelfMSACCurFuCur", true}, {"1042-S", "1042S", "GrossIncome", false},
        {"W-2G", "W2G", "GrossWinnings", true}, {"3921", "3921", "ExPricePerShare", true}};
    frmSysRecipients& s = screen();
    int n = 0;
    // The passes share one screen and one database. The count line covers the recipients of all
    // forms, not just those of the open tab, so it reads "1 of 1" after the first pass and "6 of
    // 6" after the last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formId);
        s.SelectFormTab(QString::fromLatin1(c.tab));
        s.cmdNew_Click();
        irsfPanel* p = s.currentPanel();
        ASSERT_EQ(p, s.panel(QString::fromLatin1(c.formId)));
        TypeRecipient(p, c.domestic);
        // A panel without a box of this key is still saved, just without an amount; the detail row
        // is expected either way.
        if (QLineEdit* amount = FormBox(p, QString::fromLatin1(c.amountKey)))
            Type(amount, "10");
        s.cmdSave_Click();
        EXPECT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join("\n").toStdString();
        EXPECT_EQ(Count(QString::fromLatin1(c.formId) + "Detail"), 1);
        // The marker %1 stands twice in the text, and a single arg() call fills both places with
        // the same number.
        EXPECT_EQ(s.lblDisplaying()->text(), QStringLiteral("Displaying %1 of %1 recipients.").arg(++n));
        // The checks above do not end the test when they fail, so a refused save is cancelled
        // here; otherwise the next form would start with the screen still in New.
        if (iEditMode != EditModeBrowse)
            s.cmdCancel_Click();
    }
}

// Three boxes get bad values and the name, address and city stay blank, which makes six faults.
// The save has to collect them all into one message, in the order of the checks, instead of
// stopping at the first.
TEST_P(Save, BadRecipientIsRefusedWithTheCheckLinesAndNothingIsWritten)
{
    frmSysRecipients& s = screen();
    s.cmdNew_Click();
    irsfPanel* p = s.currentPanel();
    // setText() puts the value in the box without keystrokes and without asking a validator, so
    // the bad values reach the checks of the save itself whatever the box would have done with
    // typing.
    RecipBox(p, "TaxID")->setText("12AB");
    RecipBox(p, "State")->setText("QQ");
    RecipBox(p, "ZipCode")->setText("1234");
    s.cmdSave_Click();
    // value(0) gives an empty string when nothing was said, so a missing message shows up as a
    // failed comparison, where first() on an empty list would not be allowed.
    EXPECT_EQ(prompter_.said.value(0),
        "info||Unable to save, please correct the following:\n-TaxID must be 9 digits long.\n"
        "-You must specify a Recipient Name.\n-You must specify a Recipient Address.\n"
        "-You must specify a Recipient City.\n-You must specify a Valid State Abbreviation code.\n"
        "-Zip Codes must be 5 or 9 digits in length.\n");
    EXPECT_EQ(iEditMode, EditModeNew);
    EXPECT_EQ(Count("Recipient"), 0);
    EXPECT_EQ(Count("Batch"), 0);
}

// A tax rate whose four digits would be another rate ("4.125" is no 41.25%) stays in its box as
// typed, with a word, and the save names it: nothing is written until it is mended.
TEST_P(Save, ATaxRateTheBoxWouldChangeIsNamedAndNothingIsWritten)
{
    frmSysRecipients& s = screen();
    s.SelectFormTab(QStringLiteral("1042-S"));
    s.cmdNew_Click();
    irsfPanel* p = s.currentPanel();
    TypeRecipient(p, false);
    Type(FormBox(p, "GrossIncome"), "100");
    Type(FormBox(p, "TaxRate"), "4.125");
    EXPECT_EQ(FormBox(p, "TaxRate")->text(), "4.125");
    // The warning comes from the typing alone, since Save has not been clicked yet. The size is
    // asserted because first() below needs a list that is not empty.
    ASSERT_EQ(prompter_.said.size(), 1);
    EXPECT_TRUE(prompter_.said.first().startsWith("warning||\"4.125\" is not a tax rate Box 5 can take."))
        << prompter_.said.first().toStdString();
    s.cmdSave_Click();
    EXPECT_EQ(iEditMode, EditModeNew);
    EXPECT_EQ(Count("Recipient"), 0);
    EXPECT_TRUE(prompter_.said.last().contains("\n-Box 5 (TaxRate): \"4.125\" is not a tax rate. Please type"))
        << prompter_.said.last().toStdString();

    // The refused save left the screen in New with the entry intact, so mending this one box is
    // enough for the next save to go through.
    Type(FormBox(p, "TaxRate"), "4.25");
    s.cmdSave_Click();
    EXPECT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join("\n").toStdString();
    // The column holds the rate as four digits without a point, two for the whole percent and two
    // for the hundredths: 4.25 is stored as 0425.
    EXPECT_EQ(Value("SELECT \"TaxRate\" FROM \"1042SDetail\"").toString(), "0425");
}

// A share count or a quantity typed with a second point ("2.000.000" for two million) stays in its
// box as typed, with a word, and the save names it: nothing is written until it is mended, and the
// mended count is stored as typed, never the count before the second point.
TEST_P(Save, ACountWithASecondPointIsNamedAndNothingIsWritten)
{
    const struct
    {
        const char* tab;
        const char* table;
        const char* amountKey;
        const char* key;
        const char* typed;
        // The first case shows why this differs from what is typed: "2.000.000" has nine
        // characters and its box keeps eight, "2.000.00". The warning and the refusal both quote
        // the text left in the box, so they are checked against this value.
        const char* kept; // as the box's room lets it be typed
        const char* mended;
    } cases[] = {
        {"3921", "3921Detail", "ExPricePerShare", "NumSharesTran", "2.000.000", "2.000.00", "2000000"},
        {"1099-CAP", "1099CAPDetail", "AggregateAmtReceived", "NumSharesExch", "5.000.000", "5.000.000", "5000000"},
        {"1099-B", "1099BDetail", "StocksBondsEtc", "QuantitySold", "1.234.56", "1.234.56", "1234.56"},
    };
    frmSysRecipients& s = screen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        s.SelectFormTab(QString::fromLatin1(c.tab));
        s.cmdNew_Click();
        irsfPanel* p = s.currentPanel();
        TypeRecipient(p);
        Type(FormBox(p, QString::fromLatin1(c.amountKey)), "100");
        // Earlier passes have left their warning and refusal in the list; without clearing it, the
        // count of exactly one message below would fail from the second case on.
        prompter_.said.clear();
        Type(FormBox(p, QString::fromLatin1(c.key)), QString::fromLatin1(c.typed));
        EXPECT_EQ(FormBox(p, QString::fromLatin1(c.key))->text(), c.kept);
        ASSERT_EQ(prompter_.said.size(), 1);
        EXPECT_TRUE(prompter_.said.first().startsWith(
            QStringLiteral("warning||\"%1\" is not a number this box can take.").arg(QLatin1String(c.kept))))
            << prompter_.said.first().toStdString();
        s.cmdSave_Click();
        EXPECT_EQ(iEditMode, EditModeNew);
        // Each case has a detail table of its own, so zero rows is the right count here even
        // though earlier cases have saved theirs.
        EXPECT_EQ(Count(c.table), 0);
        EXPECT_TRUE(prompter_.said.last().contains(
            QStringLiteral("(%1) holds \"%2\", which is not a number.").arg(QLatin1String(c.key), c.kept)))
            << prompter_.said.last().toStdString();

        Type(FormBox(p, QString::fromLatin1(c.key)), QString::fromLatin1(c.mended));
        s.cmdSave_Click();
        // Ends the test on failure, because the next pass needs a screen that is back in Browse
        // before it clicks New.
        ASSERT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join("\n").toStdString();
        // The stored text must equal the mended text exactly: 2000000 gains no decimals and
        // 1234.56 keeps its two, unlike the money boxes, where 777 is stored as 777.00.
        EXPECT_EQ(Value(QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(QLatin1String(c.key), QLatin1String(c.table)))
                      .toString(),
            c.mended);
    }
}

// A payee typed again after it was filed is refused by the save: what was filed changes only through
// Mark Corrected; a payee typed twice before filing is validation's to stop.
TEST_P(Save, ANewOriginalOfAFiledPayeeIsRefused)
{
    frmSysRecipients& s = screen();
    s.cmdNew_Click();
    TypeRecipient(s.currentPanel());
    Type(FormBox(s.currentPanel(), "Rents"), "100");
    s.cmdSave_Click();
    ASSERT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join("\n").toStdString();
    // Marks the recipient as filed straight in the database. No WHERE is needed, as it is the only
    // row. The test does not refresh the screen afterwards, so the refusal has to rest on what is
    // stored.
    ASSERT_TRUE(db().exec({"UPDATE \"Recipient\" SET \"EFileStatus\" = 'S'", {}}));

    s.cmdNew_Click();
    TypeRecipient(s.currentPanel());
    // The amount differs from the first entry on purpose: the payee is matched by TIN and account
    // number, so another amount does not make it a new one.
    Type(FormBox(s.currentPanel(), "Rents"), "250");
    s.cmdSave_Click();
    EXPECT_EQ(iEditMode, EditModeNew);
    EXPECT_EQ(Count("Recipient"), 1);
    EXPECT_TRUE(prompter_.said.value(0).startsWith("info||Unable to save, please correct the following:\n-This payee "
                                                   "(TIN and account number) was already filed as recipient Seq 1 of "
                                                   "this form"))
        << prompter_.said.join("\n").toStdString();
}

// Fields the panel has no box for keep what was stored when the record is edited.
TEST_P(Save, EditKeepsFieldsThePanelCannotShow)
{
    // The first field set in each record is the one that must survive the edit; the second is an
    // amount that does have a box and is overwritten below, which proves that the save really
    // wrote the detail row.
    Store("1099MISC", 1, [](cRecipient& r) {
        r.IRSForm->SetField(u"CombFedStateCode", "25");
        r.IRSForm->SetField(u"Rents", "100.00");
    });
    Store("1099R", 1, [](cRecipient& r) {
        r.IRSForm->SetField(u"TradIRASEPSIMPLE", "1");
        r.IRSForm->SetField(u"GrossDistribution", "500.00");
    });
    frmSysRecipients& s = screen();
    // The rows are picked by position below, the 1099MISC at 0 and the 1099R at 1. With fewer rows
    // topLevelItem() would return null, so the test stops here instead.
    ASSERT_EQ(s.lvRecips()->topLevelItemCount(), 2);
    struct Case
    {
        int row;
        const char* amountKey;
        const char* table;
        const char* keptKey;
        const char* kept;
    };
    for (const Case& c : {Case {0, "Rents", "1099MISCDetail", "CombFedStateCode", "25"},
             Case {1, "GrossDistribution", "1099RDetail", "TradIRASEPSIMPLE", "1"}}) {
        SCOPED_TRACE(c.table);
        s.lvRecips()->setCurrentItem(s.lvRecips()->topLevelItem(c.row));
        s.cmdEdit_Click();
        ASSERT_EQ(iEditMode, EditModeEdit) << prompter_.said.join("\n").toStdString();
        Type(FormBox(s.currentPanel(), QString::fromLatin1(c.amountKey)), "777");
        s.cmdSave_Click();
        EXPECT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join("\n").toStdString();
        EXPECT_EQ(Value(QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(c.amountKey, c.table)).toString(), "777.00");
        EXPECT_EQ(Value(QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(c.keptKey, c.table)).toString(), c.kept);
    }
    EXPECT_EQ(s.lblDisplaying()->text(), "Displaying 2 of 2 recipients.");
}

// The edit begins before the other connection writes, so the screen holds the older stamps when it
// saves. The save has to notice that the stored record has moved on, name who changed it and when,
// and leave both the stored city and the edit as they are.
TEST_P(Save, ChangeByAnotherConnectionIsNamedAndNothingIsOverwritten)
{
    Store("1099MISC", 1);
    frmSysRecipients& s = screen();
    s.cmdEdit_Click();
    ASSERT_EQ(iEditMode, EditModeEdit);
    // Another user saves the same recipient on a connection of its own.
    std::shared_ptr<DbConnection> other = database().openAnother();
    // The stamps are changed together with the city, as the message is expected to quote exactly
    // these two values: MARY and 2013-02-01 09:00:00.
    ASSERT_TRUE(other->exec({QStringLiteral("UPDATE \"Recipient\" SET \"City\" = 'Boston', \"WhoStamp\" = 'MARY', "
                                            "\"DateStamp\" = '2013-02-01 09:00:00'"),
        {}}));
    Type(RecipBox(s.currentPanel(), "City"), "Lynn");
    s.cmdSave_Click();
    EXPECT_EQ(prompter_.said.value(0), "info||" + cTWK::ChangedByOtherMessage("MARY", "2013-02-01 09:00:00"));
    EXPECT_EQ(Value("SELECT \"City\" FROM \"Recipient\"").toString(), "Boston");
    // Staying in Edit also matters for the second half: the next click on Save repeats the same
    // edit, this time against a row that is gone.
    EXPECT_EQ(iEditMode, EditModeEdit);

    // Removed by the other user: the removed-record message, nothing written back.
    prompter_.said.clear();
    ASSERT_TRUE(other->exec({QStringLiteral("DELETE FROM \"Recipient\""), {}}));
    s.cmdSave_Click();
    EXPECT_EQ(prompter_.said.value(0), "info||" + cTWK::RemovedByOtherMessage());
    EXPECT_EQ(Count("Recipient"), 0);
}

// Everything the screen shows of the record under work, and the record itself.
QStringList ScreenState(frmSysRecipients& s)
{
    // Turns everything into one list of texts so that two moments can be compared with a single
    // equality. A recipient must be shown and a list row must be current, because both are
    // dereferenced below without a check.
    QStringList state;
    state << s.lblDisplaying()->text() << s.lblStatus()->text() << QString::number(s.formTab());
    // Each entry starts with the name of its widget, so a failed comparison shows which one
    // differs. Buttons add their enabled state to their checked state, and widgets of other kinds
    // add nothing.
    for (QWidget* w : s.currentPanel()->findChildren<QWidget*>()) {
        const QString name = w->objectName() + u'=';
        if (auto* box = qobject_cast<QLineEdit*>(w))
            state << name + box->text();
        else if (auto* label = qobject_cast<QLabel*>(w))
            state << name + label->text();
        else if (auto* check = qobject_cast<QAbstractButton*>(w))
            state << name + QString::number(check->isChecked()) + QString::number(check->isEnabled());
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            state << name + combo->currentText();
    }
    QStringList rows;
    QTreeWidget* lv = s.lvRecips();
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < lv->columnCount(); ++c)
            cells << lv->topLevelItem(i)->text(c);
        rows << cells.join(u'|');
    }
    // Sorting takes the order of the rows out of the comparison, so a new row may stand elsewhere
    // after a reload. Which row is current is recorded separately by its Seq, and the form of the
    // record is added below.
    rows.sort();
    state << rows << QStringLiteral("current:") + lv->currentItem()->text(GetColumnIndex(lv, "Seq"));
    const cBatch& b = *s.currentRecipient();
    const cRecipient& r = *b.Recipient;
    // A "?" stands for a value that is missing, which keeps it apart from an empty one. The
    // barcode picture goes in as base64 so that its bytes can be compared as text.
    state << b.CompanyID + b.FormID + b.BatchID + b.BatchName + b.Description << r.GetXML(false).value_or("?")
          << r.WhoStamp + r.DateStamp << r.MiscInfo.GetXML() << s.cMiscInfoUnderWork->GetXML()
          << QString::fromLatin1(r.BarCode.Image.value_or(QByteArray()).toBase64());
    // Goes through the keys of the form record, not the boxes, so a field the panel has no box for
    // is compared as well.
    for (const QString& key : r.IRSForm->FieldKeys())
        state << key + u'=' + r.IRSForm->Field(key).value_or("?");
    return state;
}

// A saved recipient is shown as the list would show it when read back: panel, payer block, list
// row, count line and the record the next edit starts from.
TEST_P(Save, WhatASaveShowsIsWhatAReloadShows)
{
    Store("1099MISC", 1);
    frmSysRecipients& s = screen();
    struct Case
    {
        const char* tab;
        const char* amountKey;
        const char* amount;
        const char* count;
    };
    // One recipient is stored beforehand, so the first pass ends with two and the second, on
    // another form, with three.
    for (const Case& c : {Case {"1099-MISC", "Rents", "1250.5", "Displaying 2 of 2 recipients."},
             Case {"1099-INT", "IntIncNotAmtCode3", "7", "Displaying 3 of 3 recipients."}}) {
        SCOPED_TRACE(c.tab);
        s.SelectFormTab(QString::fromLatin1(c.tab));
        s.cmdNew_Click();
        TypeRecipient(s.currentPanel());
        Type(FormBox(s.currentPanel(), QString::fromLatin1(c.amountKey)), QString::fromLatin1(c.amount));
        // The miscellaneous values are set on the screen's record directly, after New and before
        // Save, so that the comparison covers a record where they are filled in.
        s.cMiscInfoUnderWork = cMiscInfo {};
        s.cMiscInfoUnderWork->Data[0] = QStringLiteral("Dock 4");
        s.cMiscInfoUnderWork->Amt[0] = QStringLiteral("3.5");
        s.cmdSave_Click();
        ASSERT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join("\n").toStdString();
        EXPECT_EQ(s.lblDisplaying()->text(), c.count);
        const QStringList saved = ScreenState(s);

        // The key is taken before the list is read again, as the row has to be found anew
        // afterwards. Both parts are needed because Seq repeats between forms: a 1099-MISC and a
        // 1099-INT can each have a Seq 1.
        const int seq = s.currentRecipient()->Recipient->Seq;
        const QString formId = s.currentRecipient()->FormID;
        s.UpdateRecipientList();
        QTreeWidget* lv = s.lvRecips();
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            if (ListText(i, "FormID") == formId && ListText(i, "Seq") == QString::number(seq))
                lv->setCurrentItem(lv->topLevelItem(i));
        // Called directly because setCurrentItem() signals nothing when the row is current
        // already; this way the record is shown again in either case.
        s.lvRecips_Click();
        EXPECT_EQ(saved, ScreenState(s));
    }
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
}

// A recipient whose Yes/No value is empty (as an XML or prior-year import leaves it), shown after
// one answered "Y", shows no answer and keeps its empty value through an edit; the "Y" stays "Y".
TEST_P(Save, EmptyYesNoValueShownAfterAYesIsSavedAsItWas)
{
    struct Case
    {
        const char* formId;
        const char* key;
        const char* amountKey;
    };
    const Case cases[] = {{"1098C", "DoneeInd", "GrossProcFromSale"}, {"1099A", "PersonalLiabInd", "BalanceOfPO"}};
    // Stores two recipients for each form, Seq 1 answered "Y" and Seq 2 with an empty value,
    // before the screen is opened and reads them.
    for (const Case& c : cases)
        for (const auto& [seq, value] : {std::pair {1, "Y"}, std::pair {2, ""}})
            Store(QString::fromLatin1(c.formId), seq,
                [&](cRecipient& r) { r.IRSForm->SetField(QString::fromLatin1(c.key), QString::fromLatin1(value)); });
    frmSysRecipients& s = screen();
    const auto show = [&](const char* formId, int seq) {
        QTreeWidget* lv = s.lvRecips();
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            if (ListText(i, "FormID") == formId && ListText(i, "Seq") == QString::number(seq))
                lv->setCurrentItem(lv->topLevelItem(i));
        s.lvRecips_Click();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formId);
        const QString key = QString::fromLatin1(c.key);
        // Reads the field from the detail table rather than from the panel. toString() turns a
        // null into an empty text, so null and empty count alike here.
        const auto stored = [&](int seq) {
            return Value(QStringLiteral("SELECT \"%1\" FROM \"%2Detail\" WHERE \"Seq\" = %3")
                             .arg(key, QString::fromLatin1(c.formId))
                             .arg(seq))
                .toString();
        };
        // The order matters: the "Y" is shown first, so that an answer left standing in the panel
        // would be seen when the empty one follows, and would then be saved into it.
        show(c.formId, 1);
        ASSERT_EQ(s.currentPanel()->formCode(), c.formId);
        EXPECT_EQ(s.currentPanel()->GetVal(QStringLiteral("OBVAL"), key), "Y");
        show(c.formId, 2);
        EXPECT_EQ(s.currentPanel()->GetVal(QStringLiteral("OBVAL"), key), "") << "the pair shows no answer";
        s.cmdEdit_Click();
        ASSERT_EQ(iEditMode, EditModeEdit) << prompter_.said.join("\n").toStdString();
        Type(FormBox(s.currentPanel(), QString::fromLatin1(c.amountKey)), "640");
        s.cmdSave_Click();
        ASSERT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join("\n").toStdString();
        EXPECT_EQ(stored(2), "");
        EXPECT_EQ(stored(1), "Y");
        // Shows that the save did write Seq 2, so its empty answer above was kept through a real
        // write and not merely left untouched.
        EXPECT_EQ(Value(QStringLiteral("SELECT \"%1\" FROM \"%2Detail\" WHERE \"Seq\" = 2")
                            .arg(QString::fromLatin1(c.amountKey), QString::fromLatin1(c.formId)))
                      .toString(),
            "640.00");
    }
}

// A payee typed on the screen and the same payee imported from a file are stored alike: the
// batch, the key of every part, the stamps, the status letters and the barcode picture.
TEST_P(Save, ATypedAndAnImportedRecipientAreStoredAlike)
{
    frmSysRecipients& s = screen();
    s.cmdNew_Click();
    ASSERT_EQ(s.currentPanel()->formCode(), "1099MISC");
    TypeRecipient(s.currentPanel());
    Type(FormBox(s.currentPanel(), "Rents"), "1250.5");
    s.cmdSave_Click();
    ASSERT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join("\n").toStdString();

    // The same payee imported into a second company, so that it is no payee filed already.
    cCompany beta = Company(QStringLiteral("BETA"));
    ASSERT_TRUE(twk().Insert(beta, RecordKind::Company, false));
    // The import is given no company of its own; its rows are expected under the current one,
    // which is why the company is inserted and made current before the run.
    twk().CurrentCompany = beta;
    RecipientImport run;
    run.FormID = QStringLiteral("1099MISC");
    run.Map.LoadSystemFields(run.FormID);
    const QStringList columns = {"TaxID", "Name1", "Address1", "City", "State", "ZipCode", "Rents"};
    QString headers;
    // Builds the header text that LoadFileFields() takes, a position and a name for each column:
    // "0-TaxID//1-Name1//" and so on up to "6-Rents//".
    for (qsizetype i = 0; i < columns.size(); ++i)
        headers += QString::number(i) + u'-' + columns.at(i) + QStringLiteral("//");
    run.Map.LoadFileFields(headers);
    // Joins each file column to the system field of the same name. Both sides of the map have to
    // be loaded by now, since the rows are looked up by key in each.
    for (const QString& key : columns)
        ASSERT_EQ(run.Map.Join(ImportFieldMap::FindRow(run.Map.SysFields, key),
                      ImportFieldMap::FindRow(run.Map.ImportFields, key), false),
            ImportFieldMap::JoinResult::Joined)
            << key.toStdString();
    RowsSource rows({{"12-3456789", "Harbor Supply", "45 Dock St", "Salem", "MA", "01970", "1250.50"}});
    ASSERT_TRUE(run.ImportRows(rows)) << run.LastError.toStdString();
    ASSERT_EQ(run.Count(), 1);

    // Each part is read through its recipient's full key: a part keyed otherwise is missing.
    const auto stored = [&](const QString& company) {
        QStringList lines;
        // The company is used to select but is not among the columns read, here or in the queries
        // below. It is the one thing that must differ, and reading it would make the two lists
        // unequal.
        const QString batch = QStringLiteral("SELECT \"FormID\", \"BatchID\", \"BatchName\", \"Description\", "
                                             "\"WhoStamp\", \"DateStamp\" FROM \"Batch\" WHERE \"CompanyID\" = ?");
        const QString recipient = QStringLiteral(
            "SELECT \"FormID\", \"BatchID\", \"BTINStatus\", \"MailingStatus\", \"PrintingStatus\", \"EFileStatus\", "
            "\"SysValidated\", \"CorrectedReturn\", \"WhoStamp\", \"DateStamp\" FROM \"Recipient\" WHERE \"CompanyID\" "
            "= ?");
        QStringList queries = {batch, recipient};
        for (const char* part : {"1099MISCDetail", "MiscInfo", "RecipientBarcode"})
            queries << QStringLiteral(
                "SELECT P.\"WhoStamp\", P.\"DateStamp\"%1 FROM \"%2\" P JOIN \"Recipient\" R ON "
                "R.\"CompanyID\" = P.\"CompanyID\" AND R.\"FormID\" = P.\"FormID\" AND "
                "R.\"BatchID\" = P.\"BatchID\" AND R.\"Seq\" = P.\"Seq\" WHERE R.\"CompanyID\" = ?")
                           .arg(qstrcmp(part, "RecipientBarcode") == 0 ? QStringLiteral(", P.\"Image\"") : QString(),
                               QString::fromLatin1(part));
        for (const QString& sql : queries) {
            auto q = db().select({sql, {company}});
            int found = 0;
            // A select that fails gives no query and leaves found at 0, so it is reported by the
            // count below instead of being dereferenced.
            while (q && q->next()) {
                ++found;
                QStringList cells;
                // Nulls get a mark of their own so that a null on one side and an empty text on
                // the other do not pass as equal; pictures are compared as base64.
                for (int i = 0; i < q->record().count(); ++i)
                    cells << (q->value(i).isNull() ? QStringLiteral("<null>")
                            : q->value(i).metaType().id() == QMetaType::QByteArray
                            ? QString::fromLatin1(q->value(i).toByteArray().toBase64())
                            : q->value(i).toString());
                lines << cells.join(u'|');
            }
            EXPECT_EQ(found, 1) << sql.toStdString() << " of " << company.toStdString();
        }
        return lines;
    };
    const QStringList typed = stored(QStringLiteral("ACME"));
    // The typed recipient is also checked against values written out here, since two lists that
    // were wrong in the same way would still be equal. The four P are the BTIN, mailing, printing
    // and e-file status, N is SysValidated and <null> is CorrectedReturn.
    EXPECT_EQ(
        typed.value(1), "1099MISC|1099MISC_Base|P|P|P|P|N|<null>|" + twk().CurrentUser.UserID + "|2013-01-15 10:30:00");
    EXPECT_EQ(typed, stored(QStringLiteral("BETA")));
}

// A program document stores a TIN as written, dashes and all: Edit and Save keep its type, and the
// TIN is saved as its digits; dashes the user types tell the type as ever.
TEST_P(Save, ATinStoredWithItsDashesKeepsItsTypeThroughEditAndSave)
{
    struct Case
    {
        const char* taxId;
        const char* tinType;
        const char* typed; // nullptr: the TIN box left as shown
        const char* shown;
        const char* saved; // TaxID/TINType
    };
    // The stored type decides what the box shows, not the stored dashes: 412-34-5671 with type 1
    // is shown as 41-2345671 and saved as 412345671/1. Only in the last case is the TIN typed
    // anew, and there the 3-2-4 dashes turn type 1 into type 2.
    const Case cases[] = {
        {"41-2345671", "1", nullptr, "41-2345671", "412345671/1"},
        {"412-34-5671", "2", nullptr, "412-34-5671", "412345671/2"},
        {"412-34-5671", "1", nullptr, "41-2345671", "412345671/1"},
        {"41-2345671", "0", nullptr, "41-2345671", "412345671/0"},
        {"412345671", "1", nullptr, "41-2345671", "412345671/1"}, // control: stored as the Part stores it
        {"41-2345671", "1", "412-34-5671", "41-2345671", "412345671/2"}, // control: the dashes typed
    };
    int seq = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.taxId) + " type " + c.tinType);
        Store("1099MISC", ++seq, [&](cRecipient& r) {
            r.TaxID = QString::fromLatin1(c.taxId);
            r.TINType = QString::fromLatin1(c.tinType);
            r.IRSForm->SetField(u"Rents", "100.00");
        });
        // Recipients pile up from case to case and the open screen does not know the one just
        // stored, so it is dropped and screen() builds another. The reference is taken inside the
        // loop because the previous screen is gone by then.
        screen_.reset();
        frmSysRecipients& s = screen();
        // Seq starts at 1 and the list rows at 0, so the recipient of this case is at seq - 1.
        s.lvRecips()->setCurrentItem(s.lvRecips()->topLevelItem(seq - 1));
        EXPECT_EQ(RecipBox(s.currentPanel(), "TaxID")->text(), c.shown);
        s.cmdEdit_Click();
        ASSERT_EQ(iEditMode, EditModeEdit) << prompter_.said.join("\n").toStdString();
        if (c.typed) {
            RecipBox(s.currentPanel(), "TaxID")->clear();
            Type(RecipBox(s.currentPanel(), "TaxID"), QString::fromLatin1(c.typed));
        }
        // Changes another field, so that the cases that leave the TIN box alone still have
        // something to save.
        Type(FormBox(s.currentPanel(), "Rents"), "777");
        s.cmdSave_Click();
        EXPECT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join("\n").toStdString();
        EXPECT_EQ(
            Value(
                QStringLiteral("SELECT \"TaxID\" || '/' || \"TINType\" FROM \"Recipient\" WHERE \"Seq\" = %1").arg(seq))
                .toString(),
            c.saved);
    }
}

// The tests above are parameterized, so their bodies run only through this line: once for each
// value of TestEngines(), with TestEngineName supplying the suffix that tells the runs apart.
INSTANTIATE_TEST_SUITE_P(Engines, Save, TestEngines(), TestEngineName);

} // namespace
