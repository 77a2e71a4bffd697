#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <utility>

class QLineEdit;
class QPushButton;

// One box of a search strip: the column it searches (the box's DataField), its caption and its help
// sentence (empty: the box leaves the help strip as it is).
struct SearchField
{
    QString field;
    QString label;
    QString help = {}; // none: the box leaves the help strip as it is
};

// The "Search By:" strip over a list: the caption, one box per field in the table's order and GO.
// GO, or Enter in a box, asks for the search. Each box is named "txtSearchParams_<field>" and
// carries its field as its DataField.
class SearchStrip : public QWidget
{
    Q_OBJECT

public:
    // Where the boxes' captions stand, and with them "Search By:".
    enum class Captions
    {
        AboveOnBoxLine, // over the boxes; "Search By:" on the boxes' line
        AboveOnCaptionLine, // over the boxes; "Search By:" on the captions' line
        AboveAcross, // over the boxes; "Search By:" across both lines
        Beside, // left of each box, perLine boxes a line; GO across the lines
    };
    struct Shape
    {
        Captions captions = Captions::AboveOnBoxLine;
        int perLine = 0; // Beside: boxes a line (0: all on one line)
        int maxLength = 0; // the longest text a box takes (0: the box's own limit)
    };

    SearchStrip(const QList<SearchField>& fields, const Shape& shape, QWidget* parent = nullptr);

    // The box of a field, or nullptr.
    QLineEdit* box(const QString& field) const;
    const QList<QLineEdit*>& boxes() const { return boxes_; }
    QPushButton* goButton() const { return go_; }
    // Each box's field with its text, in the table's order.
    QList<std::pair<QString, QString>> terms() const;

signals:
    void search();

private:
    QList<QLineEdit*> boxes_;
    QPushButton* go_ = nullptr;
};
