#include "processing/ui/ProcessingScreen.h"

#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "app/DbError.h"
#include "app/Prompter.h"
#include "app/SqlDialect.h"
#include "app/StatusReporter.h"
#include "app/TransactionScope.h"
#include "data/cTWK.h"
#include "forms/ui/BoxTyping.h"
#include "processing/ui/RecordScroll.h"
#include "validation/cValidator.h"
#include "widgets/KeypressFilter.h"
#include "widgets/ListHeader.h"
#include "widgets/MemoBox.h"
#include "widgets/ScreenHost.h"

#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kDenied = QStringLiteral("Authorization Denied");
// Columns whose values a message never shows: an order's card number (enciphered) and its file
// password, a payment's card number.
const QStringList kSecretColumns {QStringLiteral("CCNumber"), QStringLiteral("FilePassword"), QStringLiteral("CCNum")};

// A typed day in the stamp's own form; a text that is no date stays as typed.
QString DayText(const QString& typed)
{
    for (const char* format : {"M/d/yyyy", "yyyy-MM-dd", "M-d-yyyy", "M/d/yy"}) {
        const QDate d = QDate::fromString(typed, QLatin1String(format));
        if (d.isValid())
            return d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return typed;
}
} // namespace

// A row of the list: its cells' texts, and one text colour for the whole row. A page of rows is
// made at every search; the texts kept in a list of their own and one brush given for every
// column cost a row a fraction of a cell-by-cell write, which files each text and each brush apart.
class ProcessingScreen::ListedRow : public QTreeWidgetItem
{
public:
    ListedRow(const ProcessingScreen& screen, QStringList cells)
        : screen_(screen)
        , cells_(std::move(cells))
    {
        foreground_ = screen_.rowForeground(*this);
    }

    QVariant data(int column, int role) const override
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (column >= 0 && column < cells_.size())
                return cells_[column];
            break;
        case Qt::ForegroundRole:
            if (foreground_.style() != Qt::NoBrush) {
                QVariant own = QTreeWidgetItem::data(column, role);
                return own.isValid() ? own : QVariant(foreground_);
            }
            break;
        default:
            break;
        }
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override
    {
        if ((role != Qt::DisplayRole && role != Qt::EditRole) || column < 0 || column >= cells_.size()) {
            QTreeWidgetItem::setData(column, role, value);
            return;
        }
        const QString text = value.toString();
        if (text == cells_[column])
            return;
        cells_[column] = text;
        // A cell written after the row was listed may give it another colour (a new status).
        foreground_ = screen_.rowForeground(*this);
        emitDataChanged();
    }

private:
    const ProcessingScreen& screen_;
    QStringList cells_;
    QBrush foreground_;
};

ProcessingScreen::ProcessingScreen(ProcessingTable table, QWidget* parent)
    : TwkScreen(table.screenId, parent)
    , table_(std::move(table))
{
    if (table_.listed)
        stale_.emplace(std::initializer_list<DataKind> {*table_.listed});
    buildLayout();
}

