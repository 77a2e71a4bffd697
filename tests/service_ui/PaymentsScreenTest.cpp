/*
 * Drives the payment screen against a fake processing service, once for each database engine the
 * suite is given. A test opens an entry with New, types the card, queues the answer to the charge
 * question and submits; it then compares the prompts, the requests the fake received, the Orders
 * and OrderReceipts tables and the state of the screen. New has to come before typing, because the
 * boxes are disabled until then and New empties them. The program's log is captured as well, so
 * that card data can be searched for there.
 */
#include "service/ui/frmTranPrePay.h"
#include "service_ui/ServiceScreenTest.h"
#include "support/CaptionFit.h"
#include "support/TestPaths.h"
#include "widgets/ControlArrays.h"
#include "widgets/KeyboardUse.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Sixteen digits ending in 1111, so the masked form expected on receipts is twelve X's followed by
// 1111.
const QString kCard = QStringLiteral("4111111111111111");
// These four digits occur in none of the other values TypeCard enters, so a search for them is not
// answered by an address, a ZIP code or the expiry.
const QString kCvv = QStringLiteral("7351");

// Everything the program logs while a test runs.
QStringList g_log;
// Qt takes a plain function as message handler, which is why the texts go to a global list and not
// to a member of the fixture. The message is not passed on to the earlier handler.
void Record(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_log << text;
}

// The screen is a member, so it is built before SetUp runs and destroyed after TearDown; messages
// logged at those two moments are not in g_log.
class PaymentsScreen : public ServiceScreenTest
{
protected:
    // The log list is global and would otherwise still hold the previous test's messages. The
    // clock is fixed in December 2012, so the expiry 1214 that TypeCard enters lies two years
    // ahead whatever day the tests run.
    void SetUp() override
    {
        ServiceScreenTest::SetUp();
        g_log.clear();
        previousHandler_ = qInstallMessageHandler(Record);
        clock_.set(QDateTime(QDate(2012, 12, 15), QTime(10, 30, 0)));
    }
    void TearDown() override
    {
        qInstallMessageHandler(previousHandler_);
        ServiceScreenTest::TearDown();
    }

    // Finds a box by the data field it is bound to, so the tests do not depend on its index. The
    // key must name an existing box: text() and the tests use the result without checking for
    // null.
    QLineEdit* box(const char* key) const
    {
        for (const auto& [index, b] : screen.txtCompInfo())
            if (DataField::of(b) == QLatin1String(key))
                return b;
        return nullptr;
    }
    QString text(const char* key) const { return box(key)->text(); }

    // New, then every box typed as a user types it; the amount is left to the caller.
    void TypeCard()
    {
        // New comes first because a disabled box ignores key presses, and because it clears what
        // an earlier entry left, so the typed values are not added to old ones.
        screen.cmdNew_Click();
        // The contact ZIP code 97301 and the card ZIP code 97399 differ on purpose of the checks:
        // a request can then be searched for the one without finding the other.
        const std::pair<const char*, QString> typed[]
            = {{"ContactFirstName", "Ann"}, {"ContactLastName", "Lee"}, {"ContactAddress1", "1 Main St"},
                {"ContactCity", "Salem"}, {"ContactState", "OR"}, {"ContactZipCode", "97301"}, {"CardNumber", kCard},
                {"CardExp", "1214"}, {"CardZip", "97399"}, {"CardCVV", kCvv}};
        for (const auto& [key, value] : typed)
            QTest::keyClicks(box(key), value);
        // Chosen after New, since New puts the list back to Visa.
        screen.lstCtype()->setCurrentText(QStringLiteral("MasterCard"));
    }
    // The answer is queued before the click because the charge question is asked while the click
    // is handled. Assigning the list also drops an answer left unused when an earlier submission
    // failed its checks and never asked.
    void Submit(bool confirm = true)
    {
        prompter_.yesNoAnswers = {confirm};
        QTest::mouseClick(screen.cmdSave(), Qt::LeftButton);
    }
    // Counts by action, so requests of another kind to the same fake do not change the result.
    int PrePaymentRequests() const
    {
        int n = 0;
        for (const auto& r : fake.requests())
            n += r.action == QLatin1String("PrePayment");
        return n;
    }

