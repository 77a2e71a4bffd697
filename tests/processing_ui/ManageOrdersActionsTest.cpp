/*
 * Presses the action buttons of the order screen and checks what each one says, stores or sends. A
 * test usually seeds and loads one order with Show, queues dialog answers in prompter_, presses
 * with Click, then reads the messages, the database or the fake service. The card number test
 * loads its orders itself, because its button works only in edit state. Where messages are
 * compared exactly, prompter_.said is cleared just before the judged click, so that nothing from
 * loading the order is counted.
 */
#include "data/FieldCipher.h"
#include "data/cTWK.h"
#include "data/cTWKOrders.h"
#include "processing/ui/frmProcOrders.h"
#include "processing_ui/ProcessingScreenFixture.h"
#include "support/FakeProcessingService.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <optional>

namespace {

// A failed ASSERT inside Show or Click ends only that helper and the test runs on, so read the
// first reported failure first; later ones may just follow from it.
class ManageOrdersActions : public ProcessingScreenTest
{
protected:
    // The order shown in the screen, as the operator would have it after clicking its row.
    void Show(
        frmProcOrders& screen, int id, const QString& type, const QString& customer = QStringLiteral("ann@example.com"))
    {
        // SeedOrder takes no order type, so an UPDATE adds it. Both writes come before
        // activateScreen, which fills the list from the table.
        SeedOrder(id, QStringLiteral("P"), customer);
        ASSERT_TRUE(db().exec(
            {QStringLiteral("UPDATE \"TWKOrders\" SET \"OrderType\" = ? WHERE \"OrderID\" = ?"), {type, id}}));
        screen.activateScreen();
        ASSERT_GT(screen.list()->topLevelItemCount(), 0);
        // The list is newest first, so row 0 is the order just seeded only while a test seeds
        // rising ids. The check of the OrderID box below catches a seed that breaks this.
        screen.list()->setCurrentItem(screen.list()->topLevelItem(0));
        screen.lvList_Click();
        ASSERT_EQ(screen.box(QStringLiteral("OrderID"))->text(), QString::number(id));
    }
    void Click(frmProcOrders& screen, const char* name)
    {
        QPushButton* b = screen.button(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        // click() on a disabled button does nothing and reports nothing, so a test that expects
        // silence would pass without the action ever running.
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
};

} // namespace

// A wrong order type is told at once, before any dialog; a cancelled dialog ends the action silently.
TEST_P(ManageOrdersActions, EachButtonChecksTheOrderTypeFirstAndStopsOnCancel)
{
    struct Case
    {
        const char* button;
        const char* type;
        // Beginnings of the expected messages, in order, each as kind, title and text parted by
        // "|". An empty title gives "info||".
        QStringList said;
    };
    // The first three rows have a wrong type and expect the refusal alone. The other four have an
    // accepted type and expect the dialog alone; no answer is queued for it, which counts as
    // cancelled. cmdViewAttach and cmdPostBTINFile appear on both sides.
    const Case cases[] = {
        {"cmdViewAttach", "SOFTWARE", {"info||Invalid Order Type. Order Type must be Excel or BTIN"}},
        {"cmdPostBTINFile", "EXCEL", {"info||Invalid Order Type. Order Type must be BTIN or Software."}},
        {"cmdGenBTINCheck", "EXCEL", {"info||Invalid Order Type. Order Type must be BTIN"}},
        {"cmdViewAttach", "BTIN", {"folder|Select Attachment Folder|"}},
        {"cmdExportXML", "SOFTWARE", {"folder|Select Attachment Folder|"}},
        {"cmdPostBTINFile", "SOFTWARE", {"save|"}},
        {"cmdSPMM", "SOFTWARE", {"input|Enter Customer Message|Enter custom message information"}},
    };
    // Raised before use, so the seven cases get orders 101 to 107. The earlier orders stay in the
    // table, and the rising ids keep the current one on top of the list.
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.type);
        frmProcOrders screen;
        Show(screen, ++id, QLatin1String(c.type));
        prompter_.said.clear();
        Click(screen, c.button);
        // The exact count shows that nothing follows a refusal or a cancelled dialog; it also
        // keeps the index below within the list.
        ASSERT_EQ(prompter_.said.size(), c.said.size()) << prompter_.said.join('\n').toStdString();
        for (int i = 0; i < c.said.size(); ++i)
            EXPECT_TRUE(prompter_.said[i].startsWith(c.said[i])) << prompter_.said[i].toStdString();
    }
    // Checked once for all seven orders: neither a refusal nor a cancel may leave a note.
    EXPECT_EQ(Count("TWKOrderNotes", "1 = 1"), 0);
}

