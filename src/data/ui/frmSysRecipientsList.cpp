// The recipient list of the recipients screen: reloads, row writers, count line, keys and mouse.
#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "data/RecipientColumns.h"
#include "data/RowReader.h"
#include "data/cTWK.h"
#include "data/ui/frmSysRecipients.h"
#include "widgets/ControlArrays.h"
#include "widgets/HelpTag.h"
#include "widgets/ListRow.h"
#include "widgets/ScreenHost.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTreeWidget>
#include <algorithm>

void frmSysRecipients::UpdateRecipientList(RecipientListFilter filter)
{
    cTWK& twk = cTWK::Instance();
    filter.CompanyID = twk.CurrentCompany.CompanyID;
    listedCompany_ = filter.CompanyID;
    if (filter.CompanyID.trimmed().isEmpty()) {
        listTotal_ = 0;
        lblDisplaying_->setText(QStringLiteral("Displaying 0 of 0 recipients."));
        ClearAllForms();
        lvRecips_->clear();
        return;
    }
    BusyGuard busy(QStringLiteral("Updating Recipient List..."));
    DbConnection* db = twk.Connection();
    DbError error;
    const FieldCipher* cipher = twk.RecipientCipher();
    // A wildcard on an enciphered column: the program finds the matches and reads them whole. That
    // comparison is the search's own work: a failure of it is the search's, told under its title,
    // and leaves the screen as it was.
    std::optional<QList<QSqlRecord>> matched;
    if (RecipientListQuery::MatchesInProgram(filter, cipher)) {
        matched = RecipientListQuery::MatchEnciphered(*db, filter, *cipher, &error);
        if (!matched) {
            Prompter::current().error(QStringLiteral("Search Recipients"), error.errorLine());
            return;
        }
    }
    // The list opens on the 1099-MISC tab, unless the row it opens is of another form.
    SelectFormTab(QStringLiteral("1099-MISC"));
    auto fail = [](const DbError& e) { Prompter::current().error(QStringLiteral("CompareAndUpdate()"), e.report()); };
    // Without a search or handed-over keys the filter is the company's whole list, so its count is
    // already the total: a second count of a large company would cost as much as the first.
    const bool wholeList = filter.Terms.isEmpty() && filter.Keys.isEmpty() && !filter.AllowCorrections;
    int found = 0;
    if (matched) {
        found = int(matched->size());
    } else {
        std::optional<QSqlQuery> count = db->select(RecipientListQuery::Count(filter, cipher), &error);
        if (!count) {
            fail(error);
            return;
        }
        found = count->next() ? count->value(0).toInt() : 0;
    }
    const int matches = std::min(found, RecipientListQuery::kMaxRows);
    const int total = wholeList ? found : CountRecipients();

    // The rows change below; the first is shown once, at the end.
    ListRow::Quiet quiet(lvRecips_);
    lvRecips_->clear();
    pbLRecips_->setRange(0, std::max(matches, 1));
    pbLRecips_->setValue(0);
    pbLRecips_->show();
    QList<QTreeWidgetItem*> items;
    const auto addRow = [&](const QSqlRecord& row) {
        cRecipient r;
        r.Read(RowReader(row));
        if (!r.DecryptRecipient(cipher)) {
            fail(DbError::own(RecipientListQuery::UndecipherableText()));
            return false;
        }
        auto* item = new QTreeWidgetItem;
        fillRow(item, r);
        items << item;
        return true;
    };
    if (matched) {
        for (const QSqlRecord& row : *matched)
            if (!addRow(row))
                break;
    } else {
        std::optional<QSqlQuery> rows = db->select(RecipientListQuery::List(filter, cipher, db->dialect()), &error);
        if (!rows) {
            fail(error);
            pbLRecips_->hide();
            return;
        }
        while (rows->next())
            if (!addRow(rows->record()))
                break;
    }
    // One insert: a thousand rows added one by one would each relayout the list.
    lvRecips_->addTopLevelItems(items);
    pbLRecips_->setValue(int(items.size()));
    ClearAllForms();
    if (lvRecips_->topLevelItemCount() > 0 && !lvRecips_->currentItem())
        lvRecips_->setCurrentItem(lvRecips_->topLevelItem(0));
    lvRecips_Click();
    SetAllFormsState(false);
    pbLRecips_->hide();
    lblDisplaying_->show();
    listTotal_ = total;
    lblDisplaying_->setText(QStringLiteral("Displaying %1 of %2 recipients.").arg(items.size()).arg(total));
}

void frmSysRecipients::cmdSearch_Click()
{
    RecipientListFilter filter;
    for (QLineEdit* box : txtSearchParams_) {
        if (box->text().trimmed().isEmpty())
            continue;
        filter.Terms.append({DataField::of(box), box->text()});
    }
    UpdateRecipientList(filter);
}

