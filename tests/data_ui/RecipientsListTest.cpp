#include "RecipientsFixture.h"
#include "app/FieldCipherKey.h"
#include "app/SqlDialect.h"
#include "app/TransactionScope.h"
#include "data/FieldCipher.h"
#include "data/RecipientEncryption.h"
#include "data/RecipientListQuery.h"
#include "widgets/DataNotice.h"

#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace {

class List : public RecipientsScreen
{
protected:
    // Recipient encryption on for this session, with a key of its own; the caller closes it.
    void EncryptionOn()
    {
        cDefault salt;
        salt.DefaultID = RecipientEncryption::kSaltRow;
        salt.DValue = QString::fromLatin1(FieldCipherKey::makeSalt().toBase64());
        ASSERT_TRUE(twk().Insert(salt, RecordKind::Default, false));
        ASSERT_TRUE(RecipientEncryption::OpenSession(QStringLiteral("field key")));
    }
};

TEST_P(List, FirstThousandOfFifteenHundredAndTheCountLine)
{
    {
        TransactionScope tx(db());
        for (int seq = 1; seq <= 1500; ++seq)
            Store("1099MISC", seq);
        ASSERT_TRUE(tx.commit());
    }
    frmSysRecipients& s = screen();
    EXPECT_EQ(s.lblDisplaying()->text(), "Displaying 1000 of 1500 recipients.");
    EXPECT_EQ(ListText(999, "Seq"), "1000");
    EXPECT_EQ(s.currentRecipient()->Recipient->Seq, 1);
    EXPECT_EQ(s.currentPanel(), s.panel("1099MISC"));
}

TEST_P(List, SearchIsBoundAndNarrowsTheList)
{
    Store("1099MISC", 1, [](cRecipient& r) { r.Name1 = "O'Brien & Sons"; });
    Store("1099MISC", 2, [](cRecipient& r) { r.Name1 = "Harbor Supply"; });
    Store("1099INT", 1, [](cRecipient& r) { r.Name1 = "Obrien Trust"; });
    frmSysRecipients& s = screen();
    EXPECT_EQ(s.lblDisplaying()->text(), "Displaying 3 of 3 recipients.");

    s.searchBox(2)->setText("o'b*");
    s.cmdSearch_Click();
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
    EXPECT_EQ(s.lblDisplaying()->text(), "Displaying 1 of 3 recipients.");
    EXPECT_EQ(ListText(0, "Name1"), "O'Brien & Sons");

    s.searchBox(2)->setText("*");
    s.searchBox(0)->setText("1099I*");
    s.cmdSearch_Click();
    EXPECT_EQ(s.lblDisplaying()->text(), "Displaying 1 of 3 recipients.");
    EXPECT_EQ(ListText(0, "FormID"), "1099INT");

    // Nothing found: an empty list, and New and Save still work.
    s.searchBox(0)->setText("W2G");
    s.cmdSearch_Click();
    EXPECT_EQ(s.lblDisplaying()->text(), "Displaying 0 of 3 recipients.");
    s.cmdNew_Click();
    TypeRecipient(s.currentPanel());
    s.cmdSave_Click();
    EXPECT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join("\n").toStdString();
    EXPECT_EQ(s.lblDisplaying()->text(), "Displaying 1 of 4 recipients.");
    EXPECT_EQ(Count("Recipient"), 4);
}

TEST_P(List, CompanyIdWithAnApostropheLists)
{
    cCompany c = Company("BOB'S");
    ASSERT_TRUE(twk().Insert(c, RecordKind::Company, false));
    twk().CurrentCompany = c;
    cBatch b = Recipient("BOB'S", "1099MISC", 1);
    ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
    frmSysRecipients& s = screen();
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
    EXPECT_EQ(s.lblDisplaying()->text(), "Displaying 1 of 1 recipients.");
}