void ProcessingScreen::buildLayout()
{
    auto* outer = new QVBoxLayout(this);

    auto* listFrame = new QGroupBox(table_.listTitle, this);
    auto* listLayout = new QVBoxLayout(listFrame);
    if (!table_.searchBoxes.isEmpty()) {
        auto* strip = new SearchStrip(
            table_.searchBoxes, {SearchStrip::Captions::AboveAcross, 0, table_.searchMaxLength}, listFrame);
        int index = 0;
        for (QLineEdit* e : strip->boxes()) {
            e->setMinimumWidth(50);
            search_[index++] = e;
        }
        buttons_.insert(strip->goButton()->objectName(), strip->goButton());
        connect(strip, &SearchStrip::search, this, &ProcessingScreen::cmdSearch_Click);
        listLayout->addWidget(strip);
    }
    list_ = new QTreeWidget(listFrame);
    list_->setObjectName(QStringLiteral("lvList"));
    ListHeader::Install(list_);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setColumnCount(int(table_.listColumns.size()));
    list_->setHeaderLabels(table_.listColumns);
    for (int c = 0; c < table_.listColumns.size(); ++c)
        SetColumnKey(list_, c, table_.listColumns[c]);
    list_->header()->setSectionsClickable(true);
    // Column widths follow the first rows only, so a long list costs no more than a page to size.
    list_->header()->setResizeContentsPrecision(60);
    connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        list_->setSortingEnabled(true);
        list_->sortItems(column, Qt::AscendingOrder);
    });
    // The boxes follow the selection, by mouse, Enter or the arrow keys, while browsing.
    connect(list_, &QTreeWidget::currentItemChanged, this, &ProcessingScreen::lvList_Click);
    connect(list_, &QTreeWidget::itemActivated, this, &ProcessingScreen::lvList_Click);
    // The right button or the menu keys put up the main window's New / Edit / Delete menu
    // (editRecord).
    ScreenHost::OfferRecordMenu(list_, this, ScreenHost::RecordMenu::Company);
    KeepRowsInView(list_);
    listLayout->addWidget(list_, 1);
    outer->addWidget(listFrame, 1);

    // Record boxes in their frames: the first frame across the screen, the others side by side
    // under it; label and box pairs fill each frame's lines.
    std::vector<QGridLayout*> grids;
    std::vector<int> perLine;
    auto* frames = new QGridLayout;
    const QStringList groups = table_.groups.isEmpty() ? QStringList {QString()} : table_.groups;
    for (int g = 0; g < groups.size(); ++g) {
        auto* frame = new QGroupBox(groups[g], this);
        grids.push_back(new QGridLayout(frame));
        const bool first = g == 0 && groups.size() > 1;
        const int wanted = table_.boxesPerLine.value(g);
        perLine.push_back(wanted > 0 ? wanted : first ? 3 : 2);
        if (first)
            frames->addWidget(frame, 0, 0, 1, int(groups.size()) - 1);
        else
            frames->addWidget(frame, groups.size() > 1 ? 1 : 0, groups.size() > 1 ? g - 1 : 0);
    }
    // The frames side by side share the width alike.
    for (int column = 0; column < frames->columnCount(); ++column)
        frames->setColumnStretch(column, 1);
    std::vector<int> counts(grids.size(), 0);
    int index = 0;
    for (const ProcessingBox& b : table_.boxes) {
        const std::size_t g = std::size_t(std::clamp(b.group, 0, int(grids.size()) - 1));
        auto* label = new QLabel(b.label, this);
        if (b.multiLine) {
            auto* m = new MemoBox(this);
            m->setObjectName(QStringLiteral("txtInfo_%1").arg(index++));
            m->setProperty("helpTag", b.help);
            DataField::set(m, b.field);
            if (!table_.validatorSection.isEmpty())
                m->setKeyRule(table_.validatorSection, b.field);
            if (b.maxLength > 0)
                m->setMaxLength(b.maxLength);
            // A few lines at the least; more when the screen has room to spare.
            m->setMinimumHeight(
                m->fontMetrics().lineSpacing() * 4 + 2 * m->frameWidth() + 2 * int(m->document()->documentMargin()));
            m->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
            m->setEnabled(false);
            m->installEventFilter(this);
            int& n = counts[g];
            const int k = perLine[g];
            const int line = (n + k - 1) / k;
            n = (line + 1) * k;
            grids[g]->addWidget(label, line, 0, Qt::AlignTop);
            grids[g]->addWidget(m, line, 1, 1, k * 2 - 1);
            memos_.insert(b.field, m);
            editors_.push_back(m);
            continue;
        }
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("txtInfo_%1").arg(index));
        DataField::set(e, b.field);
        e->setProperty("helpTag", b.help);
        e->setEnabled(false);
        e->setMinimumWidth(60);
        e->installEventFilter(this);
        if (!table_.validatorSection.isEmpty())
            KeypressFilter::install(e, table_.validatorSection, b.field);
        // The length limits typing and pasting only: a stored value longer than the box (an
        // order's customer data) is shown whole and saved as it is.
        if (b.maxLength > 0)
            BoxTyping::install(e, table_.validatorSection, b.field, b.maxLength);
        connect(e, &QLineEdit::editingFinished, this, [this, e, field = b.field] {
            if (table_.validatorSection.isEmpty() || !e->isEnabled())
                return;
            const cValidator& v = cValidator::oValidator();
            QString text = e->text();
            if (table_.formatOnLeave) {
                if (!text.isEmpty())
                    text = v.FormatField(table_.validatorSection, field, text);
            } else {
                v.ValidateKeypress(table_.validatorSection, field, 0, true, text);
            }
            if (text != e->text())
                e->setText(text);
            afterLeave(field, e);
        });
        const int n = counts[g]++;
        const int k = perLine[g];
        grids[g]->addWidget(label, n / k, (n % k) * 2);
        grids[g]->addWidget(e, n / k, (n % k) * 2 + 1);
        grids[g]->setColumnStretch((n % k) * 2 + 1, 1);
        label->setBuddy(e);
        editors_.push_back(e);
        boxes_[index++] = e;
        if (!boxByField_.contains(b.field.trimmed()))
            boxByField_.insert(b.field.trimmed(), e);
    }
    for (QGridLayout* grid : grids) {
        grid->setRowStretch(grid->rowCount(), 1);
        auto* line = new QHBoxLayout;
        line->addStretch(1);
        grid->addLayout(line, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
        frameLines_.push_back(line);
    }
    // The record frames, the commands and the actions may sit in one frame of their own.
    QVBoxLayout* recordArea = outer;
    if (!table_.recordTitle.isEmpty()) {
        auto* recordFrame = new QGroupBox(table_.recordTitle, this);
        recordFrame->setObjectName(QStringLiteral("fmeRecord"));
        recordArea = new QVBoxLayout(recordFrame);
        outer->addWidget(recordFrame);
    }
    // The frames scroll when the screen is too low for them beside the list's rows; the commands
    // stay in view under them.
    auto* content = new QWidget(this);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addLayout(frames);
    extra_ = new QVBoxLayout;
    contentLayout->addLayout(extra_);
    auto* scroll = new RecordScroll(this);
    scroll->setObjectName(QStringLiteral("scrRecord"));
    scroll->setWidget(content);
    // A box of several lines shares the room to spare with the list.
    recordArea->addWidget(scroll, memos_.isEmpty() ? 0 : 1);

    commandRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(commandRow_);
    row->setContentsMargins(0, 0, 0, 0);
    auto addCommand = [&](const char* name, const char* caption, void (ProcessingScreen::*slot)()) {
        auto* b = new QPushButton(QLatin1String(caption), commandRow_);
        b->setObjectName(QLatin1String(name));
        buttons_.insert(b->objectName(), b);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
    };
    if (table_.hasNew)
        addCommand("cmdNew", "New", &ProcessingScreen::cmdNew_Click);
    addCommand("cmdEdit", "Edit", &ProcessingScreen::cmdEdit_Click);
    if (table_.hasDelete)
        addCommand("cmdDelete", "Delete", &ProcessingScreen::cmdDelete_Click);
    addCommand("cmdSave", "Save", &ProcessingScreen::cmdSave_Click);
    addCommand("cmdCancel", "Cancel", &ProcessingScreen::cmdCancel_Click);
    // The screen's actions beside the commands, in lines of six.
    actions_ = new QGridLayout;
    row->addLayout(actions_);
    row->addStretch(1);
    recordArea->addWidget(commandRow_);
    SetEditMode(false);
}

