#pragma once

#include "app/PreparedStatements.h"
#include "data/StoredRow.h"
#include "widgets/ControlArrays.h"
#include "widgets/DataNotice.h"
#include "widgets/SearchStrip.h"
#include "widgets/TwkScreen.h"

#include <QBrush>
#include <QHash>
#include <QMap>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSqlQuery;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

// One record box of a processing screen: its DataField (the column and record property), the
// caption of its label and the help sentence the main window shows while it has the focus.
struct ProcessingBox
{
    QString field;
    QString label;
    QString help;
    bool alwaysDisabled = false; // key boxes and imported facts stay read-only in every state
    int group = 0; // the frame it sits in (an index into ProcessingTable::groups)
    bool multiLine = false; // a text of several lines, across its frame
    int maxLength = 0; // the longest text typed or pasted; 0: the box's own limit
};

// What one processing screen is: its table, list, search strip, record boxes and commands. The
// screens share everything else (ProcessingScreen).
struct ProcessingTable
{
    int screenId = -1; // iActiveScreen while shown; -1 for dialogs that leave it alone
    QString table; // "TWKOrders"
    // The kind the list shows: a commit of that kind made elsewhere in the program lists the rows
    // afresh at the next showing (see ShowList). None: the list follows only the screen's own work.
    std::optional<DataKind> listed;
    QString keyColumn; // the first list column, the row's own text
    QStringList listColumns; // every list column, key first; captions equal the column names
    QList<SearchField> searchBoxes; // none: no search strip
    int searchMaxLength = 0; // the longest text a search box takes; 0: the box's own limit
    QStringList dateSearchFields; // compared by the "YYYY-MM-DD" day of the stamp
    int listLimit = 0; // 0: every row
    bool newestFirst = false; // key descending
    bool hasNew = false;
    bool hasDelete = false;
    QString validatorSection; // the keystroke filter's section
    bool formatOnLeave = false; // format (orders, payments) rather than filter the text on leaving a box
    QStringList groups; // frame captions of the record boxes; empty: one plain frame
    // Label and box pairs a line, frame by frame; none or 0: three in a first frame across the
    // screen, else two.
    QList<int> boxesPerLine;
    std::vector<ProcessingBox> boxes;
    QString listTitle; // caption of the frame around the search strip and list
    QString recordTitle; // caption of a frame around the record frames and the commands; empty: none
    // The list is disabled while a row is new or in edit, so the operator keeps to the one row.
    // Otherwise it stays live then, as the search strip does on every screen: the operator may
    // look rows up while typing, and nothing loads into the boxes until Save or Cancel.
    bool lockListWhileEditing = false;
    // How a row is named when a save is refused because another user changed it ("Order" gives
    // "Order 1013"); empty: "This record".
    QString recordName;
};

// The shared shape of the processing maintenance screens: a search strip, a list of table rows, the
// record boxes of the selected row and the New/Edit/Delete/Save/Cancel commands, with an edit state
// held by each screen (browse, edit, new) and mirrored into iEditMode while it is not browsing so the
// main window keeps the user on the record. A screen gives its table and the reads and writes of its
// record class; searches always bind their values.
class ProcessingScreen : public TwkScreen
{
    Q_OBJECT

public:
    ProcessingScreen(ProcessingTable table, QWidget* parent = nullptr);

    const ProcessingTable& table() const { return table_; }

    void activateScreen() override;
    void editRecord(int index) override;

    // GO: the non-empty search boxes, each as a condition, all of them required.
    void cmdSearch_Click();
    // Why the list is filled, which titles the box of a failure: the first fill ("CompareAndUpdate()"),
    // GO ("Search Recipients"), or a fill again on showing or after a save ("cmdSave_Click()").
    enum class ListFill
    {
        Again,
        Search
    };
    // Fills the list with the rows that match the search boxes' conditions (none: the default rows).
    void Populate(ListFill why = ListFill::Again);
    // The list as the screen shows it: filled on the first showing, and on a showing after a
    // notice of what it lists (ProcessingTable::listed) filled afresh with the default rows, the
    // search boxes emptied. A notice that comes while a row is new or in edit waits for a showing
    // in browse. The screen's own saves, deletes and actions (OwnWrite) leave the mark alone.
    void ShowList();
    // Held around the screen's own writes, whose rows the screen shows itself.
    StaleMark::OwnWrite ownWrite() { return StaleMark::OwnWrite(stale_ ? &*stale_ : nullptr); }
    // Loads the selected row into the record boxes; nothing happens with an empty list, nor while
    // a row is new or in edit (the boxes hold what the operator typed).
    void lvList_Click();
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdCancel_Click();

