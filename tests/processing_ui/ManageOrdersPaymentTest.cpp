#include "app/BasicStartupData.h"
#include "data/cTWK.h"
#include "processing/ui/frmProcOrders.h"
#include "processing_ui/ProcessingScreenFixture.h"
#include "service/ui/frmTranPrePay.h"
#include "shell/mfrmTarnwick.h"
#include "widgets/ControlArrays.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString kCard = QStringLiteral("4111111111111111");

class ManageOrdersPayment : public ProcessingScreenTest
{
protected:
    void SetUp() override
    {
        ProcessingScreenTest::SetUp();
        twk().SetCardCipher(&cipher_);
        twk().Registration.FirstName = QStringLiteral("Ann");
        twk().Registration.LastName = QStringLiteral("Lee");
        twk().Registration.EmailAddr = QStringLiteral("ann@example.com");
    }
    void TearDown() override
    {
        twk().SetCardCipher(nullptr);
        ProcessingScreenTest::TearDown();
    }
    void SeedCard(int id, const QString& name, const QString& address, const QString& card)
    {
        SeedOrder(id, QStringLiteral("P"));
        ASSERT_TRUE(
            db().exec({QStringLiteral("UPDATE \"TWKOrders\" SET \"CCName\" = ?, \"CCAddress1\" = ?, \"CCNumber\" = ?, "
                                      "\"CCZipCode\" = '97301', \"CCExpDate\" = '0114', \"TTLPrices\" = '25.5' "
                                      "WHERE \"OrderID\" = ?"),
                {name, address, cipher_.Encrypt(card), id}}));
    }
    // The orders screen in the main window, its only order loaded and in edit.
    frmProcOrders* EditOrder(mfrmTarnwick& w)
    {
        w.xpbMainMenu_ItemClick(QStringLiteral("PROC_ORDERS"));
        auto* screen = w.findChild<frmProcOrders*>();
        if (!screen || screen->list()->topLevelItemCount() == 0)
            return nullptr;
        screen->list()->setCurrentItem(screen->list()->topLevelItem(0));
        screen->lvList_Click();
        screen->cmdEdit_Click();
        return iEditMode == EditModeEdit ? screen : nullptr;
    }

    ReversingCipher cipher_;
};

QString Text(const frmTranPrePay* pay, const char* key)
{
    return GetTextByField(pay->txtCompInfo(), QLatin1String(key));
}

} // namespace

// Create Payment opens a new payment filled from the order's card data; the name splits at blanks and
// the address at "/" (a shorter address fills what it has); Yes marks the order paid. The order stays
// in its own edit state behind the payment and is saved there, with the card number in no note.
TEST_P(ManageOrdersPayment, FillsANewPaymentFromTheOrderAndSavesTheOrderAfterwards)
{
    struct Case
    {
        const char* name;
        const char* address;
        bool paid;
        const char* first;
        const char* last;
        const char* street;
        const char* city;
        const char* state;
        const char* zip;
    };
    const Case cases[] = {
        {"Ann Marie Lee", "1 Main St/Salem/OR/97301/Suite 9", true, "Ann", "Marie", "1 Main St", "Salem", "OR",
            "97301"},
        {"Cher", "PO Box 7", false, "Cher", "", "PO Box 7", "", "", ""},
        {"Bo Diddley", "2 Elm/Bend", true, "Bo", "Diddley", "2 Elm", "Bend", "", ""},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        ASSERT_TRUE(db().exec({QStringLiteral("DELETE FROM \"TWKOrders\""), {}}));
        SeedCard(id, QLatin1String(c.name), QLatin1String(c.address), kCard);
        BasicStartupData data;
        mfrmTarnwick w(data);
        frmProcOrders* screen = EditOrder(w);
        ASSERT_NE(screen, nullptr) << prompter_.said.join('\n').toStdString();
        prompter_.said.clear();
        prompter_.yesNoAnswers = {c.paid};
        screen->button(QStringLiteral("cmdCPForPayment"))->click();

        ASSERT_EQ(iActiveScreen, frmTranPrePay::ScreenId) << prompter_.said.join('\n').toStdString();
        EXPECT_EQ(iEditMode, EditModeEdit);
        EXPECT_EQ(prompter_.said, QStringList {"yesno||Do you want to mark this order as paid?"});
        auto* pay = dynamic_cast<frmTranPrePay*>(w.screen(frmTranPrePay::ScreenId));
        ASSERT_NE(pay, nullptr);
        EXPECT_EQ(Text(pay, "TTLPrice"), "25.50");
        EXPECT_EQ(Text(pay, "ContactFirstName"), c.first);
        EXPECT_EQ(Text(pay, "ContactLastName"), c.last);
        EXPECT_EQ(Text(pay, "CardNumber"), kCard);
        EXPECT_EQ(Text(pay, "CardExp"), "0114");
        EXPECT_EQ(Text(pay, "ContactAddress1"), c.street);
        EXPECT_EQ(Text(pay, "ContactCity"), c.city);
        EXPECT_EQ(Text(pay, "ContactState"), c.state);
        EXPECT_EQ(Text(pay, "ContactZipCode"), c.zip);
        EXPECT_EQ(Text(pay, "CardZip"), "97301");
        EXPECT_EQ(screen->box(QStringLiteral("Payed"))->text(), c.paid ? "Y" : "");

        // The payment is cancelled; back on the orders screen the order is still open and its Save
        // updates it rather than inserting it a second time.
        pay->cmdCancel_Click();
        EXPECT_EQ(iEditMode, EditModeBrowse);
        w.xpbMainMenu_ItemClick(QStringLiteral("PROC_ORDERS"));
        ASSERT_EQ(iActiveScreen, frmProcOrders::ScreenId);
        EXPECT_EQ(iEditMode, EditModeEdit) << "the main window keeps the operator on the open order";
        prompter_.said.clear();
        screen->cmdSave_Click();
        EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join('\n').toStdString();
        EXPECT_EQ(iEditMode, EditModeBrowse);
        EXPECT_EQ(Count("TWKOrders"), 1);
        EXPECT_EQ(Count("TWKOrders", "\"Payed\" = 'Y'"), c.paid ? 1 : 0);
        EXPECT_EQ(Count("TWKOrders", "\"CCNumber\" = ?", {cipher_.Encrypt(kCard)}), 1) << "the card is kept as stored";
        EXPECT_EQ(Count("TWKOrderNotes", "\"Message0\" LIKE ?", {QStringLiteral("%4111%")}), 0);
    }
}