QPushButton* ProcessingScreen::addFrameButton(
    int group, const QString& objectName, const QString& caption, const QString& subFrame)
{
    if (group < 0 || group >= int(frameLines_.size()))
        return addActionButton(objectName, caption);
    QHBoxLayout* line = frameLines_[std::size_t(group)];
    QWidget* frame = line->parentWidget();
    if (!subFrame.isEmpty()) {
        QHBoxLayout*& inner = subFrames_[subFrame];
        if (!inner) {
            auto* box = new QGroupBox(subFrame, frame);
            inner = new QHBoxLayout(box);
            line->insertWidget(0, box);
        }
        line = inner;
        frame = line->parentWidget();
    }
    auto* b = new QPushButton(caption, frame);
    b->setObjectName(objectName);
    buttons_.insert(objectName, b);
    if (subFrame.isEmpty())
        line->insertWidget(line->count() - 1, b); // before the stretch
    else
        line->addWidget(b);
    return b;
}

QPushButton* ProcessingScreen::addActionButton(const QString& objectName, const QString& caption)
{
    // Actions sit in lines of six under the commands.
    auto* b = new QPushButton(caption, this);
    b->setObjectName(objectName);
    buttons_.insert(objectName, b);
    const int n = actionCount_++;
    actions_->addWidget(b, n / 6, n % 6);
    return b;
}

