#include "CompaniesFixture.h"
#include "app/SqlDialect.h"
#include "app/TransactionScope.h"
#include "support/Contrast.h"
#include "widgets/ControlArrays.h"
#include "widgets/DataNotice.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>

namespace {

using CompaniesScreen = CompaniesTest;

TEST_P(CompaniesScreen, ListsInIdOrderAndTheFirstCompanyIsActiveWithoutAMessage)
{
    AddCompanies({"B", "A", "C"});
    frmSysCompanies s;
    EXPECT_EQ(ListedIDs(s), QStringList({"A", "B", "C"}));
    EXPECT_EQ(twk().CurrentCompany.CompanyID, "A");
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(s.box("CompanyID")->text(), "A");
    EXPECT_EQ(s.box("Name1")->text(), "A Payer");
    EXPECT_EQ(GetSelectedListText(s.lstFYear()), "2012");
    EXPECT_FALSE(s.box("CompanyID")->isEnabled()) << "the editor is closed while browsing";
    EXPECT_FALSE(s.lblDisplaying()->isVisible());

    // On top, every move of the selection makes the row's company active and says so.
    iActiveScreen = frmSysCompanies::ScreenId;
    QTest::keyClick(s.lvCompanies(), Qt::Key_Down);
    EXPECT_EQ(twk().CurrentCompany.CompanyID, "B");
    EXPECT_EQ(prompter_.texts(), QStringList({"B Set as active company."}));
    EXPECT_EQ(s.box("CompanyID")->text(), "B");
}

// Every cell of a company's row shows the stored column of its key, after a load and after a save
// of a new or an edited company alike (record type and EIN type included).
TEST_P(CompaniesScreen, ListRowsShowEveryStoredColumnAfterALoadAndASave)
{
    AddCompanies({"ACME"});
    ASSERT_TRUE(
        db().exec({QStringLiteral("UPDATE \"Company\" SET \"EINType\" = 'QI-EIN', \"DefaultForm\" = '1099-INT'"), {}}));
    frmSysCompanies s;
    const auto expectRowAsStored = [&](const QString& id) {
        SCOPED_TRACE(id.toStdString());
        const std::optional<int> row = FindListItemIndex(s.lvCompanies(), id);
        ASSERT_TRUE(row);
        std::optional<QSqlQuery> q
            = db().select({QStringLiteral("SELECT * FROM \"Company\" WHERE \"CompanyID\" = ?"), {id}});
        ASSERT_TRUE(q && q->next());
        QTreeWidget* lv = s.lvCompanies();
        for (int c = 0; c < lv->columnCount(); ++c) {
            const QString key = lv->headerItem()->text(c);
            EXPECT_EQ(lv->topLevelItem(*row - 1)->text(c), q->value(key).toString()) << key.toStdString();
        }
    };
    expectRowAsStored("ACME");

    Click(s, "cmdNew");
    Type(s, "CompanyID", "MID");
    Type(s, "TaxID", "123456789");
    Type(s, "Name1", "Middle & Co");
    Type(s, "Address1", "2 Side St");
    s.lstEINType()->setCurrentRow(2);
    s.lstDefaultForm()->setCurrentRow(4);
    Click(s, "cmdSave");
    ASSERT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(twk().GetCompany("MID")->EINType, "WP-EIN");
    expectRowAsStored("MID");
    const int mid = *FindListItemIndex(s.lvCompanies(), "MID");
    EXPECT_EQ(s.lvCompanies()->topLevelItem(mid - 1)->text(GetColumnIndex(s.lvCompanies(), "RecordType")), "LOCAL");

    Click(s, "cmdEdit");
    s.lstEINType()->setCurrentRow(0);
    s.check("ForeignEntityInd")->click();
    Click(s, "cmdSave");
    ASSERT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(twk().GetCompany("MID")->EINType, "EIN");
    expectRowAsStored("MID");
}

// A stored company shown in browse can be read: the disabled boxes' text, as drawn, keeps at least
// 4.5:1 contrast with the box, and so do the captions of the disabled check boxes.
TEST_P(CompaniesScreen, StoredValuesAreReadableInBrowse)
{
    AddCompanies({"A"});
    frmSysCompanies s;
    s.resize(1000, 700);
    s.show();
    QLineEdit* name = s.box("Name1");
    ASSERT_EQ(name->text(), "A Payer");
    ASSERT_FALSE(name->isEnabled());
    const QPalette pal = name->palette();
    EXPECT_GE(
        Contrast(pal.color(QPalette::Disabled, QPalette::Text), pal.color(QPalette::Disabled, QPalette::Base)), 4.5);
    const QColor darkest = DarkestPixel(*name);
    EXPECT_GE(Contrast(darkest, pal.color(QPalette::Disabled, QPalette::Base)), 4.5) << darkest.name().toStdString();
    const QList<QCheckBox*> checks = s.findChildren<QCheckBox*>();
    ASSERT_FALSE(checks.isEmpty());
    for (QCheckBox* c : checks) {
        if (c->isEnabled())
            continue;
        EXPECT_GE(Contrast(c->palette().color(QPalette::Disabled, QPalette::WindowText),
                      c->palette().color(QPalette::Window)),
            4.5)
            << c->objectName().toStdString();
    }
}

// After an import the screen's next activation lists every company afresh, its search dropped:
// the active company stays active while it is listed; when the import replaced the companies the
// first becomes active, and when none came over none stays active; after a prior-year import the
// first becomes active whatever was active. Quietly every time.
TEST_P(CompaniesScreen, ImportRefreshPicksTheActiveCompanyAgain)
{
    AddCompanies({"OLD", "ZED"});
    frmSysCompanies s;
    iActiveScreen = frmSysCompanies::ScreenId;
    s.searchBox("CompanyID")->setText("ZED");
    s.cmdSearch_Click();
    ASSERT_EQ(twk().CurrentCompany.CompanyID, "ZED");
    prompter_.said.clear();
    s.Form_Activate();
    EXPECT_EQ(ListedIDs(s), QStringList({"ZED"})) << "no notice: the list stays as searched";

    AddCompanies({"NEW"});
    DataNotice::Send({DataKind::Companies});
    s.Form_Activate();
    EXPECT_EQ(ListedIDs(s), QStringList({"NEW", "OLD", "ZED"}));
    EXPECT_EQ(s.searchBox("CompanyID")->text(), "");
    EXPECT_EQ(twk().CurrentCompany.CompanyID, "ZED");
    EXPECT_EQ(s.box("CompanyID")->text(), "ZED");
    const struct
    {
        QStringList imported;
        const char* active;
    } cases[] = {{{"NEW2", "NEW1"}, "NEW1"}, {{}, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.active);
        ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"Company\""), {}}));
        AddCompanies(c.imported);
        DataNotice::Send({DataKind::Companies});
        s.Form_Activate();
        EXPECT_EQ(ListedIDs(s), QStringList(c.imported.rbegin(), c.imported.rend()));
        EXPECT_EQ(twk().CurrentCompany.CompanyID, QLatin1String(c.active));
        EXPECT_FALSE(s.bSupressMarkActivePU);
    }
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join('\n').toStdString();

    // After a prior-year import the first company becomes active, although the one active before
    // is listed; once.
    AddCompanies({"ALPHA", "ZED"});
    DataNotice::Send({DataKind::Companies});
    s.Form_Activate();
    s.lvCompanies()->setCurrentItem(s.lvCompanies()->topLevelItem(1));
    ASSERT_EQ(twk().CurrentCompany.CompanyID, "ZED");
    s.searchBox("CompanyID")->setText("Z*");
    prompter_.said.clear();
    s.bRefreshPriorYearImport = true;
    s.Form_Activate();
    EXPECT_EQ(ListedIDs(s), QStringList({"ALPHA", "ZED"}));
    EXPECT_EQ(s.searchBox("CompanyID")->text(), "");
    EXPECT_EQ(twk().CurrentCompany.CompanyID, "ALPHA");
    EXPECT_EQ(s.lvCompanies()->currentItem()->text(0), "ALPHA");
    EXPECT_EQ(s.box("CompanyID")->text(), "ALPHA");
    EXPECT_FALSE(s.bRefreshPriorYearImport);
    EXPECT_FALSE(s.bSupressMarkActivePU);
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join('\n').toStdString();
    s.lvCompanies()->setCurrentItem(s.lvCompanies()->topLevelItem(1));
    s.Form_Activate();
    EXPECT_EQ(twk().CurrentCompany.CompanyID, "ZED");
}

