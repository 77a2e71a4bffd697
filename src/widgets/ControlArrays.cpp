#include "widgets/ControlArrays.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>

namespace {

const char* const kDataField = "DataField";

// The first box whose DataField, trimmed, equals the key, trimmed; exact case.
template<typename W>
std::pair<int, W*> FindByField(const ControlArray<W>& array, const QString& sField)
{
    const QString key = sField.trimmed();
    for (const auto& [index, box] : array) {
        if (box && DataField::of(box).trimmed() == key)
            return {index, box};
    }
    return {0, nullptr};
}

template<typename W>
void ClearAll(const ControlArray<W>& array)
{
    for (const auto& [index, w] : array)
        w->clear();
}

bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::optional<int> FillRow(QTreeWidget* lvList, QTreeWidgetItem* row, const ControlArray<QLineEdit>& txtArray,
    const QString& sDateStamp, const QString& sWhoStamp)
{
    const int dateColumn = sDateStamp.isEmpty() ? -1 : GetColumnIndex(lvList, QStringLiteral("DateStamp"));
    const int whoColumn = sWhoStamp.isEmpty() ? -1 : GetColumnIndex(lvList, QStringLiteral("WhoStamp"));
    // A stamp needs a column of its own beside the row text.
    if ((!sDateStamp.isEmpty() && dateColumn < 1) || (!sWhoStamp.isEmpty() && whoColumn < 1))
        return std::nullopt;
    if (!row)
        row = new QTreeWidgetItem(lvList);
    for (const auto& [index, box] : txtArray) {
        const int column = box ? GetColumnIndex(lvList, DataField::of(box)) : -1;
        if (column >= 0)
            row->setText(column, box->text());
    }
    if (dateColumn > 0)
        row->setText(dateColumn, sDateStamp);
    if (whoColumn > 0)
        row->setText(whoColumn, sWhoStamp);
    return lvList->indexOfTopLevelItem(row) + 1;
}

} // namespace

void SetTextAfresh(QLineEdit* box, const QString& sText)
{
    // setText forgets the box's undo steps; clear() and typing are steps that Ctrl+Z takes back.
    if (box->text() != sText || box->isUndoAvailable() || box->isRedoAvailable())
        box->setText(sText);
}

void DataField::set(QWidget* widget, const QString& key)
{
    widget->setProperty(kDataField, key);
}

QString DataField::of(const QWidget* widget)
{
    return widget->property(kDataField).toString();
}

QString GetTextByField(const ControlArray<QLineEdit>& txtArray, const QString& sField)
{
    const auto found = FindByField(txtArray, sField);
    return found.second ? found.second->text() : QString();
}

bool SetTextByField(const ControlArray<QLineEdit>& txtArray, const QString& sField, const QString& sText)
{
    QLineEdit* box = FindByField(txtArray, sField).second;
    if (box)
        SetTextAfresh(box, sText);
    return box != nullptr;
}

int GetTextIndex(const ControlArray<QLineEdit>& txtArray, const QString& sField)
{
    return FindByField(txtArray, sField).first;
}

void ClearTextBoxes(const ControlArray<QLineEdit>& txtArray)
{
    // An empty box without history stays as it is: clearing lays it out anew, and a panel has
    // dozens of them.
    for (const auto& [index, box] : txtArray)
        SetTextAfresh(box, QString());
}

bool SetLabelByField(const ControlArray<QLabel>& lblArray, const QString& sField, const QString& sCaption)
{
    QLabel* label = FindByField(lblArray, sField).second;
    if (label)
        label->setText(sCaption);
    return label != nullptr;
}

int GetLabelIndex(const ControlArray<QLabel>& lblArray, const QString& sField)
{
    return FindByField(lblArray, sField).first;
}

void ClearLabels(const ControlArray<QLabel>& lblArray)
{
    ClearAll(lblArray);
}

QString GetCheckYN(const ControlArray<QCheckBox>& chkArray, const QString& sField)
{
    return CheckYN(FindByField(chkArray, sField).second);
}

QString CheckYN(const QCheckBox* box)
{
    if (!box)
        return QString();
    switch (box->checkState()) {
    case Qt::Checked:
        return QStringLiteral("Y");
    case Qt::Unchecked:
        return QStringLiteral("N");
    default:
        return QString();
    }
}

bool SetCheckByField(const ControlArray<QCheckBox>& chkArray, const QString& sField, const QString& sYN)
{
    QCheckBox* box = FindByField(chkArray, sField).second;
    SetCheckYN(box, sYN);
    return box != nullptr;
}

void SetCheckYN(QCheckBox* box, const QString& sYN)
{
    if (box)
        box->setCheckState(
            QStringView(sYN).trimmed().compare(u"Y", Qt::CaseInsensitive) == 0 ? Qt::Checked : Qt::Unchecked);
}

int GetCheckIndex(const ControlArray<QCheckBox>& chkArray, const QString& sField)
{
    return FindByField(chkArray, sField).first;
}

void ClearCheckBoxes(const ControlArray<QCheckBox>& chkArray)
{
    for (const auto& [index, box] : chkArray)
        box->setCheckState(Qt::Unchecked);
}

QString GetCheckedField(const ControlArray<QCheckBox>& chkArray)
{
    for (const auto& [index, box] : chkArray) {
        if (box->checkState() == Qt::Checked)
            return DataField::of(box);
    }
    return QString();
}