QPushButton* ProcessingScreen::addBoxButton(const QString& field, const QString& objectName, const QString& caption)
{
    QLineEdit* e = box(field);
    auto* grid = e ? qobject_cast<QGridLayout*>(e->parentWidget()->layout()) : nullptr;
    if (!grid)
        return addActionButton(objectName, caption);
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(e), &row, &column, &rows, &columns);
    grid->removeWidget(e);
    auto* b = new QPushButton(caption, e->parentWidget());
    b->setObjectName(objectName);
    buttons_.insert(objectName, b);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(2);
    pair->addWidget(e, 1);
    pair->addWidget(b);
    grid->addLayout(pair, row, column, rows, columns);
    return b;
}

QLineEdit* ProcessingScreen::box(const QString& field) const
{
    return boxByField_.value(field.trimmed(), nullptr);
}

QLineEdit* ProcessingScreen::searchBox(const QString& field) const
{
    for (const auto& [i, e] : search_)
        if (DataField::of(e) == field)
            return e;
    return nullptr;
}

QPushButton* ProcessingScreen::button(const QString& objectName) const
{
    return buttons_.value(objectName, nullptr);
}

bool ProcessingScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched->property("helpTag").isValid())
        emit helpText(watched->property("helpTag").toString());
    // A box of several lines is filtered whole when it is left.
    if (event->type() == QEvent::FocusOut)
        if (auto* m = qobject_cast<QPlainTextEdit*>(watched); m && m->isEnabled()) {
            const QString text = filtered(DataField::of(m), m->toPlainText());
            if (text != m->toPlainText())
                m->setPlainText(text);
        }
    return TwkScreen::eventFilter(watched, event);
}

void ProcessingScreen::activateScreen()
{
    if (table_.screenId >= 0)
        iActiveScreen = table_.screenId;
    // Back on a screen whose record is still open (the orders screen hands the operator to the
    // payments screen mid-edit): the main window keeps the user on it again.
    if (editMode_ != EditModeBrowse)
        iEditMode = editMode_;
}

void ProcessingScreen::editRecord(int index)
{
    if (index == 0 && table_.hasNew)
        cmdNew_Click();
    else if (index == 1)
        cmdEdit_Click();
    else if (index == 2 && table_.hasDelete)
        cmdDelete_Click();
}

void ProcessingScreen::cmdSearch_Click()
{
    Populate(ListFill::Search);
}