// Another list of companies in the program (a screen added later holds nothing but its mark) is
// told of each company saved or deleted on Companies/Filers, and of nothing a refused save left
// unwritten; the recipients' lists hear of the recipients a delete took along. The screen's own
// list shows its own work, so its next showing keeps the list as it stands (a new row last).
TEST_P(CompaniesScreen, AnotherListOfCompaniesIsToldOfEachSaveAndDelete)
{
    AddCompanies({"ACME", "ZETA"});
    {
        cBatch b = Recipient("ZETA", "1099MISC", 1);
        ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, true));
    }
    frmSysCompanies s;
    iActiveScreen = frmSysCompanies::ScreenId;
    StaleMark companies({DataKind::Companies});
    StaleMark recipients({DataKind::Recipients});

    Click(s, "cmdNew");
    Type(s, "CompanyID", "MID");
    Type(s, "TaxID", "123456789");
    Type(s, "Name1", "Middle & Co");
    Type(s, "Address1", "2 Side St");
    Click(s, "cmdSave");
    ASSERT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join('\n').toStdString();
    EXPECT_TRUE(companies.take()) << "a new company";
    EXPECT_FALSE(recipients.isSet());
    s.Form_Activate();
    EXPECT_EQ(ListedIDs(s), QStringList({"ACME", "ZETA", "MID"})) << "the list as the screen's own save left it";

    Click(s, "cmdEdit");
    Type(s, "City", "Portland");
    Click(s, "cmdSave");
    ASSERT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join('\n').toStdString();
    EXPECT_TRUE(companies.take()) << "an edited company";

    Click(s, "cmdEdit");
    Type(s, "Name1", "");
    Click(s, "cmdSave");
    ASSERT_EQ(iEditMode, EditModeEdit) << "refused";
    EXPECT_FALSE(companies.isSet()) << "nothing written";
    Click(s, "cmdCancel");

    s.lvCompanies()->setCurrentItem(s.lvCompanies()->topLevelItem(*FindListItemIndex(s.lvCompanies(), "ZETA") - 1));
    prompter_.yesNoAnswers = {true};
    Click(s, "cmdDelete");
    ASSERT_EQ(Count("Company", "\"CompanyID\" = 'ZETA'"), 0);
    EXPECT_TRUE(companies.take()) << "a deleted company";
    EXPECT_TRUE(recipients.take()) << "its recipients went with it";
}