// The screen opens on the 1099-MISC tab whatever form the company names as its default (the
// company editor's caption); a list with rows opens its first row, whose form the tab follows.
TEST_P(List, OpensOn1099MiscOrItsFirstRowsForm)
{
    struct Case
    {
        const char* defaultForm;
        const char* formId; // the current tab, which is the form of the recipient shown
        int shownSeq; // 0: the list is empty
    };
    const auto open = [&](const Case& c) {
        SCOPED_TRACE(c.defaultForm);
        ASSERT_TRUE(db().exec(
            {QStringLiteral("UPDATE \"Company\" SET \"DefaultForm\" = ?"), {QString::fromLatin1(c.defaultForm)}}));
        twk().CurrentCompany = *twk().GetCompany(QStringLiteral("ACME"));
        screen_.reset();
        frmSysRecipients& s = screen();
        EXPECT_EQ(s.GetCurrentFormID(), c.formId);
        ASSERT_EQ(s.currentRecipient().has_value(), c.shownSeq > 0);
        if (c.shownSeq > 0) {
            EXPECT_EQ(s.currentRecipient()->FormID, c.formId);
            EXPECT_EQ(s.currentRecipient()->Recipient->Seq, c.shownSeq);
        }
    };
    for (const Case& c : {Case {"1099-INT", "1099MISC", 0}, Case {"W2-G", "1099MISC", 0}, Case {"", "1099MISC", 0}})
        open(c);
    Store("1098", 1);
    Store("1099INT", 1);
    Store("1099INT", 2);
    for (const Case& c : {Case {"1099-INT", "1098", 1}, Case {"", "1098", 1}})
        open(c);
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
}

TEST_P(List, AnotherActiveCompanyIsListedWhenTheScreenIsShownAgain)
{
    Store("1099MISC", 1);
    frmSysRecipients& s = screen();
    EXPECT_EQ(s.lblDisplaying()->text(), "Displaying 1 of 1 recipients.");

    cCompany other = Company("OTHER");
    ASSERT_TRUE(twk().Insert(other, RecordKind::Company, false));
    cBatch b = Recipient("OTHER", "1099INT", 1);
    ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
    cBatch c = Recipient("OTHER", "1099INT", 2);
    ASSERT_TRUE(twk().Insert(c, RecordKind::Recipient, false));
    twk().CurrentCompany = other;
    s.activateScreen();
    EXPECT_EQ(s.lblDisplaying()->text(), "Displaying 2 of 2 recipients.");
    EXPECT_EQ(ListText(0, "CompanyID"), "OTHER");
}

// What a panel's payer block shows for one of the company's fields.
QString PayerShown(irsfPanel* p, const QString& key)
{
    for (const auto& [i, label] : p->lblCompInfo)
        if (DataField::of(label) == key)
            return label->text();
    return QStringLiteral("<no such label>");
}

TEST_P(List, PayerBlocksFollowTheCompanyShownAndItsChanges)
{
    Store("1099MISC", 1);
    frmSysRecipients& s = screen();
    EXPECT_EQ(PayerShown(s.panel("1099INT"), "Name1"), "ACME Payer");

    // The active company changed elsewhere (the companies screen): shown at the next activation,
    // on every panel, and kept when a recipient of it is clicked.
    cCompany stored = twk().CurrentCompany;
    cCompany renamed = stored;
    renamed.Name1 = "Acme Holdings";
    renamed.City = "Salem";
    ASSERT_TRUE(twk().CompareAndUpdate(stored, renamed, RecordKind::Company, false));
    twk().CurrentCompany = renamed;
    s.activateScreen();
    for (const char* form : {"1099MISC", "W2G"}) {
        EXPECT_EQ(PayerShown(s.panel(form), "Name1"), "Acme Holdings") << form;
        EXPECT_EQ(PayerShown(s.panel(form), "City"), "Salem") << form;
    }
    s.lvRecips()->setCurrentItem(s.lvRecips()->topLevelItem(0));
    s.lvRecips_Click();
    EXPECT_EQ(PayerShown(s.panel("1099MISC"), "Name1"), "Acme Holdings");

    // Another company and back again.
    cCompany other = Company("OTHER");
    ASSERT_TRUE(twk().Insert(other, RecordKind::Company, false));
    twk().CurrentCompany = other;
    s.activateScreen();
    EXPECT_EQ(PayerShown(s.panel("1099MISC"), "Name1"), "OTHER Payer");
    EXPECT_EQ(PayerShown(s.panel("1099MISC"), "City"), "");
    twk().CurrentCompany = renamed;
    s.activateScreen();
    EXPECT_EQ(PayerShown(s.panel("1099MISC"), "Name1"), "Acme Holdings");
}