void ProcessingScreen::Populate(ListFill why)
{
    DbConnection* db = cTWK::Instance().Connection();
    if (!db)
        return;
    const SqlDialect& dialect = db->dialect();
    QStringList conditions;
    QVariantList binds;
    fixedConditions(conditions, binds);
    for (const auto& [i, e] : search_) {
        const QString text = e->text().trimmed();
        if (text.isEmpty())
            continue;
        const QString column = SqlDialect::quote(DataField::of(e));
        if (table_.dateSearchFields.contains(DataField::of(e), Qt::CaseInsensitive)) {
            conditions << QStringLiteral("substr(%1, 1, 10) = ?").arg(column);
            binds << DayText(text).remove(QLatin1Char('*'));
        } else {
            conditions << dialect.likeNoCase(QStringLiteral("CAST(%1 AS TEXT)").arg(column));
            binds << SqlDialect::starPattern(e->text());
        }
    }
    QString sql = QStringLiteral("SELECT * FROM %1").arg(SqlDialect::quote(table_.table));
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY %1%2")
               .arg(SqlDialect::quote(table_.keyColumn), table_.newestFirst ? QStringLiteral(" DESC") : QString());
    if (table_.listLimit > 0)
        sql += dialect.limit(table_.listLimit);

    BusyGuard busy;
    // The rows come in the statement's order. Switching the view's sorting off also makes the
    // header deaf to clicks: it is made clickable again for the operator's own sorting.
    if (list_->isSortingEnabled()) {
        list_->setSortingEnabled(false);
        list_->header()->setSectionsClickable(true);
    }
    // The old rows are taken out rather than the list cleared: clearing resets the header, which
    // then measures every column title again at the next layout.
    qDeleteAll(list_->invisibleRootItem()->takeChildren());
    DbError error;
    // The operator searches again and again with the same boxes filled: the server prepares each
    // search's statement once.
    QSqlQuery* q = searches_.select(*db, {sql, binds}, &error);
    const bool first = !listed_;
    listed_ = true;
    if (!q) {
        if (why == ListFill::Search)
            Prompter::current().error(QStringLiteral("Search Recipients"), error.errorLine());
        else if (first)
            Prompter::current().error(QStringLiteral("CompareAndUpdate()"), error.report());
        else
            Prompter::current().error(QStringLiteral("cmdSave_Click()"), error.errorLine());
        return;
    }
    // Every search reads the table's own columns: where the list's columns stood in the last
    // search's rows is checked, name by name, before they are looked up again.
    const QSqlRecord shape = q->record();
    const auto placedAsBefore = [&] {
        if (listColumnAt_.size() != std::size_t(table_.listColumns.size()))
            return false;
        for (std::size_t c = 0; c < listColumnAt_.size(); ++c)
            if (listColumnAt_[c] < 0 || shape.fieldName(listColumnAt_[c]) != table_.listColumns[qsizetype(c)])
                return false;
        return true;
    };
    if (!placedAsBefore()) {
        listColumnAt_.clear();
        for (const QString& column : table_.listColumns)
            listColumnAt_.push_back(shape.indexOf(column));
    }
    QList<QTreeWidgetItem*> items;
    while (q->next())
        items << listItem(*q);
    q->finish();
    list_->addTopLevelItems(items);
    // Keys, dates and amounts show whole; a long text (a comment, a message) keeps to a screenful.
    // Sized once, from the first rows listed: measuring every cell of every search would cost more
    // than the search, and the operator may have set widths of his own since.
    if (!columnsSized_ && !items.isEmpty()) {
        columnsSized_ = true;
        const int widest = list_->fontMetrics().averageCharWidth() * 40;
        for (int c = 0; c < list_->columnCount(); ++c) {
            list_->resizeColumnToContents(c);
            list_->setColumnWidth(c, std::min(list_->columnWidth(c), widest));
        }
    }
    if (editMode_ == EditModeBrowse) {
        if (!items.isEmpty())
            list_->setCurrentItem(items.front()); // loads it
        return;
    }
    // A search while a row is new or in edit leaves the boxes as typed; the remembered record's
    // row stays selected when the new rows hold it, else the first row, which Cancel then loads.
    remembered_ = rememberedRecordRow().value_or(items.isEmpty() ? 0 : 1);
    if (remembered_ > 0)
        list_->setCurrentItem(list_->topLevelItem(remembered_ - 1));
}

QTreeWidgetItem* ProcessingScreen::listItem(const QSqlQuery& row)
{
    QStringList cells;
    cells.reserve(table_.listColumns.size());
    for (int c = 0; c < table_.listColumns.size(); ++c)
        cells << cellText(table_.listColumns[c], listColumnAt_[std::size_t(c)], row);
    auto* item = new ListedRow(*this, std::move(cells));
    // The key as the database gives it (a number where the column is one), to select the row by.
    if (listColumnAt_.front() >= 0)
        item->setData(0, Qt::UserRole, row.value(listColumnAt_.front()));
    return item;
}

