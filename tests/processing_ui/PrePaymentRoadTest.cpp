// A card prepayment on its whole road, through the main window's screens and the (fake) service's
// own replies: the filer pays on the Payments screen, the operator takes the prepayment in on
// Import Orders, and View Payments and Customers, shown before with searches of their own, list it
// when next shown, without GO.
#include "app/BasicStartupData.h"
#include "processing/OrderIntakeFixture.h"
#include "processing/ui/frmProcCustomers.h"
#include "processing/ui/frmProcImportOrders.h"
#include "processing/ui/frmProcViewPayments.h"
#include "service/ui/frmTranPrePay.h"
#include "shell/mfrmTarnwick.h"
#include "support/FilerSteps.h"
#include "support/TreeKeys.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace {

using namespace FilerSteps;

const QString kCard = QStringLiteral("4111111111111111");
const QString kCvv = QStringLiteral("7351");

class PrePaymentRoad : public OrderIntakeTest
{
protected:
    void SetUp() override
    {
        OrderIntakeTest::SetUp();
        // The service answers GetOrder from its own records, not from the test's.
        fake.setHandler(QStringLiteral("GetOrder"), {});
        iEditMode = EditModeBrowse;
        cRegistration& contact = twk().Registration;
        contact.FirstName = QStringLiteral("Ann");
        contact.LastName = QStringLiteral("Lee");
        contact.EmailAddr = QStringLiteral("ann@example.com");
        contact.Address1 = QStringLiteral("1 Main St");
        contact.City = QStringLiteral("Salem");
        contact.State = QStringLiteral("OR");
        contact.ZipCode = QStringLiteral("97301");
        contact.TelephoneNumber = QStringLiteral("5035550100");
    }
    void TearDown() override
    {
        iEditMode = EditModeBrowse;
        OrderIntakeTest::TearDown();
    }

    BasicStartupData data;
};

TEST_P(PrePaymentRoad, AFilersPrepaymentReachesTheOperatorsViewPayments)
{
    mfrmTarnwick w(data);
    // The operator looked at payments and customers before, searching for another customer.
    auto& payments = Show<frmProcViewPayments>(w, "PROC_VIEWPAYMENTS");
    payments.searchBox(QStringLiteral("CustomerID"))->setText(QStringLiteral("bob*"));
    payments.cmdSearch_Click();
    auto& customers = Show<frmProcCustomers>(w, "PROC_CUSTOMERS");
    customers.searchBox(QStringLiteral("CustomerID"))->setText(QStringLiteral("bob*"));
    customers.cmdSearch_Click();

    // The filer pays 40.00 by card.
    auto& pay = Show<frmTranPrePay>(w, "TRAN_PREPAY");
    pay.cmdNew_Click();
    const std::pair<const char*, QString> typed[] = {{"ContactFirstName", "Ann"}, {"ContactLastName", "Lee"},
        {"ContactAddress1", "1 Main St"}, {"ContactCity", "Salem"}, {"ContactState", "OR"}, {"ContactZipCode", "97301"},
        {"CardNumber", kCard}, {"CardExp", "1214"}, {"CardZip", "97399"}, {"CardCVV", kCvv}, {"TTLPrice", "40"}};
    for (const auto& [key, value] : typed)
        Type(Box(pay.txtCompInfo(), QLatin1String(key)), value);
    prompter_.yesNoAnswers = {true};
    pay.cmdSave_Click();
    ASSERT_TRUE(prompter_.texts().contains(QStringLiteral("Payment Submission Complete!"))) << Said().toStdString();
    ASSERT_EQ(fake.orders().size(), 1);
    const QString orderId = fake.orders().front().orderId;

    // The operator lists the waiting orders and takes them in.
    auto& intake = Show<frmProcImportOrders>(w, "PROC_IMPORTORDERS");
    intake.cmdListOrders_Click();
    ASSERT_EQ(Keys(intake.lvOrders()), QStringList {orderId}) << Said().toStdString();
    prompter_.said.clear();
    intake.cmdImportOrders_Click();
    EXPECT_EQ(prompter_.texts(), QStringList {"Completed Importing Orders"}) << Said().toStdString();
    EXPECT_EQ(fake.retrievedOrders(), QStringList {orderId});

    Show<frmProcViewPayments>(w, "PROC_VIEWPAYMENTS");
    EXPECT_EQ(Keys(payments.list()), QStringList {orderId});
    EXPECT_EQ(payments.searchBox(QStringLiteral("CustomerID"))->text(), QString());
    const std::pair<const char*, const char*> shown[]
        = {{"OrderID", nullptr}, {"CustomerID", "ann@example.com"}, {"FirstName", "Ann"}, {"LastName", "Lee"},
            {"CCNum", "XXXXXXXXXXXX1111"}, {"ExpDate", "1214"}, {"Amount", "40.00"}};
    for (const auto& [field, value] : shown)
        EXPECT_EQ(payments.box(QLatin1String(field))->text(), value ? QLatin1String(value) : orderId) << field;

    Show<frmProcCustomers>(w, "PROC_CUSTOMERS");
    EXPECT_EQ(Keys(customers.list()), QStringList {"ann@example.com"});
    EXPECT_EQ(customers.box(QStringLiteral("Address1"))->text(), "1 Main St");

    EXPECT_EQ(Value(QStringLiteral("SELECT \"CCNum\" FROM \"TWKPayments\"")).toString(), "XXXXXXXXXXXX1111");
    w.close();
}

INSTANTIATE_TEST_SUITE_P(Engines, PrePaymentRoad, TestEngines(), TestEngineName);

} // namespace