// Another screen marks another company active (the orders screen's Mark As Active): the companies
// screen, shown again, highlights and details that company, quietly.
TEST_P(CompaniesScreen, ShownAgainItDetailsTheCompanyMadeActiveElsewhere)
{
    AddCompanies({"ALPHA", "BETA"});
    frmSysCompanies s;
    s.Form_Activate();
    iActiveScreen = frmSysCompanies::ScreenId;
    ASSERT_EQ(s.box("CompanyID")->text(), "ALPHA");
    twk().CurrentCompany = *twk().GetCompany("BETA");
    prompter_.said.clear();
    s.Form_Activate();
    EXPECT_EQ(twk().CurrentCompany.CompanyID, "BETA");
    EXPECT_EQ(s.box("CompanyID")->text(), "BETA");
    EXPECT_EQ(s.lvCompanies()->currentItem()->text(0), "BETA");
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join('\n').toStdString();
}

TEST_P(CompaniesScreen, SearchValuesAreBoundAndMatchWholeValuesOrWildcards)
{
    AddCompanies({"ACME", "O'Brien", "OBX", "50%OFF", "ACMEX"});
    frmSysCompanies s;
    struct Case
    {
        const char* field;
        const char* value;
        QStringList found;
    } cases[] = {
        {"CompanyID", "o'brien", {"O'Brien"}},
        {"CompanyID", "ACME", {"ACME"}},
        {"CompanyID", "AC*", {"ACME", "ACMEX"}},
        {"CompanyID", "50%*", {"50%OFF"}},
        {"CompanyID", "O_X", {}},
        {"Name1", "*'Brien Payer", {"O'Brien"}},
        {"Name1", "   ", {"50%OFF", "ACME", "ACMEX", "O'Brien", "OBX"}},
    };
    for (const Case& c : cases) {
        for (const char* f : {"CompanyID", "Name1"})
            s.searchBox(f)->clear();
        QTest::keyClicks(s.searchBox(c.field), QString::fromLatin1(c.value));
        QTest::keyClick(s.searchBox(c.field), Qt::Key_Return);
        EXPECT_EQ(ListedIDs(s), c.found) << c.field << " " << c.value;
    }
    EXPECT_TRUE(prompter_.said.filter("Error").isEmpty()) << prompter_.said.join('\n').toStdString();

    // A search that finds nothing leaves the active company as it was.
    s.searchBox("CompanyID")->setText("OBX");
    s.cmdSearch_Click();
    s.searchBox("CompanyID")->setText("NOPE");
    s.cmdSearch_Click();
    EXPECT_TRUE(ListedIDs(s).isEmpty());
    EXPECT_EQ(twk().CurrentCompany.CompanyID, "OBX");
}

