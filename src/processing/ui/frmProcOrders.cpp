#include "processing/ui/frmProcOrders.h"

#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/TransactionScope.h"
#include "data/CardNumber.h"
#include "data/SqlText.h"
#include "data/cTWK.h"
#include "data/cTWKOrders.h"
#include "processing/BatchFiles.h"
#include "processing/OrderNotes.h"
#include "processing/ui/ManageOrdersActions.h"

#include <QDateTime>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>

namespace {
using Member = QString cTWKOrders::*;
// The order's properties by DataField; the stamps have no box.
const std::pair<const char*, Member> kFields[] = {{"OrderID", &cTWKOrders::OrderID},
    {"CustomerID", &cTWKOrders::CustomerID}, {"CompanyID", &cTWKOrders::CompanyID},
    {"OrderType", &cTWKOrders::OrderType}, {"RecvDate", &cTWKOrders::RecvDate},
    {"IRSTransDate", &cTWKOrders::IRSTransDate}, {"IRSTransID", &cTWKOrders::IRSTransID},
    {"TTLPrices", &cTWKOrders::TTLPrices}, {"FilePassword", &cTWKOrders::FilePassword},
    {"RefOrderID", &cTWKOrders::RefOrderID}, {"InternalComment", &cTWKOrders::InternalComment},
    {"CCName", &cTWKOrders::CCName}, {"CCAddress1", &cTWKOrders::CCAddress1}, {"CCNumber", &cTWKOrders::CCNumber},
    {"CCZipCode", &cTWKOrders::CCZipCode}, {"CCExpDate", &cTWKOrders::CCExpDate},
    {"OrderStatus", &cTWKOrders::OrderStatus}, {"IRSTransState", &cTWKOrders::IRSTransState},
    {"Payed", &cTWKOrders::Payed}, {"ReqPrintMail", &cTWKOrders::ReqPrintMail},
    {"PrintMailState", &cTWKOrders::PrintMailState}, {"ReqBTIN", &cTWKOrders::ReqBTIN},
    {"BTINState", &cTWKOrders::BTINState}, {"ReqSpecFile", &cTWKOrders::ReqSpecFile}};

cTWKOrders FromFields(const QMap<QString, QString>& values)
{
    cTWKOrders order;
    for (const auto& [name, member] : kFields)
        order.*member = values.value(QLatin1String(name));
    return order;
}
} // namespace