void ProcessingScreen::ShowList()
{
    // Populate marks the list as filled: its first fill titles a failure apart from later ones.
    if (listed_ && (editMode_ != EditModeBrowse || !stale_ || !stale_->take()))
        return;
    if (stale_)
        stale_->take();
    ClearTextBoxes(search_);
    Populate();
}

std::optional<int> ProcessingScreen::listRowOf(const QString& key)
{
    DbConnection* db = cTWK::Instance().Connection();
    if (!db || listColumnAt_.empty())
        return std::nullopt;
    QStringList conditions;
    QVariantList binds;
    fixedConditions(conditions, binds);
    // The key compared as text, as the list shows it: numeric keys (OrderID) included.
    conditions << QStringLiteral("CAST(%1 AS TEXT) = ?").arg(SqlDialect::quote(table_.keyColumn));
    binds << key;
    std::optional<QSqlQuery> q
        = db->select({QStringLiteral("SELECT * FROM %1 WHERE ").arg(SqlDialect::quote(table_.table))
                + conditions.join(QStringLiteral(" AND ")),
            binds});
    if (!q || !q->next())
        return std::nullopt;
    list_->insertTopLevelItem(0, listItem(*q));
    return 1;
}

std::optional<int> ProcessingScreen::rememberedRecordRow() const
{
    if (current_.isEmpty())
        return std::nullopt;
    return FindListItemIndex(list_, current_.value(table_.keyColumn));
}

QString ProcessingScreen::cellText(const QString& column, int place, const QSqlQuery& row) const
{
    (void)column;
    const QVariant v = place >= 0 ? row.value(place) : QVariant();
    return v.isNull() ? QString() : v.toString();
}

QString ProcessingScreen::selectedKey() const
{
    QTreeWidgetItem* item = list_->currentItem();
    return item ? item->text(0) : QString();
}

void ProcessingScreen::lvList_Click()
{
    QTreeWidgetItem* item = list_->currentItem();
    // Loading another row now would throw away what was typed, and Save compares against the
    // remembered record: the selection may move, the boxes stay.
    if (!item || editMode_ != EditModeBrowse)
        return;
    remembered_ = list_->indexOfTopLevelItem(item) + 1;
    std::optional<QMap<QString, QString>> record = loadRecord(item->text(0));
    if (!record)
        return;
    showRecord(*record);
}

void ProcessingScreen::showRecord(const QMap<QString, QString>& record)
{
    current_ = record;
    for (auto it = current_.cbegin(); it != current_.cend(); ++it) {
        if (QPlainTextEdit* m = memo(it.key()))
            m->setPlainText(it.value());
        else if (QLineEdit* e = box(it.key())) {
            e->setText(it.value());
            // A value longer than its box shows its beginning ("ORDERP1008-…"), not its end.
            e->home(false);
        }
    }
    afterLoad();
}

QString ProcessingScreen::rowCondition(const QTreeWidgetItem& item, QVariantList& binds) const
{
    QStringList conditions;
    fixedConditions(conditions, binds);
    conditions << SqlDialect::quote(table_.keyColumn) + QStringLiteral(" = ?");
    const QVariant key = item.data(0, Qt::UserRole);
    binds << (key.isValid() ? key : QVariant(item.text(0)));
    return conditions.join(QStringLiteral(" AND "));
}

QString ProcessingScreen::recordTitle(const QString& key) const
{
    return table_.recordName.isEmpty() ? QStringLiteral("This record") : table_.recordName + u' ' + key;
}

void ProcessingScreen::loadRow(int row)
{
    if (row < 1 || row > list_->topLevelItemCount())
        return;
    QTreeWidgetItem* item = list_->topLevelItem(row - 1);
    const QSignalBlocker block(list_);
    list_->setCurrentItem(item);
    lvList_Click();
}

bool ProcessingScreen::mayChange(const QString& deniedText) const
{
    if (cTWK::Instance().CurrentUser.PassCheckPoint(QStringLiteral("Sys_AdjCustomers")))
        return true;
    Prompter::current().warning(kDenied, deniedText);
    return false;
}