TEST_P(List, HandedOverKeysListCorrectionCopiesToo)
{
    Store("1099MISC", 1);
    Store("1099MISC", 2);
    Store("1099MISC", 3, [](cRecipient& r) { r.CorrectedReturn = "G"; });
    frmSysRecipients& s = screen();
    EXPECT_EQ(s.lblDisplaying()->text(), "Displaying 2 of 2 recipients.");
    s.correctRecipients({{"1099MISC", "1099MISC_Base", 2}, {"1099MISC", "1099MISC_Base", 3}});
    EXPECT_EQ(s.lblDisplaying()->text(), "Displaying 2 of 2 recipients.");
    EXPECT_EQ(ListText(0, "Seq"), "2");
    EXPECT_EQ(ListText(1, "Seq"), "3");
    // A loaded copy cannot be corrected or deleted.
    s.lvRecips()->setCurrentItem(s.lvRecips()->topLevelItem(1));
    s.lvRecips_Click();
    EXPECT_FALSE(s.button("cmdMarkCorrected")->isEnabled());
    EXPECT_FALSE(s.button("cmdDelete")->isEnabled());
}

TEST_P(List, FirstShowingForAHandOverLeavesTheListToIt)
{
    Store("1099MISC", 1);
    Store("1099MISC", 2);
    frmSysRecipients::bFromHandOver = true;
    frmSysRecipients& s = screen();
    frmSysRecipients::bFromHandOver = false;
    EXPECT_EQ(s.lvRecips()->topLevelItemCount(), 0);
    s.correctRecipients({{"1099MISC", "1099MISC_Base", 2}});
    EXPECT_EQ(s.lblDisplaying()->text(), "Displaying 1 of 2 recipients.");
    EXPECT_EQ(ListText(0, "Seq"), "2");
    // A later showing after an import loads as before.
    DataNotice::Send({DataKind::Recipients});
    s.activateScreen();
    EXPECT_EQ(s.lblDisplaying()->text(), "Displaying 2 of 2 recipients.");
}

TEST_P(List, LeftPressBelowTheRowsOpensTheSelectedRowAgain)
{
    Store("1099MISC", 1, [](cRecipient& r) { r.Name1 = "Harbor Supply"; });
    frmSysRecipients& s = screen();
    s.resize(1200, 900);
    s.show();
    ASSERT_EQ(s.currentRecipient()->Recipient->Name1, "Harbor Supply");
    // Another user renames the recipient; a press on the empty part of the list shows the stored row.
    ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"Recipient\" SET \"Name1\" = ? WHERE \"CompanyID\" = ?"),
        {QStringLiteral("Harbor Supply West"), QStringLiteral("ACME")}}));
    QWidget* viewport = s.lvRecips()->viewport();
    const QPoint empty(5, viewport->height() - 3);
    ASSERT_EQ(s.lvRecips()->itemAt(empty), nullptr);
    QTest::mouseClick(viewport, Qt::RightButton, {}, empty);
    EXPECT_EQ(s.currentRecipient()->Recipient->Name1, "Harbor Supply");
    QTest::mouseClick(viewport, Qt::LeftButton, {}, empty);
    EXPECT_EQ(s.currentRecipient()->Recipient->Name1, "Harbor Supply West");
    EXPECT_EQ(s.lvRecips()->currentItem(), s.lvRecips()->topLevelItem(0));
}

