#include "processing/ui/frmProcCustomers.h"

#include "app/StatusReporter.h"
#include "data/cTWK.h"
#include "processing/CustomerEdit.h"
#include "processing/CustomerSearch.h"

#include <QPushButton>

namespace {
using Member = QString cTWKCustomers::*;
// The customer's properties by DataField; the extension and the stamps have no box.
const std::pair<const char*, Member> kFields[]
    = {{"CustomerID", &cTWKCustomers::CustomerID}, {"Contact", &cTWKCustomers::Contact},
        {"FirstName", &cTWKCustomers::FirstName}, {"LastName", &cTWKCustomers::LastName},
        {"Address1", &cTWKCustomers::Address1}, {"Address2", &cTWKCustomers::Address2}, {"City", &cTWKCustomers::City},
        {"State", &cTWKCustomers::State}, {"ZipCode", &cTWKCustomers::ZipCode}, {"Country", &cTWKCustomers::Country},
        {"TelephoneNumber", &cTWKCustomers::TelephoneNumber}, {"FaxNumber", &cTWKCustomers::FaxNumber},
        {"EmailAddress", &cTWKCustomers::EMailAddress}, {"InternalComment", &cTWKCustomers::InternalComment}};

cTWKCustomers FromFields(const QMap<QString, QString>& values)
{
    cTWKCustomers customer;
    for (const auto& [name, member] : kFields)
        customer.*member = values.value(QLatin1String(name));
    return customer;
}
} // namespace

ProcessingTable frmProcCustomers::Table()
{
    ProcessingTable t;
    t.screenId = ScreenId;
    t.table = QStringLiteral("TWKCustomers");
    t.listed = DataKind::Customers;
    t.keyColumn = QStringLiteral("CustomerID");
    t.listColumns = CustomerSearch::ListColumns();
    for (const CustomerSearch::Box& b : CustomerSearch::Boxes())
        t.searchBoxes.append({b.column, b.label});
    t.hasNew = true;
    t.hasDelete = true;
    t.validatorSection = QStringLiteral("TWKCustomers");
    t.listTitle = QStringLiteral("Identify Customers");
    t.groups = QStringList {QStringLiteral("Manage Customer Information")};
    t.boxesPerLine = {3};
    t.searchMaxLength = 50;
    t.recordName = QStringLiteral("Customer");
    // Each box takes no more than its column is meant to hold.
    t.boxes = {{"CustomerID", "Customer ID:", "The CustomerID.", false, 0, false, 255},
        {"Contact", "Contact:", "The customer contact name.", false, 0, false, 50},
        {"FirstName", "First Name", "The customers first name.", false, 0, false, 255},
        {"LastName", "Last Name", "The customers last name.", false, 0, false, 255},
        {"Address1", "Address 1:", "The customers first address field", false, 0, false, 255},
        {"Address2", "Address 2:", "The customers second address field. ", false, 0, false, 255},
        {"City", "City:", "The Customers City", false, 0, false, 255},
        {"State", "State:", "The Customers State.", false, 0, false, 255},
        {"ZipCode", "Zip Code:", "The customers Zip Code.", false, 0, false, 50},
        {"Country", "Country:", "The customers country.", false, 0, false, 50},
        {"TelephoneNumber", "Tel. Number:", "The customer telephone number.", false, 0, false, 50},
        {"FaxNumber", "Fax Number:", "The customers fax number.", false, 0, false, 50},
        {"EmailAddress", "E-Mail:", "The customers e-mail address.", false, 0, false, 50},
        {"InternalComment", "Comment:", "An internal comment about this customer, for the operators only.", false, 0,
            true, 255}};
    return t;
}

frmProcCustomers::frmProcCustomers(QWidget* parent)
    : ProcessingScreen(Table(), parent)
{
    setObjectName(QStringLiteral("frmProcCustomers"));
    // Kept for the operators' habit; the history of a customer's messages is read in Manage Orders.
    addActionButton(QStringLiteral("cmdMessageHistory"), QStringLiteral("View Message History"))->setEnabled(false);
}

void frmProcCustomers::activateScreen()
{
    ProcessingScreen::activateScreen();
    // Every customer on the first showing; later showings keep the list and the search, unless
    // orders brought customers in or changed them meanwhile.
    ShowList();
}

std::optional<QMap<QString, QString>> frmProcCustomers::loadRecord(const QString& key)
{
    stored_ = cTWK::Instance().GetTWKCustomer(key);
    if (!stored_)
        return std::nullopt;
    QMap<QString, QString> values;
    for (const auto& [name, member] : kFields)
        values.insert(QLatin1String(name), (*stored_).*member);
    return values;
}

QStringList frmProcCustomers::saveChecks(bool isNew, const QMap<QString, QString>& typed)
{
    return CustomerEdit::Problems(FromFields(typed), isNew, cTWK::Instance());
}

bool frmProcCustomers::writeRecord(
    bool isNew, const QMap<QString, QString>& loaded, const QMap<QString, QString>& typed)
{
    (void)loaded;
    return CustomerEdit::Save(FromFields(typed), stored_, isNew, cTWK::Instance()).has_value();
}

bool frmProcCustomers::deleteRecord(const QString& key)
{
    StatusReporter::current().SetStatusText(QStringLiteral("Deleting customer record...."));
    std::optional<cTWKCustomers> record = cTWK::Instance().GetTWKCustomer(key);
    return record && CustomerEdit::Remove(*record, cTWK::Instance());
}