    frmTranPrePay screen;
    QtMessageHandler previousHandler_ = nullptr;
};

} // namespace

TEST_P(PaymentsScreen, NewNeedsTheContactBlockAndCancelKeepsTheTexts)
{
    EXPECT_TRUE(screen.cmdNew()->isEnabled());
    EXPECT_FALSE(box("CardNumber")->isEnabled());
    EXPECT_FALSE(screen.cmdSave()->isEnabled());

    // One missing contact field is enough for New to refuse: putting back the e-mail address alone
    // makes it work further down.
    twk().Registration.EmailAddr.clear();
    screen.cmdNew_Click();
    EXPECT_EQ(prompter_.texts(),
        QStringList {"-Please enter your contact details (first name, last name and e-mail "
                     "address) on the Registration Details screen before creating a payment.\r\n"});
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_FALSE(box("CardNumber")->isEnabled());

    twk().Registration.EmailAddr = QStringLiteral("ann@example.com");
    // Index 3 is the last of the four entries; New is expected to show Visa whatever was chosen
    // before.
    screen.lstCtype()->setCurrentIndex(3);
    screen.cmdNew_Click();
    EXPECT_EQ(iEditMode, EditModeNew);
    EXPECT_EQ(screen.lstCtype()->currentText(), "Visa");
    EXPECT_TRUE(box("CardNumber")->isEnabled() && screen.cmdSave()->isEnabled() && screen.cmdCancel()->isEnabled());
    EXPECT_FALSE(screen.cmdNew()->isEnabled());
    EXPECT_EQ(screen.lstCtype()->count(), 4);

    QTest::keyClicks(box("ContactCity"), "Salem");
    QTest::mouseClick(screen.cmdCancel(), Qt::LeftButton);
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_FALSE(box("ContactCity")->isEnabled());
    // Cancel only disables the boxes and leaves their texts to be read; it is the next New that
    // empties them.
    EXPECT_EQ(text("ContactCity"), "Salem");
    screen.cmdNew_Click();
    EXPECT_EQ(text("ContactCity"), "");
}

// Cancel answers to L, as on every screen; the captions hold one letter fewer than there are of
// them, so Last Name, the box after First Name's, goes without, with the read-only quote.
TEST_P(PaymentsScreen, CancelHasItsKeyAndEveryOtherCaptionItsOwn)
{
    KeyboardUse::PrepareScreen(&screen);
    // In Qt the ampersand marks the letter after it as the shortcut, here the final l.
    EXPECT_EQ(screen.cmdCancel()->text(), "Cance&l");
    // The whole list is compared, so the test fails when a third caption loses its key and also
    // when one of these two gains one.
    EXPECT_EQ(KeylessCaptions(&screen), (QStringList {"\"Last Name:\": no key", "\"Quote Price:\": no key"}));
}

TEST_P(PaymentsScreen, TypedTextIsFilteredAndTheAmountFormattedWhenLeft)
{
    screen.cmdNew_Click();
    // Nineteen characters are typed and sixteen stay: the dash, the space and the x are dropped
    // one by one as they arrive. In the same way the expiry loses its slash, the state its dot and
    // the amount its dollar sign, but not its decimal point.
    QTest::keyClicks(box("CardNumber"), "4111-1111 1111x1111");
    QTest::keyClicks(box("CardExp"), "12/14");
    QTest::keyClicks(box("ContactState"), "O.R");
    QTest::keyClicks(box("TTLPrice"), "$12.5");
    EXPECT_EQ(text("CardNumber"), kCard);
    EXPECT_EQ(text("CardExp"), "1214");
    EXPECT_EQ(text("ContactState"), "OR");
    EXPECT_EQ(text("TTLPrice"), "12.5");
    // Formatting waits until the box is left: the text is still 12.5 just above and becomes 12.50
    // only now.
    QTest::keyClick(box("TTLPrice"), Qt::Key_Return); // the box is left
    EXPECT_EQ(text("TTLPrice"), "12.50");
    EXPECT_EQ(box("CardCVV")->echoMode(), QLineEdit::Password);
}