TEST_P(List, NoActiveCompanyListsNothingAndNewIsRefused)
{
    twk().CurrentCompany = cCompany {};
    frmSysRecipients& s = screen();
    EXPECT_EQ(s.lblDisplaying()->text(), "Displaying 0 of 0 recipients.");
    s.cmdNew_Click();
    EXPECT_EQ(prompter_.said.value(0),
        "info||Please identify an active company before adding new recipients. You can identify an active company "
        "through the Companies/Payers screen.");
    EXPECT_EQ(iEditMode, EditModeBrowse);
}

// With encryption on, a search box on a protected column with a wildcard compares the deciphered
// values in the program; one without a wildcard is looked up by its cipher text. Matches past the
// first thousand recipients read are found, across the batches of candidates the search reads.
TEST_P(List, WildcardSearchWithEncryptionOnComparesDecipheredValues)
{
    EncryptionOn();
    const auto closeSession = qScopeGuard([] { RecipientEncryption::CloseSession(); });
    {
        TransactionScope tx(db());
        // Two thousand 1099-INT recipients come first in the list's order, more than the first
        // batch of candidates the search reads. The last Seq is also a recipient's of another
        // batch: the first batch of candidates ends between the two, and the next one must neither
        // miss nor repeat either.
        Store("1099INT", 1, [](cRecipient& r) {
            r.Name1 = "Filler Payee";
            r.TaxID = "999999999";
        });
        ASSERT_TRUE(db().exec(
            {QStringLiteral("INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", "
                            "\"Encrypted\", \"TaxID\", "
                            "\"Name1\") WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                            "SELECT 'ACME', '1099INT', ?, n.i, 'Y', ?, ? FROM n"),
                {cTWK::GetRecipVar("1099INT", "BatchID"), twk().RecipientCipher()->Encrypt("999999999"),
                    twk().RecipientCipher()->Encrypt("Filler Payee")}}));
        ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"Batch\" (\"CompanyID\", \"FormID\", \"BatchID\") "
                                              "VALUES ('ACME', '1099INT', '0SECOND')"),
            {}}));
        ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", "
                                              "\"Seq\", \"Encrypted\", \"TaxID\", "
                                              "\"Name1\") VALUES ('ACME', '1099INT', '0SECOND', 2000, 'Y', ?, ?)"),
            {twk().RecipientCipher()->Encrypt("111200000"), twk().RecipientCipher()->Encrypt("Carfax Tie")}}));
        const struct
        {
            const char* name;
            const char* tin;
        } payees[] = {{"Carver Hardware", "111234567"}, {"Carlton Supply", "222334444"}, {"Harbor Supply", "111298765"},
            {"McCarthy & Sons", "333445555"}, {"Dock Works", "444556666"}, {"Elm Traders", "555667777"},
            {"Fenwick Ltd", "666778888"}, {"Granite Co", "777889999"}};
        int seq = 0;
        for (const auto& p : payees)
            Store("1099MISC", ++seq, [&](cRecipient& r) {
                r.Name1 = p.name;
                r.TaxID = p.tin;
            });
        ASSERT_TRUE(tx.commit());
    }
    ASSERT_NE(Value("SELECT \"Name1\" FROM \"Recipient\" WHERE \"FormID\" = '1099MISC' AND \"Seq\" = 1").toString(),
        "Carver Hardware");
    frmSysRecipients& s = screen();
    ASSERT_EQ(s.lblDisplaying()->text(), "Displaying 1000 of 2009 recipients.");

    // Each case: the FormID, TaxID and Name boxes, and the names listed.
    const struct
    {
        const char* form;
        const char* tin;
        const char* name;
        QStringList listed;
    } cases[] = {
        {"", "", "Car*", {"Carfax Tie", "Carver Hardware", "Carlton Supply"}},
        {"", "1112*", "", {"Carfax Tie", "Carver Hardware", "Harbor Supply"}},
        {"", "1112*", "Car*", {"Carfax Tie", "Carver Hardware"}},
        {"", "", "*supply", {"Carlton Supply", "Harbor Supply"}},
        {"", "", "c_rver*", {"Carver Hardware"}},
        {"", "", "*&*", {"McCarthy & Sons"}},
        {"1099I*", "", "Car*", {"Carfax Tie"}},
        {"", "", "Zebra*", {}},
        // No wildcard: the exact value, through its cipher text.
        {"", "", "Harbor Supply", {"Harbor Supply"}},
        {"", "111298765", "", {"Harbor Supply"}},
        {"", "1112", "", {}},
    };
    for (const auto& c : cases) {
        s.searchBox(0)->setText(c.form);
        s.searchBox(1)->setText(c.tin);
        s.searchBox(2)->setText(c.name);
        s.cmdSearch_Click();
        const std::string label = std::string(c.form) + "|" + c.tin + "|" + c.name;
        EXPECT_TRUE(prompter_.said.isEmpty()) << label << prompter_.said.join("\n").toStdString();
        EXPECT_EQ(s.lblDisplaying()->text(), QStringLiteral("Displaying %1 of 2009 recipients.").arg(c.listed.size()))
            << label;
        QStringList listed;
        for (int row = 0; row < s.lvRecips()->topLevelItemCount(); ++row)
            listed << ListText(row, "Name1");
        EXPECT_EQ(listed, c.listed) << label;
    }

    // More matches than the list shows: the first thousand, in the list's order.
    s.searchBox(0)->clear();
    s.searchBox(1)->clear();
    s.searchBox(2)->setText("*");
    s.cmdSearch_Click();
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
    EXPECT_EQ(s.lblDisplaying()->text(), "Displaying 1000 of 2009 recipients.");
    EXPECT_EQ(ListText(999, "FormID"), "1099INT");

    // The help strip of an enciphered column's box says what a wildcard costs and what is found at once.
    s.resize(1100, 800);
    s.show();
    QApplication::setActiveWindow(&s);
    QSignalSpy help(&s, &TwkScreen::helpText);
    s.searchBox(2)->setFocus(Qt::TabFocusReason);
    ASSERT_FALSE(help.isEmpty());
    EXPECT_EQ(help.last().at(0).toString(),
        "Enter the Name of the recipient you wish to display. Wildcards are "
        "permitted. "
            + RecipientListQuery::EncipheredSearchHelp());
    s.searchBox(0)->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(help.last().at(0).toString().contains(RecipientListQuery::EncipheredSearchHelp()));
}