void frmSysRecipients::correctRecipients(const QList<RecipientListFilter::Key>& keys)
{
    RecipientListFilter filter;
    filter.AllowCorrections = true;
    filter.Keys = keys;
    if (keys.isEmpty())
        return;
    UpdateRecipientList(filter);
}

int frmSysRecipients::CountRecipients() const
{
    cTWK& twk = cTWK::Instance();
    std::optional<QSqlQuery> q = twk.Connection()->select(RecipientListQuery::CountAll(twk.CurrentCompany.CompanyID));
    return q && q->next() ? q->value(0).toInt() : 0;
}

void frmSysRecipients::ShowDisplayingCount(std::optional<int> total)
{
    listTotal_ = total ? *total : CountRecipients();
    lblDisplaying_->show();
    lblDisplaying_->setText(
        QStringLiteral("Displaying %1 of %2 recipients.").arg(lvRecips_->topLevelItemCount()).arg(listTotal_));
}

void frmSysRecipients::fillRow(QTreeWidgetItem* item, const cRecipient& r) const
{
    // A row shows the recipient's key, its text columns and its stamps, each under its column.
    std::vector<std::pair<const char*, QString>> cells {
        {"CompanyID", r.CompanyID}, {"FormID", r.FormID}, {"BatchID", r.BatchID}, {"Seq", QString::number(r.Seq)}};
    for (const RecipientColumns::Entry& c : RecipientColumns::kText)
        cells.emplace_back(c.name, r.*(c.field));
    cells.insert(cells.end(), {{"WhoStamp", r.WhoStamp}, {"DateStamp", r.DateStamp}});
    // The list's columns are keyed once, when the screen is built: their places are looked up at
    // the first row, not for every cell of every row.
    if (rowColumns_.empty())
        for (const auto& cell : cells)
            rowColumns_.push_back(GetColumnIndex(lvRecips_, QString::fromLatin1(cell.first)));
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (rowColumns_[i] >= 0)
            item->setText(rowColumns_[i], cells[i].second);
}

int frmSysRecipients::AddRecipientListItem(const cBatch& batch)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, batch.CompanyID);
    fillRow(item, *batch.Recipient);
    // The save shows the new row itself.
    ListRow::Quiet quiet(lvRecips_);
    lvRecips_->addTopLevelItem(item);
    const int index = lvRecips_->indexOfTopLevelItem(item) + 1;
    // The one row just written is the only change to the company's count.
    ShowDisplayingCount(listTotal_ + 1);
    return index;
}

int frmSysRecipients::UpdateRecipientListItem(const cBatch& batch)
{
    QTreeWidgetItem* item = lvRecips_->currentItem();
    if (!item)
        return 0;
    fillRow(item, *batch.Recipient);
    item->setText(0, batch.CompanyID);
    return lvRecips_->indexOfTopLevelItem(item) + 1;
}

std::optional<RecipientKey> frmSysRecipients::selectedRow() const
{
    const QTreeWidgetItem* item = lvRecips_->currentItem();
    if (!item)
        return std::nullopt;
    RecipientKey k;
    k.CompanyID = item->text(0);
    k.FormID = item->text(GetColumnIndex(lvRecips_, QStringLiteral("FormID")));
    k.BatchID = item->text(GetColumnIndex(lvRecips_, QStringLiteral("BatchID")));
    k.Seq = item->text(GetColumnIndex(lvRecips_, QStringLiteral("Seq"))).toInt();
    return k;
}

void frmSysRecipients::showRow(int index)
{
    ListRow::Show(lvRecips_, index);
}

void frmSysRecipients::lvRecips_ColumnClick(int column)
{
    // Sorting by the displayed text, always ascending: a second click on the same column keeps the
    // order. The header stays clickable (switching the view's own sorting off would make every
    // later click dead).
    lvRecips_->sortItems(column, Qt::AscendingOrder);
    lvRecips_->header()->setSortIndicator(column, Qt::AscendingOrder);
}

bool frmSysRecipients::eventFilter(QObject* watched, QEvent* event)
{
    // A left press where there is no row opens the selected row again (a press on a row opens that
    // row through the click), so the panel can be brought back to the stored record at any time.
    if (watched == lvRecips_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton && !lvRecips_->itemAt(press->position().toPoint()))
            lvRecips_Click();
    }
    if (event->type() == QEvent::FocusIn) {
        for (QLineEdit* box : txtSearchParams_) {
            if (watched != box)
                continue;
            // The help promises wildcards: while the column is enciphered, it also says what they cost.
            QString help = HelpTag::of(box);
            if (cTWK::Instance().RecipientCipher() && RecipientListQuery::EncipheredColumn(DataField::of(box)))
                help += RecipientListQuery::EncipheredSearchHelp();
            emit helpText(help);
        }
    }
    return TwkScreen::eventFilter(watched, event);
}