ProcessingTable frmProcOrders::Table()
{
    ProcessingTable t;
    t.screenId = ScreenId;
    t.table = QStringLiteral("TWKOrders");
    t.listed = DataKind::Orders;
    t.keyColumn = QStringLiteral("OrderID");
    t.listColumns = QStringList {"OrderID", "CustomerID", "CompanyID", "OrderType", "RecvDate", "IRSTransDate",
        "IRSTransID", "TTLPrices", "FilePassword", "RefOrderID", "InternalComment", "CCName", "CCAddress1", "CCNumber",
        "CCZipCode", "CCExpDate", "OrderStatus", "Payed", "IRSTransState", "ReqPrintMail", "PrintMailState", "ReqBTIN",
        "BTINState", "ReqSpecFile", "WhoStamp", "DateStamp"};
    t.searchBoxes = {{"OrderID", "OrderID"}, {"CustomerID", "CustID"}, {"RecvDate", "RDate"}, {"IRSTransDate", "TDate"},
        {"OrderStatus", "OStatus"}, {"Payed", "Payed"}, {"OrderType", "OType"}, {"PrintMailState", "PMStatus"}};
    t.dateSearchFields = QStringList {QStringLiteral("RecvDate")};
    t.listLimit = 50;
    t.newestFirst = true;
    t.validatorSection = QStringLiteral("TWKORDERS");
    t.formatOnLeave = true;
    t.lockListWhileEditing = true;
    t.listTitle = QStringLiteral("Identify Orders");
    t.groups = QStringList {"General Info.", "CC Info", "Order Status"};
    t.boxesPerLine = {4, 2, 4};
    t.recordTitle = QStringLiteral("Manage Order Information");
    t.recordName = QStringLiteral("Order");
    t.boxes = {{"OrderID", "OrderID:", "The Order ID of this Order.", true, 0},
        {"CustomerID", "CustomerID:", "The Customer ID of this Order.", true, 0},
        {"CompanyID", "CompanyID:", "The Company ID of this Order.", false, 0},
        {"OrderType", "Order Type:",
            "The Order Type of this order. This will either be SOFTWARE or EXCEL at this time.", true, 0},
        {"RecvDate", "Recv. Date:", "The date this order was received by our web processing system.", true, 0},
        {"IRSTransDate", "IRS Trans Date:", "The date this order was submitted to the IRS>", false, 0},
        {"IRSTransID", "IRS Trans ID:", "The transaction ID the IRS provided upon transmission to the IRS.", false, 0},
        {"TTLPrices", "TTL Price:",
            "The Total Price that was estimated for this order. This price should be accurate in the case of SOFTWARE "
            "type orders, but for EXCEL orders the price of the order will reflect the estimated value.",
            false, 0},
        {"FilePassword", "File Password:",
            "This is the password that is used for transmitting secure documents to the customer. This will always be "
            "filled for Excel order submissions, but will not be filled for SOFTWARE type orders unless you specify a "
            "password. ",
            false, 0},
        {"RefOrderID", "Ref OrderID:",
            "This represents any referenced Order. In the case of Excel orders, upon transmission of the processing "
            "order component to our processing server, the order id that is returned will be written here. When the "
            "processing order component is imported back into the system, the processing order will search for it's ID "
            "in any reference order field across the current orders and if a match is found will write it into it's "
            "RefOrderID field. This will link the two orders together. ",
            false, 0},
        {"InternalComment", "Comment:", "Any internal comment about this order.", false, 0},
        {"CCName", "Name:", "The name on the card the customer paid this order with.", false, 1},
        {"CCAddress1", "Address:", "The billing address of the customer's card.", false, 1},
        {"CCNumber", "CCNumber:",
            "The customer's card number; only its last four digits are shown. Clear CC Num keeps just those four when "
            "the order is saved.",
            true, 1},
        {"CCZipCode", "CCZip:", "The customers Zip Code.", false, 1},
        {"CCExpDate", "CCExp:", "The expiration date of the customer's card, month and year.", false, 1},
        {"OrderStatus", "Order State:",
            "The state of this order: P pending processing, S completely processed, X canceled.", false, 2},
        {"IRSTransState",
            "IRS TState:", "The IRS filing state of this order: P pending, T transmitted in a FIRE batch.", false, 2},
        {"Payed", "Payed:", "Whether this order has been paid for: Y or N.", false, 2},
        {"ReqPrintMail", "Req PM:", "Whether the customer asked us to print and mail the recipient copies: Y or N.",
            false, 2},
        {"PrintMailState",
            "PM St:", "The print-and-mail state of this order: P pending, T done in a print-and-mail batch.", false, 2},
        {"ReqBTIN", "Req BTIN:", "Whether the customer asked for Bulk TIN Matching of the recipients: Y or N.", false,
            2},
        {"BTINState", "BTIN St:",
            "The Bulk TIN Matching state of this order: P pending; later states are set as the request file and its "
            "results are handled.",
            false, 2},
        {"ReqSpecFile", "Req SF:", "Whether the customer asked for secure delivery of the order's files: Y or N.",
            false, 2}};
    return t;
}

frmProcOrders::frmProcOrders(QWidget* parent)
    : ProcessingScreen(Table(), parent)
{
    setObjectName(QStringLiteral("frmProcOrders"));
    // The order actions wire these. Each sits in the frame whose values it acts on.
    enum Frame
    {
        General = 0,
        Card = 1,
        State = 2,
        Commands = -1
    };
    const struct
    {
        const char* name;
        const char* caption;
        int frame;
        const char* subFrame;
    } actions[] = {{"cmdGenBTINCheck", "Gen. BTIN File", General, "BTIN Service"},
        {"cmdPostBTINFile", "Post BTIN Result", General, "BTIN Service"},
        {"cmdViewAttach", "Save Attachment", General, nullptr}, {"cmdExportXML", "Export XML", General, nullptr},
        {"cmdSendSecureFile", "Send Secure File", General, nullptr},
        {"cmdCPForPayment", "Create Payment", Card, nullptr}, {"cmdClearCCNum", "Clear CC Num", Card, nullptr},
        {"cmdDetails", "Details", State, nullptr}, {"cmdViewONotes", "Manage Order Notes", Commands, nullptr},
        {"cmdMarkActive", "Mark As Active Company", Commands, nullptr},
        {"cmdSPMM", "Send PM E-Mail", Commands, nullptr}};
    for (const auto& a : actions) {
        if (a.frame == Commands)
            addActionButton(QLatin1String(a.name), QLatin1String(a.caption));
        else
            addFrameButton(a.frame, QLatin1String(a.name), QLatin1String(a.caption),
                a.subFrame ? QLatin1String(a.subFrame) : QString());
    }
    addBoxButton(QStringLiteral("CompanyID"), QStringLiteral("cmdCopyCompany"), QStringLiteral("C"))
        ->setToolTip(QStringLiteral("Copy the company id to the clipboard"));
    // The state sentence sits under the list, in the list's own frame.
    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    if (QLayout* area = list()->parentWidget()->layout())
        area->addWidget(lblStatus_);
    // The list's columns are set when the screen is built: the status column is looked up once.
    statusColumn_ = GetColumnIndex(list(), QStringLiteral("OrderStatus"));
    afterEditMode(false);
    ManageOrdersActions::Wire(*this);
}