// The chosen result file and the order shown reach the posting: another order's file is refused.
TEST_P(ManageOrdersActions, PostBTINResultRefusesAnotherOrdersFile)
{
    QTemporaryDir dir;
    // The name begins with 1234 while the order shown is 234. As "1234BTIN" contains "234BTIN", a
    // check that merely searched the name for the order id would accept this file.
    const QString other = QDir(dir.path()).filePath(QStringLiteral("1234BTIN0115.txt"));
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("123456789,Ann,0\r\n");
    f.close();
    frmProcOrders screen;
    Show(screen, 234, QStringLiteral("BTIN"));
    prompter_.fileAnswers = {other};
    prompter_.said.clear();
    Click(screen, "cmdPostBTINFile");
    // The file dialog is recorded in said as well, so the refusal is the last entry and not the
    // only one.
    EXPECT_EQ(prompter_.said.last(),
        "info||File ID does not match order id. Please verify you have selected the proper file and try again.");
}

// Send PM E-Mail goes to the order's customer and is noted once on the order.
TEST_P(ManageOrdersActions, SendPMEMailReachesTheServiceAndNotesTheOrder)
{
    // Environment variables belong to the whole process, so this one is set before the click that
    // talks to the service and removed straight after it.
    qputenv("TARNWICK_SERVICE_TIMEOUT_MS", "3000");
    FakeProcessingService fake;
    fake.use();
    frmProcOrders screen;
    Show(screen, 1234, QStringLiteral("SOFTWARE"));
    // The typed text ends up behind "Notes:" in the order note checked below.
    prompter_.inputAnswers = {QStringLiteral("mailed today")};
    Click(screen, "cmdSPMM");
    qunsetenv("TARNWICK_SERVICE_TIMEOUT_MS");
    // Stops here if no mail arrived, since the next line reads the first one.
    ASSERT_EQ(fake.emails().size(), 1) << prompter_.said.join('\n').toStdString();
    EXPECT_TRUE(fake.emails()[0].xml.contains(QStringLiteral("<EMail>ann@example.com</EMail>")));
    EXPECT_EQ(Count("TWKOrderNotes", "\"OrderID\" = 1234 AND \"Message0\" = ?",
                  {QStringLiteral("Sent Print and Mail e-mail confirmation to customer. Notes:mailed today")}),
        1);
}

// Clear CC Num leaves twelve asterisks and the last four characters, written on save; the full
// number reaches no note.
TEST_P(ManageOrdersActions, ClearCardNumberMasksTheStoredNumberOnSave)
{
    struct Case
    {
        // stored is the number in clear, encrypted when seeded; shown is what the box, and after
        // Save the order, must hold.
        int id;
        const char* stored;
        const char* shown;
    };
    ReversingCipher cipher;
    twk().SetCardCipher(&cipher);
    // The mask has a fixed width of twelve whatever the number's length: the 19 characters of the
    // first case become twelve asterisks and 1234. A number shorter than four characters keeps all
    // it has, so 123 follows the asterisks whole. An empty number gets no mask.
    const Case cases[]
        = {{11, "4111 1111 1111 1234", "************1234"}, {12, "123", "************123"}, {13, "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SeedOrder(c.id, QStringLiteral("P"));
        // The first character decides: "" seeds an empty QString instead of an encrypted empty
        // text, so the order really has no number.
        ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"TWKOrders\" SET \"CCNumber\" = ? WHERE \"OrderID\" = ?"),
            {*c.stored ? twk().CardCipher(CardKey::Use::Write)->Encrypt(QLatin1String(c.stored)) : QString(), c.id}}));
        frmProcOrders screen;
        screen.activateScreen();
        screen.list()->setCurrentItem(screen.list()->topLevelItem(0));
        screen.lvList_Click();
        EXPECT_FALSE(screen.button(QStringLiteral("cmdClearCCNum"))->isEnabled()) << "edit state only";
        prompter_.said.clear();
        screen.cmdEdit_Click();
        ASSERT_EQ(iEditMode, EditModeEdit) << prompter_.said.join('\n').toStdString();
        prompter_.said.clear();
        Click(screen, "cmdClearCCNum");
        // The short number is the hard case here: the last four characters of "************123"
        // are "*123", so masking it afresh would give thirteen asterisks.
        Click(screen, "cmdClearCCNum"); // a second press changes nothing
        EXPECT_EQ(screen.box(QStringLiteral("CCNumber"))->text(), QLatin1String(c.shown));
        // Without a number each press answers with the message and the box stays empty, so there
        // is no save to check.
        if (!*c.stored) {
            EXPECT_EQ(
                prompter_.texts(), (QStringList {"No credit card number present", "No credit card number present"}));
            continue;
        }
        screen.cmdSave_Click();
        // The order is read back through twk(), which returns the number readable, so it compares
        // directly with the masked text.
        const std::optional<cTWKOrders> saved = twk().GetTWKOrder(QString::number(c.id));
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->CCNumber, QLatin1String(c.shown));
        // The search covers the notes of all orders. In the second case the pattern is %123%,
        // which the masked number of order 11, ending in 1234, would match too, so masked numbers
        // have to stay out of the notes as well.
        EXPECT_EQ(
            Count("TWKOrderNotes", "\"Message0\" LIKE ?", {QStringLiteral("%") + QLatin1String(c.stored) + "%"}), 0);
    }
    // cipher is a local of this test, so twk() must give up its pointer before it goes out of
    // scope.
    twk().SetCardCipher(nullptr);
}

