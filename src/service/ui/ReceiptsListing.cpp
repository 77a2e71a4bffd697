/*
 * Fills a tree list with order receipts and prints one of them. Columns are found by key rather
 * than by position: SetUpColumns stores the keys, Load writes the values through them and
 * GenReceipt reads the receipt's key fields back from the row's cells. SetUpColumns therefore has
 * to run before the other two. The rows hold the only state kept between calls, which is why
 * fields that are not displayed still have a column.
 */
#include "service/ui/ReceiptsListing.h"

#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "app/Twips.h"
#include "data/cTWK.h"
#include "reports/ui/frmSysReports.h"
#include "widgets/ControlArrays.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QTreeWidget>

namespace ReceiptsListing {

namespace {

using Scope = OrderReceiptList::Scope;

struct ColumnSpec
{
    const char* key;
    const char* caption;
    int width; // twips
};

// An unknown key gives an empty string instead of a read of column -1.
QString cell(const QTreeWidget* list, const QTreeWidgetItem* row, const char* key)
{
    const int column = GetColumnIndex(list, QLatin1String(key));
    return column < 0 ? QString() : row->text(column);
}

} // namespace

void SetUpColumns(QTreeWidget* list, Scope scope)
{
    const bool payments = scope == Scope::Payments;
    // The scope changes only the OrderDate caption and the OrderType width; the keys stay the
    // same, so loading and printing find their columns alike for both screens.
    const ColumnSpec columns[] = {
        {"OrderID", "OrderID", 1764},
        {"OrderSeq", "Seq", 1411},
        {"CompanyID", "CompanyID", 2117},
        {"FormID", "Form", 1411},
        {"BatchID", "BatchID", 2},
        {"OrderDate", payments ? "Date" : "OrderDate", 2646},
        {"OrderType", "Type", payments ? 1323 : 882},
        {"TTLPrice", "TTLPrice", 2540},
        {"WhoStamp", "WhoStamp", 2540},
        {"DateStamp", "DateStamp", 2540},
        {"RecipientCount", "Recipients", 2},
    };
    QStringList captions;
    for (const ColumnSpec& c : columns)
        captions << QLatin1String(c.caption);
    list->setColumnCount(int(captions.size()));
    list->setHeaderLabels(captions);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAllColumnsShowFocus(true);
    for (int i = 0; i < int(std::size(columns)); ++i) {
        // The widths of 2 are less than one pixel's worth of twips, so the branch below hides
        // those two columns.
        SetColumnKey(list, i, QLatin1String(columns[i].key));
        // The BatchID and recipient count columns hold their values for the receipt but are not shown.
        if (columns[i].width < Twips::perPixel)
            list->setColumnHidden(i, true);
        else
            list->header()->resizeSection(i, Twips::toPixels(columns[i].width));
    }
}

void Load(QTreeWidget* list, QProgressBar* progress, Scope scope, int sortColumn)
{
    BusyGuard busy(QStringLiteral("Retrieving Previous Order Receipts..."));
    StatusReporter& status = StatusReporter::current();
    DbConnection* db = cTWK::Instance().Connection();
    if (!db)
        return;

    // The list is cleared here and not on entry, so without a connection the old rows stay.
    const auto started = [&](int count) {
        list->clear();
        if (progress) {
            // A range of 0 to 0 would turn the bar into a busy indicator, so a count of 0 gives 0
            // to 1.
            progress->setRange(0, std::max(count, 1));
            progress->setValue(0);
            progress->setVisible(true);
        }
    };
    const auto add = [&](const OrderReceiptList::Row& r, int number) {
        auto* item = new QTreeWidgetItem(list);
        const std::pair<const char*, QString> values[] = {
            {"OrderID", r.OrderID},
            {"OrderSeq", r.OrderSeq},
            {"CompanyID", r.CompanyID},
            {"FormID", r.FormID},
            {"BatchID", r.BatchID},
            {"OrderDate", r.OrderDate},
            {"OrderType", r.OrderType},
            {"TTLPrice", OrderReceiptList::PriceCell(scope, r)},
            {"WhoStamp", r.WhoStamp},
            {"DateStamp", r.DateStamp},
            {"RecipientCount", r.RecipientCount},
        };
        for (const auto& [key, value] : values)
            if (const int column = GetColumnIndex(list, QLatin1String(key)); column >= 0)
                item->setText(column, value);
        // If more rows arrive than were counted, the bar stays full: with a count of 10, row 12
        // sets 10.
        if (progress)
            progress->setValue(std::min(number, progress->maximum()));
        if (scope == Scope::Payments)
            status.ProcessEvents();
    };

    DbError error;
    if (!OrderReceiptList::Load(*db, scope, started, add, &error)) {
        Prompter::current().error(QStringLiteral("LoadReceipts()"), error.report());
        return;
    }
    // Text order puts "10" before "9". Sorting comes before the selection below, so the row
    // selected is the first in sorted order.
    if (sortColumn >= 0)
        list->sortItems(sortColumn, Qt::AscendingOrder);
    if (progress)
        progress->setVisible(false);
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
}

void GenReceipt(QTreeWidget* list, int iPrintMethod)
{
    if (list->topLevelItemCount() == 0)
        return;
    // Without a current row the first one is printed.
    const QTreeWidgetItem* row = list->currentItem() ? list->currentItem() : list->topLevelItem(0);
    // OrderID is column 0 as SetUpColumns lays it out; the other four parts are looked up by key.
    const OrderReceiptList::Key key {row->text(0), cell(list, row, "OrderSeq"), cell(list, row, "CompanyID"),
        cell(list, row, "FormID"), cell(list, row, "BatchID")};

    // The report's own fix-up masks the card number, whatever a row holds.
    frmSysReports::render(QStringLiteral("TWKReceipts"), OrderReceiptList::ReceiptStatement(key), iPrintMethod);
}

} // namespace ReceiptsListing