void ProcessingScreen::SetEditMode(bool editing)
{
    for (const char* name : {"cmdSave", "cmdCancel"})
        if (QPushButton* b = button(QLatin1String(name)))
            b->setEnabled(editing);
    for (const char* name : {"cmdNew", "cmdEdit", "cmdDelete"})
        if (QPushButton* b = button(QLatin1String(name)))
            b->setEnabled(!editing);
    for (std::size_t i = 0; i < table_.boxes.size(); ++i)
        editors_[i]->setEnabled(editing && !table_.boxes[i].alwaysDisabled);
    list_->setEnabled(!(editing && table_.lockListWhileEditing));
    afterEditMode(editing);
}

void ProcessingScreen::cmdNew_Click()
{
    if (!table_.hasNew || !mayChange(QStringLiteral("You are not authorized to create companies.")))
        return;
    if (editMode_ != EditModeBrowse)
        return; // the New button is disabled outside browse
    editMode_ = iEditMode = EditModeNew;
    SetEditMode(true);
    clearBoxes();
    afterNew();
}

void ProcessingScreen::clearBoxes()
{
    ClearTextBoxes(boxes_);
    for (QPlainTextEdit* m : std::as_const(memos_))
        m->clear();
}

QString ProcessingScreen::filtered(const QString& field, QString text) const
{
    if (!table_.validatorSection.isEmpty())
        cValidator::oValidator().ValidateKeypress(table_.validatorSection, field, 0, true, text);
    return text;
}

void ProcessingScreen::cmdEdit_Click()
{
    if (list_->topLevelItemCount() == 0 || !list_->currentItem())
        return;
    if (!mayChange(QStringLiteral("You are not authorized to edit companies.")))
        return;
    if (editMode_ != EditModeBrowse) {
        Prompter::current().info(
            QString(), QStringLiteral("Please save or cancel your existing working before creating a new record."));
        return;
    }
    DbConnection* db = cTWK::Instance().Connection();
    if (!db)
        return;
    // Save compares with the row as it is stored now: its columns are read first, then the record
    // the boxes show, so that a change in between refuses the save rather than being lost.
    QTreeWidgetItem* item = list_->currentItem();
    QVariantList binds;
    const QString where = rowCondition(*item, binds);
    DbError error;
    std::optional<StoredRow> row = StoredRow::Read(*db, table_.table, where, binds, &error);
    if (!row) {
        Prompter::current().error(QStringLiteral("cmdSave_Click()"), error.errorLine());
        return;
    }
    const QString key = item->text(0);
    if (!row->exists()) {
        Prompter::current().warning(
            QString(), recordTitle(key) + QStringLiteral(" no longer exists: another user removed it."));
        Populate();
        return;
    }
    std::optional<QMap<QString, QString>> record = loadRecord(key);
    if (!record)
        return;
    // The boxes show what the edit starts from: the row may have changed since it was listed.
    showRecord(*record);
    editRow_ = std::move(row);
    editWhere_ = where;
    editBinds_ = binds;
    editKey_ = key;
    editMode_ = iEditMode = EditModeEdit;
    SetEditMode(true);
}

QMap<QString, QString> ProcessingScreen::typedValues() const
{
    QMap<QString, QString> typed;
    for (const auto& [i, e] : boxes_)
        typed.insert(DataField::of(e), e->text());
    for (auto it = memos_.cbegin(); it != memos_.cend(); ++it)
        typed.insert(it.key(), filtered(it.key(), it.value()->toPlainText()));
    return typed;
}