void SetCheckedField(const ControlArray<QCheckBox>& chkArray, const QString& sField)
{
    ClearCheckBoxes(chkArray);
    for (const auto& [index, box] : chkArray) {
        if (DataField::of(box) == sField) {
            box->setCheckState(Qt::Checked);
            return;
        }
    }
}

QString GetYesNoOption(const ControlArray<QRadioButton>& optArray)
{
    const auto isSet = [&optArray](int index) {
        const auto option = optArray.find(index);
        return option != optArray.end() && option->second->isChecked();
    };
    if (isSet(1))
        return QStringLiteral("Y");
    return isSet(0) ? QStringLiteral("N") : QString();
}

void SetYesNoOption(const ControlArray<QRadioButton>& optArray, const QString& sYN)
{
    const QString yn = sYN.trimmed().toUpper();
    const auto yes = optArray.find(1);
    const auto no = optArray.find(0);
    if (yes == optArray.end() || no == optArray.end())
        return;
    // An exclusive pair refuses to clear its checked button, whether it is exclusive by itself or
    // through a button group: lift both for the moment of setting.
    QButtonGroup* group = yes->second->group();
    const bool groupExclusive = group && group->exclusive();
    if (group)
        group->setExclusive(false);
    const bool wasExclusive = yes->second->autoExclusive();
    yes->second->setAutoExclusive(false);
    no->second->setAutoExclusive(false);
    yes->second->setChecked(yn == u"Y");
    no->second->setChecked(yn == u"N");
    yes->second->setAutoExclusive(wasExclusive);
    no->second->setAutoExclusive(wasExclusive);
    if (group)
        group->setExclusive(groupExclusive);
}

void SetColumnKey(QTreeWidget* lvList, int column, const QString& key)
{
    lvList->headerItem()->setData(column, Qt::UserRole, key);
}

QTreeWidgetItem* AddListRow(
    QTreeWidget* lvList, const QString& sText, std::initializer_list<std::pair<QString, QString>> keyedTexts)
{
    auto* row = new QTreeWidgetItem(lvList);
    row->setText(0, sText);
    for (const auto& [key, text] : keyedTexts) {
        const int column = GetColumnIndex(lvList, key);
        if (column >= 0)
            row->setText(column, text);
    }
    return row;
}

int GetColumnIndex(const QTreeWidget* lvList, const QString& sKey)
{
    const QString key = sKey.trimmed();
    for (int c = 0; c < lvList->columnCount(); ++c) {
        if (SameText(lvList->headerItem()->data(c, Qt::UserRole).toString().trimmed(), key))
            return c;
    }
    return -1;
}

int FindSubItemRow(const QTreeWidget* lvList, int vSubItem, const QString& sText)
{
    for (int i = 0; i < lvList->topLevelItemCount(); ++i) {
        if (lvList->topLevelItem(i)->text(vSubItem) == sText)
            return i + 1;
    }
    return 0;
}

std::optional<int> FindListItemIndex(const QTreeWidget* lvList, const QString& sText)
{
    for (int i = 0; i < lvList->topLevelItemCount(); ++i) {
        if (SameText(lvList->topLevelItem(i)->text(0), sText))
            return i + 1;
    }
    return std::nullopt;
}

void SetColumnWidth(QTreeWidget* lvList, int column, int pixels)
{
    lvList->setColumnWidth(column, std::max(pixels, lvList->header()->sectionSizeHint(column)));
}

void SelectListRow(QTreeWidget* lvList, int& lIndex)
{
    const int rows = lvList->topLevelItemCount();
    if (rows == 0 || lIndex < 1)
        return;
    if (lIndex > rows)
        lIndex = rows;
    lvList->setCurrentItem(lvList->topLevelItem(lIndex - 1));
}

std::optional<int> AddListRowFromFields(
    QTreeWidget* lvList, const ControlArray<QLineEdit>& txtArray, const QString& sDateStamp, const QString& sWhoStamp)
{
    return FillRow(lvList, nullptr, txtArray, sDateStamp, sWhoStamp);
}

std::optional<int> UpdateListRowFromFields(QTreeWidget* lvList, int lIndex, const ControlArray<QLineEdit>& txtArray,
    const QString& sDateStamp, const QString& sWhoStamp)
{
    QTreeWidgetItem* row = lIndex >= 1 ? lvList->topLevelItem(lIndex - 1) : nullptr;
    if (!row)
        return std::nullopt;
    return FillRow(lvList, row, txtArray, sDateStamp, sWhoStamp);
}

QString GetSelectedListText(const QListWidget* lstBox)
{
    QString text;
    for (int i = 0; i < lstBox->count(); ++i) {
        if (lstBox->item(i)->isSelected())
            text = lstBox->item(i)->text();
    }
    return text;
}

void SelectListBoxText(QListWidget* lstBox, const QString& sText)
{
    const QString wanted = sText.trimmed();
    for (int i = 0; i < lstBox->count(); ++i) {
        if (SameText(lstBox->item(i)->text().trimmed(), wanted))
            lstBox->item(i)->setSelected(true);
    }
}

int FindTabIndex(const QTabWidget* tsTabs, const QString& sCaption)
{
    for (int i = 0; i < tsTabs->count(); ++i) {
        if (SameText(tsTabs->tabText(i).trimmed(), sCaption))
            return i;
    }
    return 0;
}