// A paste into a box of digits is judged whole: its digits taken when they fit, or refused with a
// word, never cut to another card number or ZIP code. The word never repeats a card's number or
// code, and nothing of them reaches the log. A value another screen fills in is shown whole, for
// the checks to judge.
TEST_P(PaymentsScreen, APasteIsTakenWholeOrRefusedByName)
{
    screen.cmdNew_Click();
    // Here shown is the box's text after the paste, and said is how the refusal must begin; a null
    // said means the paste is taken without a word. Separators are not counted: 01970-1234 becomes
    // nine digits and fits, while 4111 1111 1111 1111 1 makes 17 digits for a box of 16 and is
    // refused.
    const struct
    {
        const char* key;
        const char* pasted;
        const char* shown;
        const char* said = nullptr;
    } cases[] = {
        {"CardNumber", "4111 1111 1111 1111", "4111111111111111"},
        {"CardNumber", "4111 1111 1111 1111 1", "",
            "The paste was not taken: this box takes it as 17 characters, and has room for 16."},
        {"CardZip", "01970-1234", "019701234"},
        {"CardZip", "01970-12345", "",
            "\"01970-12345\" was not pasted: this box takes it as 0197012345, 10 characters"},
        {"ContactZipCode", "01970-1234", "019701234"},
        {"ContactZipCode", "01970-1234-56789", "",
            "\"01970-1234-56789\" was not pasted: this box takes it as 01970123456789, 14 characters, and has room "
            "for 11."},
        {"CardCVV", "73512", "73512"},
        {"CardCVV", "735 128", "", "The paste was not taken: this box takes it as 6 characters, and has room for 5."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.pasted);
        QLineEdit* b = box(c.key);
        // Emptied for each case, because several cases use the same box; an empty text afterwards
        // then means that nothing of the paste went in.
        b->clear();
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        b->setFocus();
        // Prompts pile up over the cases, so each case compares with the count before its own
        // paste: one more for a refusal, none for a paste that was taken.
        const qsizetype said = prompter_.texts().size();
        // Pasted with the keyboard, as a user does it, because setting the text from code is not
        // filtered, as the end of this test shows.
        QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(b->text(), QString::fromLatin1(c.shown));
        if (c.said) {
            ASSERT_EQ(prompter_.texts().size(), said + 1);
            EXPECT_TRUE(prompter_.texts().last().startsWith(QString::fromLatin1(c.said)))
                << prompter_.texts().last().toStdString();
        } else {
            EXPECT_EQ(prompter_.texts().size(), said) << prompter_.texts().join('\n').toStdString();
        }
    }
    // Looks for fragments rather than whole numbers, so a shortened or partly quoted number is
    // found too. The ZIP codes that refusals may quote contain neither fragment.
    for (const QString& text : prompter_.texts() + g_log)
        for (const char* secret : {"41111", "735"})
            EXPECT_FALSE(text.contains(QLatin1String(secret))) << text.toStdString();

    // Filled in by another screen (an order's card data): shown whole, and what Submit reads.
    screen.cmdNew_Click();
    // The dash stays, unlike in the paste of the same text above, where the box kept 019701234.
    SetTextByField(screen.txtCompInfo(), QStringLiteral("CardZip"), QStringLiteral("01970-1234"));
    SetTextByField(screen.txtCompInfo(), QStringLiteral("TTLPrice"), QStringLiteral("12345678.90"));
    EXPECT_EQ(text("CardZip"), "01970-1234");
    EXPECT_EQ(text("TTLPrice"), "12345678.90");
}

