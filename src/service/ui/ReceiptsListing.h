#pragma once

#include "service/OrderReceiptList.h"

class QProgressBar;
class QTreeWidget;

// The receipts list both receipt screens carry (the receipts screen and the payments screen's
// "Existing Payments"): its eleven keyed columns, its loading and the printing of the selected
// row's receipt through the report window.
namespace ReceiptsListing {

// Columns OrderID (the row text), OrderSeq, CompanyID, FormID, BatchID, OrderDate, OrderType,
// TTLPrice, WhoStamp, DateStamp and RecipientCount, with the captions and widths of the screen.
void SetUpColumns(QTreeWidget* list, OrderReceiptList::Scope scope);

// Empties and refills the list (LoadReceipts), with the busy main window and the progress bar
// running meanwhile; the first row ends selected. A database failure is reported titled
// "LoadReceipts()" and the rows read until then stay. sortColumn >= 0 sorts the rows by that
// column, ascending, as text.
void Load(QTreeWidget* list, QProgressBar* progress, OrderReceiptList::Scope scope, int sortColumn = -1);

// Renders the "TWKReceipts" report for the selected row (GenReceipt): iPrintMethod 0 shows it in
// the report window, any other value prints it after the printer dialog. An empty list does nothing.
void GenReceipt(QTreeWidget* list, int iPrintMethod);

} // namespace ReceiptsListing