    int editMode() const { return editMode_; }
    QTreeWidget* list() const { return list_; }
    const ControlArray<QLineEdit>& boxes() const { return boxes_; }
    const ControlArray<QLineEdit>& searchBoxes() const { return search_; }
    QLineEdit* box(const QString& field) const;
    // A box of several lines by its DataField, or nullptr.
    QPlainTextEdit* memo(const QString& field) const { return memos_.value(field, nullptr); }
    QLineEdit* searchBox(const QString& field) const;
    // A command or action button by object name ("cmdSave", "cmdViewONotes"), or nullptr.
    QPushButton* button(const QString& objectName) const;
    // The 1-based row last loaded; 0 when none.
    int rememberedRow() const { return remembered_; }

protected:
    // The record of a key as field texts (the record's own values, deciphered and formatted);
    // nullopt when it cannot be read, after a message.
    virtual std::optional<QMap<QString, QString>> loadRecord(const QString& key) = 0;
    // Writes the boxes' values (new: insert; else: update against loaded). False after a message.
    virtual bool writeRecord(bool isNew, const QMap<QString, QString>& loaded, const QMap<QString, QString>& typed) = 0;
    virtual bool deleteRecord(const QString& key)
    {
        (void)key;
        return false;
    }
    // The conditions (with ? placeholders) and values that select a listed row in the table: the
    // screen's fixed conditions and its key column, with the key as the list read it.
    QString rowCondition(const QTreeWidgetItem& item, QVariantList& binds) const;
    // Lines "-... is required." and the like; empty when the boxes may be written.
    virtual QStringList saveChecks(bool isNew, const QMap<QString, QString>& typed)
    {
        (void)isNew;
        (void)typed;
        return {};
    }
    // A list cell's text from the row read (the stored text by default); place is where the column
    // stands in the row, -1 when the row has no such column.
    virtual QString cellText(const QString& column, int place, const QSqlQuery& row) const;
    // The text colour of a listed row, from its cells (an order's status); no brush: the list's
    // own. Asked when the row is made and again when one of its cells is written.
    virtual QBrush rowForeground(const QTreeWidgetItem& item) const
    {
        (void)item;
        return {};
    }
    // Conditions every list statement carries (the notes of one order), with their values.
    virtual void fixedConditions(QStringList& conditions, QVariantList& binds) const
    {
        (void)conditions;
        (void)binds;
    }
    // After a row is loaded into the boxes, and after the edit state changes.
    virtual void afterLoad() { }
    // After New has emptied the boxes (a proposed key).
    virtual void afterNew() { }
    virtual void afterEditMode(bool editing) { (void)editing; }
    // After a record box that was left has been formatted or filtered.
    virtual void afterLeave(const QString& field, QLineEdit* box)
    {
        (void)field;
        (void)box;
    }
    // The right to change rows; refusals show their own message.
    virtual bool mayChange(const QString& deniedText) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Adds a button to the command row (action buttons of a screen); it lives as long as the screen.
    QPushButton* addActionButton(const QString& objectName, const QString& caption);
    // A small button right of a record box (an action on that box's value).
    QPushButton* addBoxButton(const QString& field, const QString& objectName, const QString& caption);
    // A button on the bottom line of record frame `group` (an action on what that frame shows);
    // with a subFrame caption, inside a small frame of that caption on that line.
    QPushButton* addFrameButton(
        int group, const QString& objectName, const QString& caption, const QString& subFrame = {});
    QVBoxLayout* extraArea() const { return extra_; }
    QMap<QString, QString> typedValues() const;
    void SetEditMode(bool editing);

private:
    enum class EditSave
    {
        Saved,
        Failed,
        Refused
    };
    class ListedRow;
    void buildLayout();
    // An edit's write, in one transaction with the check that the row is still as Edit read it.
    EditSave saveEdit(const QMap<QString, QString>& typed);
    // After a refused save: browse again, with the list and the row as stored now.
    void reloadAfterRefusal(const QString& key);
    // Puts a record's fields into the boxes of the same DataField.
    void showRecord(const QMap<QString, QString>& record);
    QString recordTitle(const QString& key) const;
    QString selectedKey() const;
    // The 1-based row of the remembered record (the row last loaded, by its key), if listed.
    std::optional<int> rememberedRecordRow() const;
    void loadRow(int row);
    void clearBoxes();
    QString filtered(const QString& field, QString text) const;
    QTreeWidgetItem* listItem(const QSqlQuery& row);
    // Lists the stored row of a key above the others when the search left it out; its 1-based row.
    std::optional<int> listRowOf(const QString& key);

    ProcessingTable table_;
    std::optional<StaleMark> stale_; // of table_.listed
    QTreeWidget* list_ = nullptr;
    ControlArray<QLineEdit> boxes_;
    // The record boxes by field, the first of a field: a record's load puts every field into its
    // box, and asking every box for its field costs a property look-up per box.
    QHash<QString, QLineEdit*> boxByField_;
    ControlArray<QLineEdit> search_;
    QMap<QString, QPushButton*> buttons_;
    QMap<QString, QPlainTextEdit*> memos_;
    std::vector<QWidget*> editors_; // every record box, in the table's order
    std::vector<QHBoxLayout*> frameLines_; // the bottom line of each record frame
    QMap<QString, QHBoxLayout*> subFrames_;
    QWidget* commandRow_ = nullptr;
    QVBoxLayout* extra_ = nullptr;
    QGridLayout* actions_ = nullptr;
    int actionCount_ = 0;
    QMap<QString, QString> current_; // the record last loaded; Save compares against it
    int remembered_ = 0;
    int editMode_ = 2;
    bool listed_ = false; // the list was filled once
    // The row's columns as Edit read them, and how to select that row again: Save compares.
    std::optional<StoredRow> editRow_;
    QString editWhere_;
    QVariantList editBinds_;
    QString editKey_;
    bool columnsSized_ = false; // the list's columns were fitted to the first rows it showed
    // Where each list column stands in the rows of the last search, in the list's order: a row's
    // record is built anew at every asking (by the server's driver, field by field), so it is
    // asked once.
    std::vector<int> listColumnAt_;
    PreparedStatements searches_;
};