TEST_P(PaymentsScreen, AnApprovedPaymentIsStoredMaskedAndTheCardLeavesNoTrace)
{
    screen.activateScreen();
    EXPECT_EQ(iActiveScreen, 15);
    TypeCard();
    // A caller's preset amount, never typed: dollars, not cents.
    ASSERT_TRUE(SetTextByField(screen.txtCompInfo(), QStringLiteral("TTLPrice"), QStringLiteral("25")));
    Submit();

    ASSERT_TRUE(prompter_.texts().contains("Payment Submission Complete!")) << prompter_.said.join("\n").toStdString();
    // The preset 25 becomes $25.00 in the question and 25.00 in the request and the tables; read
    // as cents it would have been 0.25.
    EXPECT_TRUE(prompter_.texts().contains("Do you wish to proceed with charging your credit card $25.00?"));
    ASSERT_EQ(PrePaymentRequests(), 1);
    const QString sent = fake.requests().last().xml;
    EXPECT_TRUE(sent.startsWith("<?xml version=\"1.0\"?>")) << sent.toStdString();
    EXPECT_TRUE(sent.contains("<CardCVV>" + kCvv + "</CardCVV>"));
    EXPECT_TRUE(sent.contains("<CardNumber>" + kCard + "</CardNumber>"));
    EXPECT_TRUE(sent.contains("<CardType>MasterCard</CardType>"));
    EXPECT_TRUE(sent.contains("<TTLPrice>25.00</TTLPrice>"));
    EXPECT_FALSE(sent.contains("97399")); // the card ZIP code is checked only

    ASSERT_EQ(fake.orders().size(), 1);
    const QString orderId = fake.orders().first().orderId;
    // All conditions are in one count, so a single row has to meet them together.
    EXPECT_EQ(Count("Orders",
                  "\"CompanyID\" = 'GLOBAL' AND \"OrderType\" = 'PP' AND \"Price\" = '25.00' AND "
                  "\"TTLPrice\" = '25.00' AND \"ContactCity\" = 'Salem'"),
        1);
    EXPECT_EQ(Value("SELECT \"OrderID\" FROM \"Orders\"").toString(), orderId);
    // Of the sixteen digits the first twelve are replaced and the last four kept.
    EXPECT_EQ(Value("SELECT \"CardNumber\" FROM \"OrderReceipts\"").toString(), "XXXXXXXXXXXX1111");
    EXPECT_EQ(Value("SELECT \"Price\" FROM \"OrderReceipts\"").toString(), "25.00");
    EXPECT_EQ(Value("SELECT \"AuthStatus\" FROM \"OrderReceipts\"").toString(), "APPROVED");

    // The entry is closed and empty; the list shows the new payment, selected.
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_EQ(text("CardNumber"), "");
    EXPECT_EQ(text("CardCVV"), "");
    EXPECT_FALSE(box("CardNumber")->isEnabled());
    EXPECT_TRUE(screen.cmdNew()->isEnabled());
    ASSERT_EQ(screen.lvReceipts()->topLevelItemCount(), 1);
    // The new row must be the current one without a click, since the receipt button below is
    // pressed with no selection made by the test.
    QTreeWidgetItem* row = screen.lvReceipts()->currentItem();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(0), orderId);
    // The column is looked up by its field name, so the check holds if columns are moved.
    EXPECT_EQ(row->text(GetColumnIndex(screen.lvReceipts(), "TTLPrice")), "$25.00");
    EXPECT_EQ(status_.disabled, 0);
    screen.resize(900, 760);
    // No check depends on this picture. The name is the same for each engine, so a later run
    // replaces it.
    screen.grab().save(QDir(TARNWICK_TEST_BUILD_DIR).filePath(QStringLiteral("payments-paid.png")));

    // Its receipt, viewed and printed, shows the last four digits only.
    QTest::mouseClick(screen.cmdPrintReceipt(), Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("XXXXXXXXXXXX1111"));
    // The click above gives the viewed page in shown; GenReceipt(1) is called directly for the
    // printed one, which is read back from the PDF.
    screen.GenReceipt(1);
    const QString printed = PdfText(pdf);
    EXPECT_TRUE(printed.contains("XXXXXXXXXXXX1111")) << printed.toStdString();
    EXPECT_TRUE(printed.contains(orderId));

    // Neither the card number nor its security code is anywhere but in the request.
    QStringList said = prompter_.said + status_.texts + g_log;
    // Joins the viewed pages to the prompts, status texts and log lines, so that one loop can
    // search them all along with the printed receipt.
    for (const QStringList& page : shown)
        said += page;
    said << printed;
    for (const QString& s : said) {
        EXPECT_FALSE(s.contains(kCard)) << s.toStdString();
        EXPECT_FALSE(s.contains(kCvv)) << s.toStdString();
    }
    // An SQLite database is a file, so its raw bytes can be searched, including space that no
    // query would return. For another engine this part is skipped.
    if (database().engine() == DbEngine::SQLite) {
        // Closed before reading, so that pending changes are written out and the file is no longer
        // in use.
        db().close();
        QByteArray bytes;
        for (const QString& file :
            {database().location(), database().location() + "-wal", database().location() + "-journal"}) {
            QFile f(file);
            // The -wal and -journal files exist only at times, so one that cannot be opened is
            // passed over. The search for the masked number below then proves that the database
            // itself was read; on empty bytes the two negative checks would pass for nothing.
            if (f.open(QIODevice::ReadOnly))
                bytes += f.readAll();
        }
        EXPECT_TRUE(bytes.contains("XXXXXXXXXXXX1111")); // the receipt is there, masked
        EXPECT_FALSE(bytes.contains(kCard.toLatin1()));
        EXPECT_FALSE(bytes.contains(kCvv.toLatin1()));
    }
}