// A backslash in a search box is the character itself in every search: by the database over clear
// text, by the program over deciphered text, and by an exact value's cipher text. A search that
// ends in one is a search like any other, never the database's refusal.
TEST_P(List, ABackslashIsItselfInEverySearch)
{
    const auto closeSession = qScopeGuard([] { RecipientEncryption::CloseSession(); });
    const QStringList names = {"A%B", "A\\B", "AxB", "Ends\\"};
    const struct
    {
        const char* typed;
        QStringList listed;
    } cases[] = {
        {"A\\%B", {"A\\B"}},
        {"A\\*", {"A\\B"}},
        {"A%B", {"A%B", "A\\B", "AxB"}},
        {"a_b", {"A%B", "A\\B", "AxB"}},
        {"Ends\\", {"Ends\\"}},
        {"*\\", {"Ends\\"}},
        {"*\\\\", {}},
    };
    for (const bool enciphered : {false, true}) {
        SCOPED_TRACE(enciphered ? "enciphered" : "clear");
        if (enciphered)
            EncryptionOn();
        ASSERT_TRUE(db().exec({"DELETE FROM \"Recipient\"", {}}));
        for (int i = 0; i < names.size(); ++i)
            Store("1099MISC", i + 1, [&](cRecipient& r) { r.Name1 = names.at(i); });
        ASSERT_EQ(Value("SELECT COUNT(*) FROM \"Recipient\" WHERE \"Name1\" = 'AxB'").toInt(), enciphered ? 0 : 1);
        frmSysRecipients& s = screen();
        for (const auto& c : cases) {
            s.searchBox(2)->setText(c.typed);
            s.cmdSearch_Click();
            EXPECT_TRUE(prompter_.said.isEmpty()) << c.typed << ": " << prompter_.said.join("\n").toStdString();
            prompter_.said.clear();
            QStringList listed;
            for (int row = 0; row < s.lvRecips()->topLevelItemCount(); ++row)
                listed << ListText(row, "Name1");
            EXPECT_EQ(listed, c.listed) << c.typed;
        }
    }
}