void frmProcOrders::activateScreen()
{
    ProcessingScreen::activateScreen();
    ShowList();
}

QColor frmProcOrders::StatusColour(const QString& s)
{
    if (s == QLatin1String("P"))
        return QColor(255, 128, 0);
    if (s == QLatin1String("S"))
        return QColor(0, 192, 0);
    if (s == QLatin1String("X"))
        return QColor(255, 0, 0);
    return {};
}

QBrush frmProcOrders::rowForeground(const QTreeWidgetItem& item) const
{
    const QColor colour = StatusColour(item.text(statusColumn_));
    return colour.isValid() ? QBrush(colour) : QBrush();
}

QString frmProcOrders::cellText(const QString& column, int place, const QSqlQuery& row) const
{
    // The list never shows a card number, enciphered or not, nor the order's file password: the
    // list is in view of whoever passes the screen. The selected order's box shows the password.
    if (column == QLatin1String("CCNumber"))
        return ProcessingScreen::cellText(column, place, row).isEmpty() ? QString() : QStringLiteral("XXXXXXXXXXXX");
    if (column == QLatin1String("FilePassword"))
        return ProcessingScreen::cellText(column, place, row).isEmpty() ? QString() : QStringLiteral("********");
    return ProcessingScreen::cellText(column, place, row);
}

std::optional<QMap<QString, QString>> frmProcOrders::loadRecord(const QString& key)
{
    std::optional<cTWKOrders> order = cTWK::Instance().GetTWKOrder(key);
    if (!order)
        return std::nullopt;
    QMap<QString, QString> values;
    for (const auto& [name, member] : kFields)
        values.insert(QLatin1String(name), (*order).*member);
    values.insert(QStringLiteral("CCNumber"), CardNumber::Mask(order->CCNumber));
    storedCard_ = order->CCNumber;
    return values;
}

QStringList frmProcOrders::saveChecks(bool isNew, const QMap<QString, QString>& typed)
{
    QStringList lines;
    const std::pair<const char*, const char*> required[]
        = {{"OrderID", "-OrderID is required."}, {"CustomerID", "-CustomeID is required."},
            {"OrderType", "-OrderType is required."}, {"OrderStatus", "-OrderStatus is required."}};
    for (const auto& [field, line] : required)
        if (typed.value(QLatin1String(field)).isEmpty())
            lines << QLatin1String(line);
    DbConnection* db = cTWK::Instance().Connection();
    if (isNew && db) {
        std::optional<QSqlQuery> q
            = db->select({QStringLiteral("SELECT COUNT(*) FROM \"TWKOrders\" WHERE \"OrderID\" = ?"),
                {SqlText::Number(typed.value(QStringLiteral("OrderID")))}});
        if (q && q->next() && q->value(0).toInt() > 0)
            lines << QStringLiteral("-A Order with this ID already exists. Please choose another ID and try again.");
    }
    // An EXCEL order carries no company or one of the operator's own (LOCAL) companies.
    const QString company = typed.value(QStringLiteral("CompanyID"));
    if (!isNew && db && typed.value(QStringLiteral("OrderType")) == QLatin1String("EXCEL") && !company.isEmpty()) {
        std::optional<QSqlQuery> q = db->select(
            {QStringLiteral("SELECT COUNT(*) FROM \"Company\" WHERE \"CompanyID\" = ? AND \"RecordType\" = 'LOCAL'"),
                {company}});
        if (!q || !q->next() || q->value(0).toInt() == 0)
            lines << QStringLiteral(
                "-The company specified is not a valid Company/RecordType. Please enter a different CompanyID!");
    }
    return lines;
}