// An amount another screen puts in the box (Manage Orders' Create Payment: the order's amount as
// shown) is read as the box reads it when left: the question and the charge say one amount, and a
// text that is no amount is named before anything is sent.
TEST_P(PaymentsScreen, APresetAmountWithThousandsCommasIsChargedWhole)
{
    screen.activateScreen();
    TypeCard();
    // Here the comma stands where the decimal point should be. The text is refused before any
    // request goes out, not turned into some other amount.
    ASSERT_TRUE(SetTextByField(screen.txtCompInfo(), QStringLiteral("TTLPrice"), QStringLiteral("1.234,56")));
    Submit();
    EXPECT_EQ(PrePaymentRequests(), 0);
    EXPECT_TRUE(prompter_.said.join('\n').contains("-Amount \"1.234,56\" is not an amount such as 1,250.00."))
        << prompter_.said.join("\n").toStdString();

    prompter_.said.clear();
    // The failed check left the entry open, so only the amount is replaced and the card is not
    // typed again. The comma is kept in the question, $1,250.00, and dropped in the request and
    // the tables, 1250.00.
    ASSERT_TRUE(SetTextByField(screen.txtCompInfo(), QStringLiteral("TTLPrice"), QStringLiteral("1,250.00")));
    Submit();
    EXPECT_TRUE(prompter_.texts().contains("Do you wish to proceed with charging your credit card $1,250.00?"))
        << prompter_.said.join("\n").toStdString();
    ASSERT_EQ(PrePaymentRequests(), 1);
    EXPECT_TRUE(fake.requests().last().xml.contains("<TTLPrice>1250.00</TTLPrice>"));
    EXPECT_EQ(Value("SELECT \"TTLPrice\" FROM \"Orders\"").toString(), "1250.00");
    EXPECT_EQ(Value("SELECT \"Price\" FROM \"OrderReceipts\"").toString(), "1250.00");
}

TEST_P(PaymentsScreen, ARefusedOrFailedPaymentRecordsNothingAndKeepsTheEntryOpen)
{
    // Each case pairs a way for the service to fail with words that must occur in the message
    // shown after the charge question.
    const struct
    {
        const char* name;
        std::function<void(FakeProcessingService&)> arrange;
        const char* says;
    } cases[] = {
        {"declined, no order", [](FakeProcessingService& f) { f.setDeclineCards(true); },
            "(no valid order number, authorization status DECLINED). No receipt was recorded here. If your card was "
            "charged, please contact support before paying again."},
        {"empty reply", [](FakeProcessingService& f) { f.setReply("PrePayment", "<TWKDoc></TWKDoc>"); },
            "could not be read (no valid order number)"},
        {"error reply", [](FakeProcessingService& f) { f.setFault(FakeProcessingService::Fault::ErrorReply); },
            "ERROR: 5001-The request could not be processed"},
        {"empty body", [](FakeProcessingService& f) { f.setFault(FakeProcessingService::Fault::EmptyBody); },
            "Failed to get response within time alloted. Please try again."},
    };
    for (const auto& c : cases) {
        // A new fake for each case, so that neither a fault nor a request count carries over from
        // the case before.
        FakeProcessingService service;
        service.use();
        c.arrange(service);
        prompter_.said.clear();
        TypeCard();
        QTest::keyClicks(box("TTLPrice"), "40");
        Submit();
        // Exactly one request: a failed payment is not sent again by itself, which could charge
        // the card twice.
        EXPECT_EQ(service.requests().size(), 1) << c.name;
        const QStringList texts = prompter_.texts();
        EXPECT_FALSE(texts.contains("Payment Submission Complete!")) << c.name;
        // The first prompt is the charge question and the second the failure, so texts[1] can be
        // read below.
        ASSERT_EQ(texts.size(), 2) << c.name << ": " << texts.join("\n").toStdString();
        EXPECT_TRUE(texts[1].contains(QLatin1String(c.says))) << c.name << ": " << texts[1].toStdString();
        EXPECT_EQ(Count("Orders"), 0) << c.name;
        EXPECT_EQ(Count("OrderReceipts"), 0) << c.name;
        // The entry stays open with the card number still in it, so the user can submit again
        // without typing everything anew.
        EXPECT_EQ(iEditMode, EditModeNew) << c.name;
        EXPECT_EQ(text("CardNumber"), kCard) << c.name;
        EXPECT_TRUE(screen.cmdSave()->isEnabled()) << c.name;
        EXPECT_EQ(status_.disabled, 0) << c.name;
        // Closes the entry that the failure left open, so the next case begins from browse mode.
        screen.cmdCancel_Click();
    }
}

