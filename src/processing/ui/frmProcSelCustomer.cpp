/*
 * Shows customers in a searchable list and keeps the chosen one in the static cCurCustomer, where
 * the opener can read it after the dialog has closed. The constructor already runs the first fill,
 * so a choice can exist before the window is shown. Populate serves both that fill and later
 * searches and ends by choosing the first row; choose then reads that customer from the database
 * again.
 */
#include "processing/ui/frmProcSelCustomer.h"

#include "app/AppGlobals.h"
#include "app/DbError.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "data/cTWK.h"
#include "processing/CustomerSearch.h"
#include "processing/ui/frmProcCustomers.h"
#include "widgets/AccessKeys.h"
#include "widgets/SearchStrip.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Maps a list column name to the customer's matching field; a name not in the table gives an empty
// cell.
QString Cell(const cTWKCustomers& c, const QString& column)
{
    const std::pair<const char*, const QString*> fields[] = {{"CustomerID", &c.CustomerID}, {"FirstName", &c.FirstName},
        {"LastName", &c.LastName}, {"Address1", &c.Address1}, {"Address2", &c.Address2}, {"City", &c.City},
        {"State", &c.State}, {"ZipCode", &c.ZipCode}, {"Country", &c.Country}, {"InternalComment", &c.InternalComment},
        {"TelephoneNumber", &c.TelephoneNumber}, {"FaxNumber", &c.FaxNumber}, {"EmailAddress", &c.EMailAddress},
        {"WhoStamp", &c.WhoStamp}, {"DateStamp", &c.DateStamp}};
    for (const auto& [name, value] : fields)
        if (column == QLatin1String(name))
            return *value;
    return {};
}
} // namespace

frmProcSelCustomer::frmProcSelCustomer(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProcSelCustomer"));
    setWindowTitle(QStringLiteral("Select Order Customer"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* frame = new QGroupBox(QStringLiteral("Identify Order Customers"), this);
    QList<SearchField> fields;
    for (const CustomerSearch::Box& b : CustomerSearch::Boxes())
        fields.append({b.column, b.label});
    search_ = new SearchStrip(fields, {SearchStrip::Captions::AboveOnBoxLine, 0, 50});
    connect(search_, &SearchStrip::search, this, &frmProcSelCustomer::cmdSearch_Click);
    list_ = new QTreeWidget;
    list_->setObjectName(QStringLiteral("lvCustomers"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels(CustomerSearch::ListColumns());
    list_->sortByColumn(0, Qt::AscendingOrder); // the search's own order until a column is clicked
    list_->setSortingEnabled(true);
    // A click, an arrow key or Enter changes the current row: that row is chosen.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { choose(); });
    // Clicking the row that is already current does not emit currentItemChanged, so this
    // connection is what reads that customer again.
    connect(list_, &QTreeWidget::itemClicked, this, [this] { choose(); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        list_->setCurrentItem(item);
        choose();
        accept();
    });
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(search_);
    inner->addWidget(list_);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);
    resize(900, 420);
    // Comes after the widgets and connections are set up, because the fill reads the search boxes
    // and writes to the list.
    Populate(Fill::Load);
    AccessKeys::Assign(this, QString()); // a window of its own: no menu bar to share keys with
}

void frmProcSelCustomer::showEvent(QShowEvent* event)
{
    iActiveScreen = frmProcCustomers::ScreenId;
    QDialog::showEvent(event);
}

QLineEdit* frmProcSelCustomer::searchBox(const QString& column) const
{
    return search_->box(column);
}

void frmProcSelCustomer::cmdSearch_Click()
{
    PopulateCustomers();
}

void frmProcSelCustomer::PopulateCustomers()
{
    Populate(Fill::Search);
}

void frmProcSelCustomer::Populate(Fill fill)
{
    CustomerSearch search;
    for (const auto& [column, text] : search_->terms())
        search.add(column, text);
    DbConnection* db = cTWK::Instance().Connection();
    if (!db)
        return;
    BusyGuard busy;
    DbError error;
    const std::optional<QList<cTWKCustomers>> rows = search.Run(*db, &error);
    // A failed query leaves the rows and the last choice as they were; the first fill and a search
    // differ just in the message shown.
    if (!rows) {
        if (fill == Fill::Load)
            Prompter::current().error(QStringLiteral("CompareAndUpdate()"), error.report());
        else
            Prompter::current().error(QStringLiteral("Search Recipients"), error.errorLine());
        return;
    }
    // Clearing the list and setting the current row would emit currentItemChanged and run choose,
    // with its database read, in the middle of the refill. Signals stay blocked to the end of the
    // method, which is why choose is called directly below.
    const QSignalBlocker block(list_);
    // Sorting is off while rows are added, so that setting a cell's text does not move rows about.
    list_->setSortingEnabled(false);
    list_->clear();
    const QStringList columns = CustomerSearch::ListColumns();
    for (const cTWKCustomers& c : *rows) {
        auto* item = new QTreeWidgetItem(list_);
        for (int i = 0; i < columns.size(); ++i)
            item->setText(i, Cell(c, columns[i]));
    }
    // Switching sorting on orders the new rows by the column now marked in the header, so the row
    // picked below is the top one on screen, which need not be the first the query returned.
    list_->setSortingEnabled(true);
    if (list_->topLevelItemCount() == 0)
        return; // the last choice stands
    list_->setCurrentItem(list_->topLevelItem(0));
    choose();
}

void frmProcSelCustomer::choose()
{
    // The text in column 0 serves as the customer id for the lookup, so the id has to stay the
    // first of the list columns.
    QTreeWidgetItem* item = list_->currentItem();
    if (list_->topLevelItemCount() == 0 || !item)
        return;
    // A row deleted meanwhile is chosen as an empty customer: the caller then shows no id.
    cCurCustomer = cTWK::Instance().GetTWKCustomer(item->text(0)).value_or(cTWKCustomers {});
}