// Past the first batch of candidates the search reads, the server gathers the candidates' distinct
// values and the program judges each once: it lists what the walk in the list's order lists (and
// SQLite walks), on enciphered and clear rows alike, whatever their texts hold. A value that cannot
// be deciphered is told; more distinct values than are gathered at once are walked.
TEST_P(List, ASearchPastTheFirstCandidatesListsWhatTheWalkLists)
{
    EncryptionOn();
    const auto closeSession = qScopeGuard([] { RecipientEncryption::CloseSession(); });
    const FieldCipher& cipher = *twk().RecipientCipher();
    Store("1099MISC", 1, [](cRecipient& r) { r.Name1 = "Filler Payee"; });
    const QString batch = cTWK::GetRecipVar("1099MISC", "BatchID");
    const QString insert = QStringLiteral("INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", "
                                          "\"Encrypted\", \"Name1\") ");
    const auto rows = [&](int first, int last, const char* mark, const QString& name) {
        const QString numbered = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE "
                                                "i < %2) SELECT 'ACME', '1099MISC', ?, n.i, ?, ")
                                     .arg(first)
                                     .arg(last);
        ASSERT_TRUE(db().exec({insert + numbered + name + QStringLiteral(" FROM n"), {batch, mark}}));
    };
    const auto add = [&](int seq, bool enciphered, const QString& name) {
        ASSERT_TRUE(db().exec({insert + QStringLiteral("VALUES ('ACME', '1099MISC', ?, ?, ?, ?)"),
            {batch, seq, enciphered ? "Y" : "N", enciphered ? cipher.Encrypt(name) : name}}));
    };
    {
        TransactionScope tx(db());
        rows(2, 2500, "Y", QStringLiteral("'%1'").arg(cipher.Encrypt("Filler Payee")));
        add(3001, false, "Car \"Q\" \\ {1,2}");
        add(3002, true, "Carver Hardware");
        add(3003, false, "Carver Hardware");
        add(3004, true, "Harbor Supply");
        add(3005, false, "Cart");
        ASSERT_TRUE(tx.commit());
    }
    frmSysRecipients& s = screen();
    const auto search = [&](const char* typed) {
        prompter_.said.clear();
        s.searchBox(2)->setText(typed);
        s.cmdSearch_Click();
        QStringList listed;
        for (int row = 0; row < s.lvRecips()->topLevelItemCount(); ++row)
            listed << ListText(row, "Name1");
        return listed;
    };
    const QStringList cars = {"Car \"Q\" \\ {1,2}", "Carver Hardware", "Carver Hardware", "Cart"};
    const struct
    {
        const char* typed;
        QStringList listed;
    } cases[] = {
        {"Car*", cars},
        {"*\"q\" \\*", {"Car \"Q\" \\ {1,2}"}},
        {"*{1,2}", {"Car \"Q\" \\ {1,2}"}},
        {"carver*", {"Carver Hardware", "Carver Hardware"}},
        {"*Supply", {"Harbor Supply"}},
        {"Zebra*", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(search(c.typed), c.listed) << c.typed;
        EXPECT_TRUE(prompter_.said.isEmpty()) << c.typed << ": " << prompter_.said.join("\n").toStdString();
    }

    add(3006, true, "Carl");
    ASSERT_TRUE(db().exec({"UPDATE \"Recipient\" SET \"Name1\" = 'not a cipher text' WHERE \"Seq\" = 3006", {}}));
    search("Car*");
    EXPECT_EQ(
        prompter_.said, QStringList({"error|Search Recipients|Error: 0-" + RecipientListQuery::UndecipherableText()}));
    ASSERT_TRUE(db().exec({"DELETE FROM \"Recipient\" WHERE \"Seq\" = 3006", {}}));

    rows(4001, 38000, "N", QStringLiteral("'Payee ' || CAST(n.i AS TEXT)"));
    EXPECT_EQ(search("Car*"), cars);
    QStringList payees;
    for (int i = 37990; i <= 37999; ++i)
        payees << QStringLiteral("Payee %1").arg(i);
    EXPECT_EQ(search("Payee 3799_"), payees);
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join("\n").toStdString();
}