// The service's word on the card stands: a reply with an order number is a completed payment
// whatever its authorization status, recorded with that status, and the status is told.
TEST_P(PaymentsScreen, AReplyWithAnOrderIsRecordedWithTheStatusTheServiceGave)
{
    // Unlike the declined case above, this reply carries an order number, 1234, and that decides
    // that the payment is recorded, not the status beside it.
    fake.setReply("PrePayment",
        "<TWKDoc><Order><AUTHSTATUS>DECLINED</AUTHSTATUS><AUTHCODE></AUTHCODE>"
        "<ORDERID>1234</ORDERID><CONFNUMBER>C9</CONFNUMBER></Order></TWKDoc>");
    TypeCard();
    QTest::keyClicks(box("TTLPrice"), "40");
    Submit();
    const QStringList texts = prompter_.texts();
    ASSERT_EQ(texts.size(), 2) << texts.join("\n").toStdString();
    EXPECT_EQ(texts[1],
        "Payment Submission Complete!\r\n\r\nThe service's authorization status is \"DECLINED\" for "
        "this payment (order 1234, confirmation C9); it is kept on the receipt. If you are unsure "
        "whether your card was charged, please contact support before paying again.");
    EXPECT_EQ(Count("Orders", "\"OrderID\" = 1234"), 1);
    EXPECT_EQ(Value("SELECT \"AuthStatus\" FROM \"OrderReceipts\" WHERE \"OrderID\" = 1234").toString(), "DECLINED");
    // The entry closes and the card is cleared just as after an approval, so the same payment is
    // not left ready to be submitted again.
    EXPECT_EQ(iEditMode, EditModeBrowse);
    EXPECT_EQ(text("CardNumber"), "");
}

// The card was dealt with by the service, but the receipt cannot be written here (its key is
// taken): the warning names the service's order and says the status the service gave, approved
// or not, and nothing of the payment is stored.
TEST_P(PaymentsScreen, AReceiptThatCannotBeSavedIsToldWithTheStatusTheServiceGave)
{
    const std::pair<const char*, const char*> cases[] = {
        {"APPROVED", "Your payment was approved by the service"},
        {"DECLINED", "The service's authorization status is \"DECLINED\" for your payment"},
    };
    // Takes the receipt key of order 1234 in advance. Both replies below use that order number, so
    // saving the receipt fails each time while the service itself has answered properly.
    ASSERT_TRUE(db().exec({QStringLiteral("INSERT INTO \"OrderReceipts\" (\"OrderID\", \"OrderSeq\", \"Seq\") "
                                          "VALUES (1234, 0, 0)"),
        {}}));
    for (const auto& [status, opening] : cases) {
        SCOPED_TRACE(status);
        fake.setReply("PrePayment",
            QStringLiteral("<TWKDoc><Order><AUTHSTATUS>%1</AUTHSTATUS><AUTHCODE></AUTHCODE>"
                           "<ORDERID>1234</ORDERID><CONFNUMBER>C9</CONFNUMBER></Order></TWKDoc>")
                .arg(QLatin1String(status)));
        prompter_.said.clear();
        TypeCard();
        QTest::keyClicks(box("TTLPrice"), "40");
        Submit();
        const QStringList texts = prompter_.texts();
        // Guards the call to last() below, which must not be made on an empty list.
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_FALSE(texts.contains("Payment Submission Complete!"));
        EXPECT_EQ(texts.last(),
            QString::fromLatin1(opening)
                + QStringLiteral(" (order 1234, confirmation C9) but its receipt could not be saved here. Please keep "
                                 "these numbers and contact support."));
        // The order is not kept without its receipt, so Orders stays empty; the one receipt
        // counted next is the row planted above.
        EXPECT_EQ(Count("Orders"), 0);
        EXPECT_EQ(Count("OrderReceipts"), 1);
        // The entry closes although nothing was saved, unlike after a failed payment: the service
        // has already dealt with the card, and an open entry would invite a second charge.
        EXPECT_EQ(iEditMode, EditModeBrowse);
    }
}