bool frmProcOrders::writeRecord(bool isNew, const QMap<QString, QString>& loaded, const QMap<QString, QString>& typed)
{
    cTWK& twk = cTWK::Instance();
    cTWKOrders stored = FromFields(loaded);
    cTWKOrders changed = FromFields(typed);
    // The box shows the masked number; the stored one is written back unless it was cleared.
    stored.CCNumber = storedCard_;
    if (changed.CCNumber == loaded.value(QStringLiteral("CCNumber")))
        changed.CCNumber = storedCard_;
    const QDateTime now = QDateTime::currentDateTime();
    changed.WhoStamp = twk.CurrentUser.UserID;
    changed.DateStamp = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (isNew)
        return twk.Insert(changed, RecordKind::Order, false);
    // The audit note and the change it describes stand or fall together.
    TransactionScope unit(*twk.Connection());
    if (!unit.ok())
        return false;
    if (!OrderNotes::AddOrderNote(stored.OrderID, OrderNotes::AuditText(stored, changed), now))
        return false;
    if (!twk.CompareAndUpdate(stored, changed, RecordKind::Order, true))
        return false;
    if (!unit.commit())
        return false;
    if (stored.OrderStatus != QStringLiteral("X") && changed.OrderStatus == QStringLiteral("X"))
        BatchFiles::WarnOfWrittenFiles(*twk.Connection(), stored.OrderID, QStringLiteral("was cancelled"));
    return true;
}

QString frmProcOrders::StatusSentence(const QString& s)
{
    if (s == QLatin1String("P"))
        return QStringLiteral("Order is pending processing.");
    if (s == QLatin1String("S"))
        return QStringLiteral("Order has been completely processed.");
    if (s == QLatin1String("X"))
        return QStringLiteral("Order has been canceled.");
    return QStringLiteral("Uknown order state.");
}

void frmProcOrders::afterLoad()
{
    lblStatus_->setText(StatusSentence(box(QStringLiteral("OrderStatus"))->text()));
}

void frmProcOrders::afterLeave(const QString& field, QLineEdit* box)
{
    if (field != QLatin1String("OrderStatus"))
        return;
    const QString s = box->text();
    if (s == QLatin1String("X") || s == QLatin1String("S") || s == QLatin1String("P"))
        return;
    box->clear();
    Prompter::current().info(QString(), QStringLiteral("Order status must be X=Canceled, P=Pending, S=Complete"));
}

QString frmProcOrders::FullCardNumber() const
{
    const QLineEdit* card = box(QStringLiteral("CCNumber"));
    if (!card)
        return {};
    return card->text() == CardNumber::Mask(storedCard_) ? storedCard_ : card->text();
}

void frmProcOrders::cmdClearCCNum_Click()
{
    QLineEdit* card = box(QStringLiteral("CCNumber"));
    if (!card || list()->topLevelItemCount() == 0)
        return;
    if (card->text().isEmpty()) {
        Prompter::current().info(QString(), QStringLiteral("No credit card number present"));
        return;
    }
    const QString cleared = QStringLiteral("************");
    if (card->text().startsWith(cleared))
        return; // already cleared: a short number would otherwise lose a digit to an asterisk
    card->setText(cleared + FullCardNumber().right(4));
}

void frmProcOrders::afterEditMode(bool editing)
{
    // Only an EXCEL order's company may be changed by hand; a software order's is the filer's own.
    if (QLineEdit* company = box(QStringLiteral("CompanyID")))
        company->setEnabled(editing && box(QStringLiteral("OrderType"))->text() == QLatin1String("EXCEL"));
    for (const char* name : {"cmdCPForPayment", "cmdClearCCNum"})
        if (QPushButton* b = button(QLatin1String(name)))
            b->setEnabled(editing);
    for (const char* name :
        {"cmdViewONotes", "cmdSendSecureFile", "cmdSPMM", "cmdDetails", "cmdViewAttach", "cmdExportXML"})
        if (QPushButton* b = button(QLatin1String(name)))
            b->setEnabled(!editing);
}
