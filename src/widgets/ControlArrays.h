#pragma once

#include <QString>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The screens and entry panels address their boxes by field key, not one by one. A control array
// is the boxes of one kind by their Index, walked in ascending Index order, so "the first match"
// is the lowest Index that matches. Each box carries its field key (the record property, table
// column and XML element of the same name) as its DataField.
template<typename W>
using ControlArray = std::map<int, W*>;

struct DataField
{
    static void set(QWidget* widget, const QString& key);
    static QString of(const QWidget* widget);
};

// Sets a box's text as code does (New, a record loaded, Cancel, Save): the box starts again with no
// undo history, so that Ctrl+Z never brings back what it showed for another record. A box that
// shows the text already and has no history is left alone (setting lays it out anew).
void SetTextAfresh(QLineEdit* box, const QString& sText);

// Text boxes. The DataField and the key match trimmed, in exact case; misses give the empty text,
// false or Index 0 (the same as a box at Index 0). Setting and clearing leave no undo history.
QString GetTextByField(const ControlArray<QLineEdit>& txtArray, const QString& sField);
bool SetTextByField(const ControlArray<QLineEdit>& txtArray, const QString& sField, const QString& sText);
int GetTextIndex(const ControlArray<QLineEdit>& txtArray, const QString& sField);
void ClearTextBoxes(const ControlArray<QLineEdit>& txtArray);

// Labels, matched as text boxes are.
bool SetLabelByField(const ControlArray<QLabel>& lblArray, const QString& sField, const QString& sCaption);
int GetLabelIndex(const ControlArray<QLabel>& lblArray, const QString& sField);
void ClearLabels(const ControlArray<QLabel>& lblArray);

// Check boxes: "Y" checked, "N" unchecked, the empty text when grayed (partly checked) or missing.
QString GetCheckYN(const ControlArray<QCheckBox>& chkArray, const QString& sField);
QString CheckYN(const QCheckBox* box);
// Checks the box when sYN, trimmed and upper-cased, is "Y"; unchecks it otherwise.
bool SetCheckByField(const ControlArray<QCheckBox>& chkArray, const QString& sField, const QString& sYN);
void SetCheckYN(QCheckBox* box, const QString& sYN);
int GetCheckIndex(const ControlArray<QCheckBox>& chkArray, const QString& sField);
void ClearCheckBoxes(const ControlArray<QCheckBox>& chkArray);
// One-of groups, whose value is the key of the checked box: the first checked box's key as it
// stands; setting unchecks every box and checks the first whose key is exactly sField.
QString GetCheckedField(const ControlArray<QCheckBox>& chkArray);
void SetCheckedField(const ControlArray<QCheckBox>& chkArray, const QString& sField);

// A Yes/No pair of option buttons: Index 1 is "Y", Index 0 is "N". "Y" or "N" (trimmed, any
// letter case) sets its button; any other text, the empty one too, sets neither, so that a value
// the pair cannot show is never replaced by the answer shown before. Reading gives "Y", "N", or
// "" when neither button is set.
QString GetYesNoOption(const ControlArray<QRadioButton>& optArray);
void SetYesNoOption(const ControlArray<QRadioButton>& optArray, const QString& sYN);

// List views (QTreeWidget). A column's key is set with SetColumnKey; rows count from 1; the
// column position is the sub-item number (0 the row text).
void SetColumnKey(QTreeWidget* lvList, int column, const QString& key);
// Sets a column's width, but never narrower than its heading needs: a width in twips laid out for
// another font would cut the heading short, and the heading is the only name the column has.
void SetColumnWidth(QTreeWidget* lvList, int column, int pixels);
// The first column whose key matches sKey trimmed and in any letter case; -1 when none does.
int GetColumnIndex(const QTreeWidget* lvList, const QString& sKey);
// A new last row: sText as its row text, each further value in the column of its key (a key no
// column has is passed over).
QTreeWidgetItem* AddListRow(
    QTreeWidget* lvList, const QString& sText, std::initializer_list<std::pair<QString, QString>> keyedTexts);
// The first row whose sub-item equals sText exactly; 0 when none does.
int FindSubItemRow(const QTreeWidget* lvList, int vSubItem, const QString& sText);
// The first row whose text equals sText in any letter case; nullopt when none does.
std::optional<int> FindListItemIndex(const QTreeWidget* lvList, const QString& sText);
// Selects row lIndex, first lowering lIndex to the row count; an empty list is left alone.
void SelectListRow(QTreeWidget* lvList, int& lIndex);

// Fill a list row from the boxes: each box whose DataField keys a column writes that column, and
// a stamp that is passed goes to the column keyed "DateStamp" or "WhoStamp". The new or updated
// row's position; nullopt, with nothing written, when a passed stamp has no column beside the row
// text or the row does not exist.
std::optional<int> AddListRowFromFields(
    QTreeWidget* lvList, const ControlArray<QLineEdit>& txtArray, const QString& sDateStamp, const QString& sWhoStamp);
std::optional<int> UpdateListRowFromFields(QTreeWidget* lvList, int lIndex, const ControlArray<QLineEdit>& txtArray,
    const QString& sDateStamp, const QString& sWhoStamp);

// List boxes: the text of the last selected item; selecting every item that matches trimmed and
// in any letter case (the others keep their state).
QString GetSelectedListText(const QListWidget* lstBox);
void SelectListBoxText(QListWidget* lstBox, const QString& sText);

// Tabbing into a box selects its whole text and clicking into it does not: QLineEdit does this
// by itself when the focus comes by Tab or Backtab, so the entry panels need no helper for it.

// The first tab whose caption, trimmed, matches sCaption in any letter case; 0 when none does.
int FindTabIndex(const QTabWidget* tsTabs, const QString& sCaption);