TEST_P(PaymentsScreen, FailedChecksOrANoSendNothing)
{
    TypeCard();
    // Replaces the four digits typed by TypeCard with two, too few for the check. The exact list
    // compared below shows that the charge question was not even asked.
    box("CardCVV")->setText(QStringLiteral("12"));
    QTest::keyClicks(box("TTLPrice"), "40");
    Submit();
    EXPECT_EQ(prompter_.texts(), QStringList {"-CardCVV Is missing or invalid\r\n"});
    box("CardCVV")->setText(kCvv);
    prompter_.said.clear();
    // Now the checks pass and the user says no. The amount typed earlier is still there, hence
    // $40.00 in the question, and the entry remains open.
    Submit(false);
    EXPECT_EQ(prompter_.texts(), QStringList {"Do you wish to proceed with charging your credit card $40.00?"});
    EXPECT_TRUE(fake.requests().isEmpty());
    EXPECT_EQ(iEditMode, EditModeNew);
}

TEST_P(PaymentsScreen, PriceQuote)
{
    // A quote needs no New: this whole test runs without opening a payment entry.
    QTest::mouseClick(screen.cmdGetQuote(), Qt::LeftButton);
    EXPECT_EQ(
        prompter_.texts(), QStringList {"You must enter the number of recipients you wish to retrieve a quote for."});
    EXPECT_TRUE(fake.requests().isEmpty());

    prompter_.said.clear();
    screen.cbPrintMail()->setChecked(true);
    // Only the digit counts, so the request asks for 3 recipients. The options left unticked are
    // sent as N, not left out.
    QTest::keyClicks(screen.txtNumRecip(), "3 boxes");
    QTest::mouseClick(screen.cmdGetQuote(), Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList {"Price Quote Retrieved"});
    ASSERT_EQ(fake.requests().size(), 1);
    const QString sent = fake.requests().first().xml;
    EXPECT_TRUE(sent.contains("<Order><NumRecipients>3</NumRecipients><PrintMail>Y</PrintMail><BulkTIN>N</BulkTIN>"
                              "<SecureFileDeliv>N</SecureFileDeliv></Order>"))
        << sent.toStdString();
    EXPECT_EQ(screen.txtQPrice()->text(), "$5.25"); // 3 x (1.00 + 0.75)

    prompter_.said.clear();
    // A reply that can be read but holds no price gives $0.00, which is not the same as the
    // failure below, where the price is emptied.
    fake.setReply("PriceQuote", "<TWKDoc><Order><Other>1</Other></Order></TWKDoc>");
    QTest::mouseClick(screen.cmdGetQuote(), Qt::LeftButton);
    EXPECT_EQ(screen.txtQPrice()->text(), "$0.00");

    prompter_.said.clear();
    // The fault takes over from the reply set above. The body is not a document the program can
    // read, so the earlier price is removed and not left standing as if it were the answer.
    fake.setFault(FakeProcessingService::Fault::HtmlBody);
    QTest::mouseClick(screen.cmdGetQuote(), Qt::LeftButton);
    EXPECT_EQ(screen.txtQPrice()->text(), "");
    ASSERT_EQ(prompter_.texts().size(), 1);
    EXPECT_TRUE(prompter_.texts()[0].startsWith("Error: Invalid Document response '"));
    EXPECT_EQ(status_.disabled, 0);
}

// Runs each test above once for every engine that TestEngines() returns, with TestEngineName
// supplying the ending of the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, PaymentsScreen, TestEngines(), TestEngineName);