void ProcessingScreen::cmdSave_Click()
{
    if (editMode_ == EditModeBrowse)
        return;
    const bool isNew = editMode_ == EditModeNew;
    const QMap<QString, QString> typed = typedValues();
    const QStringList lines = saveChecks(isNew, typed);
    if (!lines.isEmpty()) {
        QString text = QStringLiteral("The following errors were encountered while saving your data:\r\n");
        for (const QString& line : lines)
            text += line + QStringLiteral("\r\n");
        Prompter::current().warning(QString(), text);
        return;
    }
    {
        BusyGuard busy;
        const StaleMark::OwnWrite own = ownWrite(); // the list is filled again below
        if (isNew) {
            if (!writeRecord(true, current_, typed))
                return; // the state and the boxes stay as typed
        } else {
            switch (saveEdit(typed)) {
            case EditSave::Saved:
                break;
            case EditSave::Failed:
                return;
            case EditSave::Refused:
                reloadAfterRefusal(editKey_);
                return;
            }
        }
    }
    editRow_.reset();
    editMode_ = iEditMode = EditModeBrowse;
    SetEditMode(false);
    const QString key = typed.value(table_.keyColumn);
    Populate();
    // The saved record stays in view even where the search boxes leave it out.
    std::optional<int> row = FindListItemIndex(list_, key);
    if (!row)
        row = listRowOf(key);
    if (row)
        loadRow(*row);
}

ProcessingScreen::EditSave ProcessingScreen::saveEdit(const QMap<QString, QString>& typed)
{
    DbConnection* db = cTWK::Instance().Connection();
    if (!db || !editRow_)
        return EditSave::Failed;
    const auto failed = [](const DbError& e) {
        Prompter::current().error(QStringLiteral("cmdSave_Click()"), e.errorLine());
        return EditSave::Failed;
    };
    DbError error;
    TransactionScope unit(*db, &error);
    if (!unit.ok())
        return failed(error);
    // Held until the write is committed: nobody changes the row between this look and the write.
    const std::optional<StoredRow> now = StoredRow::ReadHeld(*db, table_.table, editWhere_, editBinds_, &error);
    if (!now)
        return failed(error);
    if (!editRow_->Unchanged(*now)) {
        unit.rollback();
        Prompter::current().warning(QString(), editRow_->ChangedMessage(recordTitle(editKey_), *now, kSecretColumns));
        return EditSave::Refused;
    }
    // The write compares with the record as stored now, and so does an audit note of its changes.
    std::optional<QMap<QString, QString>> stored = loadRecord(editKey_);
    if (!stored)
        return failed(cTWK::Instance().LastError());
    current_ = *stored;
    if (!writeRecord(false, current_, typed))
        return EditSave::Failed;
    if (!unit.commit(&error))
        return failed(error);
    return EditSave::Saved;
}

void ProcessingScreen::reloadAfterRefusal(const QString& key)
{
    editRow_.reset();
    editMode_ = iEditMode = EditModeBrowse;
    SetEditMode(false);
    Populate();
    if (const std::optional<int> row = FindListItemIndex(list_, key))
        loadRow(*row);
}

void ProcessingScreen::cmdDelete_Click()
{
    if (!table_.hasDelete || list_->topLevelItemCount() == 0 || !list_->currentItem())
        return;
    if (!mayChange(QStringLiteral("You are not authorized to delete customers.")))
        return;
    if (editMode_ != EditModeBrowse) {
        Prompter::current().info(
            QString(), QStringLiteral("Please save or cancel your existing work before creating a new record."));
        return;
    }
    if (!Prompter::current().yesNo(QString(), QStringLiteral("WARNING! Are sure you wish to continue?")))
        return;
    int row = list_->indexOfTopLevelItem(list_->currentItem()) + 1;
    {
        BusyGuard busy;
        const StaleMark::OwnWrite own = ownWrite(); // the row leaves the list below
        if (!deleteRecord(selectedKey()))
            return;
    }
    delete list_->takeTopLevelItem(row - 1);
    if (list_->topLevelItemCount() == 0) {
        clearBoxes();
        current_.clear();
        remembered_ = 0;
        return;
    }
    row = std::min(row, list_->topLevelItemCount());
    loadRow(row);
}

void ProcessingScreen::cmdCancel_Click()
{
    editRow_.reset();
    editMode_ = iEditMode = EditModeBrowse;
    SetEditMode(false);
    // Puts the stored values back; a row gone from the list leaves the boxes as typed. The row is
    // looked up by its key first: the list may have been sorted meanwhile.
    if (const std::optional<int> row = rememberedRecordRow())
        remembered_ = *row;
    loadRow(remembered_);
}