// A failure of the search's own comparison (here a recipient stored under another key) is told
// under the search's title, and the screen stays as it was: its list, its count and its tab.
TEST_P(List, ASearchThatFailsSaysSoUnderItsTitleAndLeavesTheList)
{
    EncryptionOn();
    const auto closeSession = qScopeGuard([] { RecipientEncryption::CloseSession(); });
    Store("1099MISC", 1, [](cRecipient& r) { r.Name1 = "Harbor Supply"; });
    frmSysRecipients& s = screen();
    ASSERT_EQ(s.lblDisplaying()->text(), "Displaying 1 of 1 recipients.");
    ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", "
                                          "\"Seq\", \"Encrypted\", \"TaxID\", \"Name1\") VALUES ('ACME', "
                                          "'1099MISC', ?, 2, 'Y', 'not a cipher text', 'not a cipher text')"),
        {cTWK::GetRecipVar("1099MISC", "BatchID")}}));
    s.SelectFormTab("1099-INT");

    s.searchBox(2)->setText("Harb*");
    s.cmdSearch_Click();
    EXPECT_EQ(
        prompter_.said, QStringList({"error|Search Recipients|Error: 0-" + RecipientListQuery::UndecipherableText()}));
    EXPECT_EQ(s.lblDisplaying()->text(), "Displaying 1 of 1 recipients.");
    ASSERT_EQ(s.lvRecips()->topLevelItemCount(), 1);
    EXPECT_EQ(ListText(0, "Name1"), "Harbor Supply");
    EXPECT_EQ(s.GetCurrentFormID(), "1099INT");
}

TEST(RecipientListQuery, OnlyAWildcardOnAnEncipheredColumnIsLeftToTheProgram)
{
    // Enciphers by turning the text round, enough to see which text a statement binds.
    class Reverse final : public FieldCipher
    {
    public:
        QString Encrypt(const QString& clearText) const override
        {
            QString out(clearText);
            std::reverse(out.begin(), out.end());
            return out;
        }
        std::optional<QString> Decrypt(const QString& cipherText) const override { return Encrypt(cipherText); }
    } cipher;
    RecipientListFilter f;
    f.CompanyID = "ACME";
    f.Terms = {{"FormID", "1099*"}, {"TaxID", "123456789"}};
    EXPECT_FALSE(RecipientListQuery::MatchesInProgram(f, &cipher));
    const SqlStatement exact = RecipientListQuery::Count(f, &cipher);
    EXPECT_TRUE(exact.sql.contains("\"TaxID\" = ?")) << exact.sql.toStdString();
    EXPECT_TRUE(exact.binds.contains("987654321"));
    EXPECT_TRUE(exact.binds.contains("1099%"));

    for (const char* wildcard : {"1234*", "12%", "1_3"}) {
        f.Terms[1].Pattern = wildcard;
        EXPECT_TRUE(RecipientListQuery::MatchesInProgram(f, &cipher)) << wildcard;
        EXPECT_FALSE(RecipientListQuery::MatchesInProgram(f, nullptr)) << wildcard;
        // The database is never asked to compare it.
        EXPECT_TRUE(RecipientListQuery::Count(f, &cipher).isEmpty()) << wildcard;
        EXPECT_TRUE(RecipientListQuery::List(f, &cipher, SqlDialect::of(DbEngine::SQLite)).isEmpty()) << wildcard;
    }
}

TEST(RecipientListQuery, UnknownSearchColumnGivesNoStatement)
{
    RecipientListFilter f;
    f.CompanyID = "ACME";
    f.Terms.append(RecipientListFilter::Term {"City; DROP TABLE \"Recipient\"", "x"});
    EXPECT_TRUE(RecipientListQuery::Count(f, nullptr).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, List, TestEngines(), TestEngineName);

} // namespace