// An order's card data longer than the payment's boxes (a ZIP+4 for the card, an amount of eleven
// characters) is shown whole, for the payment's checks to judge, never cut to another ZIP code or
// amount.
TEST_P(ManageOrdersPayment, ALongValueOfTheOrderIsShownWhole)
{
    SeedCard(1, QStringLiteral("Ann Lee"), QStringLiteral("1 Main St/Salem/MA/01970-1234"), kCard);
    ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"TWKOrders\" SET \"CCZipCode\" = '01970-1234', \"TTLPrices\" = "
                                          "'12345678.9'"),
        {}}));
    BasicStartupData data;
    mfrmTarnwick w(data);
    frmProcOrders* screen = EditOrder(w);
    ASSERT_NE(screen, nullptr) << prompter_.said.join('\n').toStdString();
    prompter_.yesNoAnswers = {false};
    screen->button(QStringLiteral("cmdCPForPayment"))->click();
    auto* pay = dynamic_cast<frmTranPrePay*>(w.screen(frmTranPrePay::ScreenId));
    ASSERT_NE(pay, nullptr) << prompter_.said.join('\n').toStdString();
    EXPECT_EQ(Text(pay, "CardZip"), "01970-1234");
    EXPECT_EQ(Text(pay, "ContactZipCode"), "01970-1234");
    EXPECT_EQ(Text(pay, "TTLPrice"), "12345678.90");
    EXPECT_EQ(Text(pay, "CardNumber"), kCard);
    pay->cmdCancel_Click();
}

// Without card data nothing opens; the order stays in edit on its own screen.
TEST_P(ManageOrdersPayment, WithoutCardDataSaysSoAndStays)
{
    SeedCard(1, QStringLiteral("Ann Lee"), QStringLiteral("1 Main St"), QString());
    BasicStartupData data;
    mfrmTarnwick w(data);
    frmProcOrders* screen = EditOrder(w);
    ASSERT_NE(screen, nullptr);
    prompter_.said.clear();
    screen->button(QStringLiteral("cmdCPForPayment"))->click();
    EXPECT_EQ(prompter_.said, QStringList {"info||No credit card data is present"});
    EXPECT_EQ(iActiveScreen, frmProcOrders::ScreenId);
    EXPECT_EQ(iEditMode, EditModeEdit);
}

INSTANTIATE_TEST_SUITE_P(Engines, ManageOrdersPayment, TestEngines(), TestEngineName);