// Details counts every recipient of the order's own company, per form; the id is bound, so a quote in
// it neither breaks the statement nor reaches another company. Other order types are refused.
TEST_P(ManageOrdersActions, DetailsCountsTheCompanysRecipientsPerForm)
{
    const QString company = QStringLiteral("O'B");
    // Both companies get the same forms and the same batch id, so CompanyID alone keeps their
    // recipients apart.
    for (const QString& id : {company, QStringLiteral("CO1")}) {
        ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"Company\" (\"CompanyID\") VALUES (?)"), {id}}));
        for (const char* form : {"1099MISC", "1099INT"})
            ASSERT_TRUE(db().exec(
                {QStringLiteral("INSERT INTO \"Batch\" (\"CompanyID\", \"FormID\", \"BatchID\") VALUES (?, ?, 'B1')"),
                    {id, QString::fromLatin1(form)}}));
    }
    // Runs on across the forms: 1099MISC gets 1 to 3 and 1099INT gets 4 and 5.
    int seq = 0;
    for (const char* form : {"1099MISC", "1099MISC", "1099MISC", "1099INT", "1099INT"})
        ASSERT_TRUE(db().exec(
            {QStringLiteral("INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", \"TaxID\") "
                            "VALUES (?, ?, 'B1', ?, '123456789')"),
                {company, QString::fromLatin1(form), ++seq}}));
    // The other company's recipient: a count that ignored the company would show 4 for 1099MISC
    // and a total of 6.
    ASSERT_TRUE(db().exec(
        {QStringLiteral("INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", \"TaxID\") "
                        "VALUES ('CO1', '1099MISC', 'B1', 1, '123456789')"),
            {}}));

    frmProcOrders screen;
    Show(screen, 7, QStringLiteral("SOFTWARE"));
    // The seeded order belongs to CO1; the button goes by what the box holds, so no order of the
    // quoted company is needed.
    screen.box(QStringLiteral("CompanyID"))->setText(company);
    prompter_.said.clear();
    Click(screen, "cmdDetails");
    ASSERT_EQ(prompter_.texts().size(), 1);
    const QString text = prompter_.texts().first();
    EXPECT_TRUE(text.endsWith(QLatin1String("\r\nTotal: 5"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("FormID: 1099MISC / Recip: 3\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("FormID: 1099INT / Recip: 2\r\n"))) << text.toStdString();

    screen.box(QStringLiteral("CompanyID"))->setText(QStringLiteral("NONE"));
    prompter_.said.clear();
    Click(screen, "cmdDetails");
    EXPECT_EQ(prompter_.texts(), QStringList {QStringLiteral("\r\nTotal: 0")});

    // Only the box changes; the stored order is still SOFTWARE, so the type check reads the box
    // too.
    screen.box(QStringLiteral("OrderType"))->setText(QStringLiteral("EXCEL"));
    prompter_.said.clear();
    Click(screen, "cmdDetails");
    EXPECT_EQ(prompter_.texts(), QStringList {QStringLiteral("Invalid Order Type. Order Type must be Software")});
}

// Copy puts the CompanyID box's text on the clipboard as it stands and says so.
TEST_P(ManageOrdersActions, CopyCompanyPutsTheIdOnTheClipboard)
{
    frmProcOrders screen;
    Show(screen, 8, QStringLiteral("SOFTWARE"));
    prompter_.said.clear();
    Click(screen, "cmdCopyCompany");
    // CO1 is the company that SeedOrder gives an order; Show does not change it.
    EXPECT_EQ(QApplication::clipboard()->text(), QLatin1String("CO1"));
    EXPECT_EQ(prompter_.texts(), QStringList {QStringLiteral("Copied to Clipboard!")});
}

// Mark As Active makes the order's company current and says so; an empty CompanyID box does nothing.
TEST_P(ManageOrdersActions, MarkActiveMakesTheOrdersCompanyCurrent)
{
    ASSERT_TRUE(db().exec(
        {QStringLiteral("INSERT INTO \"Company\" (\"CompanyID\", \"Name1\") VALUES ('CO1', 'Acme Ltd')"), {}}));
    // Emptied first so that a company left current earlier cannot satisfy the checks.
    twk().CurrentCompany = cCompany();
    frmProcOrders screen;
    Show(screen, 9, QStringLiteral("EXCEL"));
    prompter_.said.clear();
    Click(screen, "cmdMarkActive");
    EXPECT_EQ(twk().CurrentCompany.CompanyID, QLatin1String("CO1"));
    // The name is nowhere on the order, so it shows that the company's record was loaded and not
    // just its id copied.
    EXPECT_EQ(twk().CurrentCompany.Name1, QLatin1String("Acme Ltd"));
    EXPECT_EQ(prompter_.texts(), QStringList {QStringLiteral("CO1 Set as active company.")});

    // Emptied again, otherwise CO1 from the first press would hide whether the second one set
    // anything.
    twk().CurrentCompany = cCompany();
    screen.box(QStringLiteral("CompanyID"))->clear();
    prompter_.said.clear();
    Click(screen, "cmdMarkActive");
    EXPECT_TRUE(twk().CurrentCompany.CompanyID.isEmpty());
    EXPECT_TRUE(prompter_.said.isEmpty());
}

// The 1042-S is not in a FIRE file: Details shows its recipients as not e-filed.
TEST_P(ManageOrdersActions, DetailsShowsThe1042SRecipientsAsNotEFiled)
{
    ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"Company\" (\"CompanyID\") VALUES ('CO1')"), {}}));
    int seq = 0;
    for (const char* form : {"1042S", "1042S", "1099MISC"}) {
        // One batch per form: seq is 0 at the first 1042S and 1 at the second, which is skipped
        // because it would insert CO1/1042S/B1 twice. The 1099MISC comes at 2 and gets its own.
        if (seq == 0 || QLatin1String(form) == QLatin1String("1099MISC")) {
            ASSERT_TRUE(db().exec(
                {QStringLiteral(
                     "INSERT INTO \"Batch\" (\"CompanyID\", \"FormID\", \"BatchID\") VALUES ('CO1', ?, 'B1')"),
                    {QString::fromLatin1(form)}}));
        }
        ASSERT_TRUE(
            db().exec({QStringLiteral("INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\") "
                                      "VALUES ('CO1', ?, 'B1', ?)"),
                {QString::fromLatin1(form), ++seq}}));
    }
    frmProcOrders screen;
    Show(screen, 7, QStringLiteral("SOFTWARE"));
    screen.box(QStringLiteral("CompanyID"))->setText(QStringLiteral("CO1"));
    prompter_.said.clear();
    Click(screen, "cmdDetails");
    ASSERT_EQ(prompter_.texts().size(), 1);
    const QString text = prompter_.texts().first();
    EXPECT_TRUE(text.contains(QLatin1String("FormID: 1042S / Recip: 2 / not e-filed: not in the FIRE file (Publication "
                                            "1220); the 1042-S needs its own filing\r\n")))
        << text.toStdString();
    // The line break right after the count shows that an e-filed form carries no remark.
    EXPECT_TRUE(text.contains(QLatin1String("FormID: 1099MISC / Recip: 1\r\n"))) << text.toStdString();
    // Recipients that are not e-filed still count in the total: 2 + 1 = 3.
    EXPECT_TRUE(text.endsWith(QLatin1String("\r\nTotal: 3"))) << text.toStdString();
}

// Runs every test of the suite once for each engine that TestEngines() lists.
INSTANTIATE_TEST_SUITE_P(Engines, ManageOrdersActions, TestEngines(), TestEngineName);