TEST_P(CompaniesScreen, MoreThanFiveHundredCompaniesShowTheFirstFiveHundred)
{
    {
        TransactionScope tx(db());
        for (int i = 0; i < 502; ++i)
            ASSERT_TRUE(db().exec(
                {QStringLiteral("INSERT INTO \"Company\" (\"CompanyID\", \"RecordType\") VALUES (?, 'LOCAL')"),
                    {QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'))}}));
        ASSERT_TRUE(tx.commit());
    }
    frmSysCompanies s;
    EXPECT_EQ(s.lvCompanies()->topLevelItemCount(), 500);
    EXPECT_FALSE(s.lblDisplaying()->isHidden());
    EXPECT_EQ(s.lblDisplaying()->text(), "Displaying first 500 companies of 502. Use search to refine.");
    s.searchBox("CompanyID")->setText("C000*");
    s.cmdSearch_Click();
    EXPECT_EQ(s.lvCompanies()->topLevelItemCount(), 10);
    EXPECT_FALSE(s.lblDisplaying()->isHidden()) << "the count is of the whole table";
}

TEST_P(CompaniesScreen, SaveRefusesIncompleteInputWithEveryLine)
{
    AddCompanies({"ACME"});
    frmSysCompanies s;
    struct Case
    {
        const char* id;
        const char* taxID;
        QString lines;
        bool asStored = false; // the TaxID shown as a company stored elsewhere holds it, not typed
    } cases[] = {
        {"", "",
            "-CompanyID is required.\r\n-TaxID is required.\r\n-TaxID must be 9 digits in length.\r\n"
            "-Name1 is required.\r\n-Address1 is required.\r\n"},
        {"gLoBaL", "12345678",
            "-The CompanyID: GLOBAL, cannot be used. Please choose a different CompanyID and try again.\r\n"
            "-TaxID must be 9 digits in length.\r\n-Name1 is required.\r\n-Address1 is required.\r\n"},
        {"ACME", "123456789",
            "-Name1 is required.\r\n-Address1 is required.\r\n"
            "-A company with this ID already exists. Please choose another ID and try again.\r\n"},
        // Nine digits, not nine characters.
        {"NEW1", "12-345678", "-TaxID must be 9 digits in length.\r\n-Name1 is required.\r\n-Address1 is required.\r\n",
            true},
    };
    for (const Case& c : cases) {
        prompter_.said.clear();
        Click(s, "cmdNew");
        Type(s, "CompanyID", c.id);
        if (c.asStored)
            s.box("TaxID")->setText(QString::fromLatin1(c.taxID));
        else
            Type(s, "TaxID", c.taxID);
        Click(s, "cmdSave");
        EXPECT_EQ(prompter_.texts().join('|').toStdString(),
            ("The following errors were encountered while saving your data:\r\n" + c.lines).toStdString());
        EXPECT_EQ(iEditMode, EditModeNew);
    }
    EXPECT_EQ(Count("Company"), 1);
    Click(s, "cmdCancel");
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_EQ(s.box("CompanyID")->text(), "ACME") << "Cancel shows the stored company again";
}

TEST_P(CompaniesScreen, CreateEditRenameAndDeleteThroughTheScreen)
{
    AddCompanies({"ACME", "ZETA"});
    {
        TransactionScope tx(db());
        for (int seq = 1; seq <= 3; ++seq) {
            cBatch b = Recipient("ACME", "1099MISC", seq);
            ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, true));
        }
        ASSERT_TRUE(tx.commit());
    }
    frmSysCompanies s;

    // New: typed through the boxes; the keystroke filter keeps the TaxID to digits.
    Click(s, "cmdNew");
    EXPECT_TRUE(s.box("CompanyID")->isEnabled());
    EXPECT_FALSE(s.button("cmdDelete")->isEnabled());
    Type(s, "CompanyID", "MID");
    Type(s, "TaxID", "12-3456789");
    Type(s, "Name1", "Middle & Co");
    Type(s, "Address1", "2 Side St");
    s.check("LastFilingInd")->click();
    Click(s, "cmdSave");
    ASSERT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_EQ(ListedIDs(s), QStringList({"ACME", "ZETA", "MID"})) << "a new row goes last until the next load";
    EXPECT_EQ(s.lvCompanies()->currentItem()->text(0), "MID");
    std::optional<cCompany> mid = twk().GetCompany("MID");
    ASSERT_TRUE(mid);
    EXPECT_EQ(mid->TaxID, "123456789");
    EXPECT_EQ(mid->RecordType, "LOCAL");
    EXPECT_EQ(mid->LastFilingInd, "Y");
    EXPECT_EQ(mid->ForeignEntityInd, "N");
    EXPECT_EQ(mid->FormYear, "2012");
    EXPECT_EQ(mid->EINType, "EIN");
    EXPECT_EQ(mid->WhoStamp, cUser::kBuiltInName);
    EXPECT_EQ(mid->DateStamp, "2013-01-15 10:30:00");
    EXPECT_EQ(Count("CompanyLogo", "\"CompanyID\" = 'MID'"), 1);

    // Edit and rename ACME: its recipients and their detail rows follow.
    s.lvCompanies()->setCurrentItem(s.lvCompanies()->topLevelItem(0));
    Click(s, "cmdEdit");
    EXPECT_EQ(iEditMode, EditModeEdit);
    Type(s, "CompanyID", "ACME2");
    Type(s, "City", "Portland");
    Click(s, "cmdSave");
    ASSERT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(ListedIDs(s), QStringList({"ACME2", "ZETA", "MID"}));
    EXPECT_EQ(Count("Company", "\"CompanyID\" = 'ACME'"), 0);
    EXPECT_EQ(twk().GetCompany("ACME2")->City, "Portland");
    EXPECT_EQ(Count("Recipient", "\"CompanyID\" = 'ACME2'"), 3);
    EXPECT_EQ(Count("1099MISCDetail", "\"CompanyID\" = 'ACME2'"), 3);
    EXPECT_EQ(Count("Recipient", "\"CompanyID\" = 'ACME'"), 0);
    EXPECT_EQ(Count("CompanyLogo", "\"CompanyID\" = 'ACME2'"), 1);

    // Delete asks first; No keeps the company.
    Click(s, "cmdDelete");
    EXPECT_EQ(Count("Company", "\"CompanyID\" = 'ACME2'"), 1);
    prompter_.yesNoAnswers = {true};
    Click(s, "cmdDelete");
    EXPECT_EQ(ListedIDs(s), QStringList({"ZETA", "MID"}));
    EXPECT_EQ(Count("Recipient"), 0);
    EXPECT_EQ(twk().CurrentCompany.CompanyID, "ZETA") << "the row at the deleted one's place becomes active";
}

// A stored value longer than its box's room (a document's or the template's company sheet's ZIP+4,
// telephone number with its extension, a long name) is shown whole, and an Edit that changes
// another box saves it unchanged: the room limits typing only. A filing year, EIN type or default
// form the list does not offer is shown in its list and saved as it is, never as the item shown
// before.
TEST_P(CompaniesScreen, AStoredValueIsShownWholeAndSavedUnchanged)
{
    const struct
    {
        const char* key;
        QString cCompany::*member;
        QString stored;
    } boxes[] = {
        {"CompanyID", &cCompany::CompanyID, QStringLiteral("HARBOR-WALK-SUPPLY-AND-MARINE-TRADING-COMPANY-OF-SALEM")},
        {"Name1", &cCompany::Name1, QStringLiteral("Harbor Walk Supply and Marine Trading Company")},
        {"Address1", &cCompany::Address1, QStringLiteral("Suite 400 Pickering Wharf Building Number 12")},
        {"City", &cCompany::City, QStringLiteral("Manchester by the Sea Township of Essex Co")},
        {"State", &cCompany::State, QStringLiteral("MAS")},
        {"ZipCode", &cCompany::ZipCode, QStringLiteral("01970-1234")},
        {"TelephoneNumber", &cCompany::TelephoneNumber, QStringLiteral("(978) 555-0100")},
        {"TelephoneExtension", &cCompany::TelephoneExtension, QStringLiteral("12345")},
        {"FaxNumber", &cCompany::FaxNumber, QStringLiteral("+1 (978) 555-0199 x7")},
        {"WebSite", &cCompany::WebSite, QString(1010, QLatin1Char('w'))},
        {"EMailAddress", &cCompany::EMailAddress,
            QStringLiteral("ledger@") + QString(250, QLatin1Char('h')) + QStringLiteral(".example")},
        {"CountryCode", &cCompany::CountryCode, QStringLiteral("USA")},
        {"ProvCode", &cCompany::ProvCode, QStringLiteral("ONT")},
        {"Address2", &cCompany::Address2, QStringLiteral("Attention Accounts Payable Department Floor 3")},
    };
    const QString id = boxes[0].stored;
    cCompany before = Company(id);
    before.TaxID = QStringLiteral("123456789");
    before.Name2 = QStringLiteral("Old Name 2");
    for (const auto& b : boxes)
        before.*b.member = b.stored;
    before.ForeignEntityInd = before.TransferAgentInd = before.LastFilingInd = QStringLiteral("N");
    before.FormYear = QStringLiteral("2013");
    before.EINType = QStringLiteral("XI-EIN");
    before.DefaultForm = QStringLiteral("1099-K");
    // A template phone "978-555-0100 x204" as the company sheet stores it, on a second company.
    cCompany templated = Company(QStringLiteral("AAA"));
    templated.TaxID = QStringLiteral("987654321");
    templated.Address1 = QStringLiteral("1 Main St");
    templated.TelephoneNumber = QStringLiteral("9785550100204");
    templated.FormYear = QStringLiteral("2012");
    for (cCompany c : {templated, before})
        ASSERT_TRUE(twk().Insert(c, RecordKind::Company, false));

    frmSysCompanies s;
    ASSERT_EQ(s.box("CompanyID")->text(), "AAA");
    EXPECT_EQ(s.box("TelephoneNumber")->text(), "9785550100204");
    Click(s, "cmdEdit");
    Click(s, "cmdSave");
    ASSERT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(twk().GetCompany("AAA").value_or(cCompany()).TelephoneNumber, "9785550100204");

    // The long company, shown after one whose year, EIN type and form the lists hold.
    s.lvCompanies()->setCurrentItem(s.lvCompanies()->topLevelItem(1));
    ASSERT_EQ(s.box("CompanyID")->text(), id);
    for (const auto& b : boxes)
        EXPECT_EQ(s.box(QLatin1String(b.key))->text(), b.stored) << b.key;
    EXPECT_EQ(GetSelectedListText(s.lstFYear()), "2013");
    EXPECT_EQ(GetSelectedListText(s.lstEINType()), "XI-EIN");
    EXPECT_EQ(GetSelectedListText(s.lstDefaultForm()), "1099-K");

    // Edit, the keyboard passing through every box (each left without a change), then Name 2 typed.
    Click(s, "cmdEdit");
    for (const auto& b : boxes) {
        QLineEdit* box = s.box(QLatin1String(b.key));
        box->setFocus();
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &out);
        EXPECT_EQ(box->text(), b.stored) << b.key;
    }
    Type(s, "Name2", "New Name 2");
    Click(s, "cmdSave");
    ASSERT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join('\n').toStdString();
    cCompany expected = before;
    expected.Name2 = QStringLiteral("New Name 2");
    const cCompany after = twk().GetCompany(id).value_or(cCompany());
    EXPECT_EQ(after.Clone().GetXML().toStdString(), expected.Clone().GetXML().toStdString());

    // Shown again, the first company's own choices are selected and the kept items are gone.
    s.lvCompanies()->setCurrentItem(s.lvCompanies()->topLevelItem(0));
    EXPECT_EQ(GetSelectedListText(s.lstFYear()), "2012");
    EXPECT_EQ(s.lstFYear()->count(), 6);
    EXPECT_EQ(s.lstEINType()->count(), 5);
    EXPECT_EQ(s.lstDefaultForm()->count(), 24);

    // Typing and pasting stop at the room: a ZIP code typed past nine digits stops there.
    Click(s, "cmdEdit");
    Type(s, "ZipCode", "019701234567");
    EXPECT_EQ(s.box("ZipCode")->text(), "019701234");
    Click(s, "cmdCancel");
}

TEST_P(CompaniesScreen, RefusalsOfTheEditor)
{
    AddCompanies({"ACME"});
    ASSERT_TRUE(db().exec({"UPDATE \"Company\" SET \"RecordType\" = 'ORDERP'", {}}));
    frmSysCompanies s;
    Click(s, "cmdEdit");
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_EQ(prompter_.texts().value(0), "A Company of this type cannot be edited!");

    cDefault gambling;
    gambling.DefaultID = "GamblingMode";
    gambling.DValue = "Y";
    twk().Defaults.append(gambling);
    prompter_.said.clear();
    Click(s, "cmdDelete");
    EXPECT_EQ(prompter_.texts(), QStringList({"A company record cannot be deleted while in W-2G mode."}));
    twk().Defaults.clear();

    prompter_.said.clear();
    prompter_.yesNoAnswers = {true};
    Click(s, "cmdDelete");
    EXPECT_EQ(prompter_.texts().value(1), "A Company of this type cannot be deleted!");
    EXPECT_EQ(Count("Company"), 1);

    // A user without the right is refused before anything else.
    cUser clerk;
    clerk.UserID = "clerk";
    twk().CurrentUser = clerk;
    for (auto [button, text] :
        {std::pair {"cmdNew", "create"}, std::pair {"cmdEdit", "edit"}, std::pair {"cmdDelete", "delete"}}) {
        prompter_.said.clear();
        Click(s, button);
        EXPECT_EQ(prompter_.said,
            QStringList(
                {QStringLiteral("info|Authorization Denied|You are not authorized to %1 companies.").arg(text)}));
    }
    EXPECT_EQ(iEditMode, EditModeBrowse);
}

TEST_P(CompaniesScreen, DeletingACompanyOf1500RecipientsLeavesNoRowOfItAnywhere)
{
    AddCompanies({"ACME", "BIG"});
    {
        TransactionScope tx(db());
        for (int seq = 1; seq <= 1500; ++seq) {
            cBatch b = Recipient("BIG", seq % 2 ? "1099MISC" : "1099INT", seq);
            ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, true));
        }
        cBatch keep = Recipient("ACME", "1099MISC", 1);
        ASSERT_TRUE(twk().Insert(keep, RecordKind::Recipient, true));
        ASSERT_TRUE(tx.commit());
    }
    frmSysCompanies s;
    s.lvCompanies()->setCurrentItem(s.lvCompanies()->topLevelItem(1));
    ASSERT_EQ(twk().CurrentCompany.CompanyID, "BIG");
    prompter_.yesNoAnswers = {true};
    Click(s, "cmdDelete");
    EXPECT_EQ(ListedIDs(s), QStringList({"ACME"}));
    EXPECT_EQ(twk().CurrentCompany.CompanyID, "ACME");

    // Every table that has a CompanyID column.
    QStringList left;
    std::optional<QSqlQuery> tables = db().select({db().dialect().tableNamesQuery(), {}});
    ASSERT_TRUE(tables);
    QStringList names;
    while (tables->next())
        names << tables->value(0).toString();
    int checked = 0;
    for (const QString& t : names) {
        std::optional<QSqlQuery> probe
            = db().select({"SELECT * FROM " + SqlDialect::quote(t) + db().dialect().limit(1), {}});
        if (!probe || probe->record().indexOf("CompanyID") < 0)
            continue;
        ++checked;
        if (const int n = Count(t, "\"CompanyID\" = 'BIG'"); n != 0)
            left << t + '=' + QString::number(n);
    }
    EXPECT_GT(checked, 10);
    EXPECT_EQ(left, QStringList());
    EXPECT_EQ(Count("Recipient", "\"CompanyID\" = 'ACME'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, CompaniesScreen, TestEngines(), TestEngineName);

} // namespace
