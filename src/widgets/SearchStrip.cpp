#include "widgets/SearchStrip.h"

#include "widgets/ControlArrays.h"
#include "widgets/HelpTag.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SearchStrip::SearchStrip(const QList<SearchField>& fields, const Shape& shape, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("searchStrip"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* searchBy = new QLabel(QStringLiteral("Search By:"), this);
    const bool beside = shape.captions == Captions::Beside;
    const int count = int(fields.size());
    const int perLine = beside && shape.perLine > 0 ? shape.perLine : std::max(count, 1);
    const int lines = beside ? (count + perLine - 1) / perLine : 2;
    switch (shape.captions) {
    case Captions::AboveOnBoxLine:
        grid->addWidget(searchBy, 1, 0);
        break;
    case Captions::AboveAcross:
        grid->addWidget(searchBy, 0, 0, 2, 1);
        break;
    case Captions::AboveOnCaptionLine:
    case Captions::Beside:
        grid->addWidget(searchBy, 0, 0);
        break;
    }
    for (int i = 0; i < count; ++i) {
        const SearchField& f = fields[i];
        auto* label = new QLabel(f.label, this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("txtSearchParams_") + f.field);
        if (shape.maxLength > 0)
            edit->setMaxLength(shape.maxLength);
        DataField::set(edit, f.field);
        if (!f.help.isEmpty())
            HelpTag::set(edit, f.help);
        label->setBuddy(edit);
        connect(edit, &QLineEdit::returnPressed, this, &SearchStrip::search);
        if (beside) {
            grid->addWidget(label, i / perLine, 1 + (i % perLine) * 2, Qt::AlignRight);
            grid->addWidget(edit, i / perLine, 2 + (i % perLine) * 2);
        } else {
            grid->addWidget(label, 0, 1 + i);
            grid->addWidget(edit, 1, 1 + i);
        }
        boxes_.append(edit);
    }
    // GO after the boxes: the first box takes the focus, and Tab runs through the boxes to GO.
    go_ = new QPushButton(QStringLiteral("GO"), this);
    go_->setObjectName(QStringLiteral("cmdSearch"));
    // In a dialog Enter belongs to the box it is typed in, not to GO.
    go_->setAutoDefault(false);
    connect(go_, &QPushButton::clicked, this, &SearchStrip::search);
    if (beside)
        grid->addWidget(go_, 0, 1 + perLine * 2, lines, 1);
    else
        grid->addWidget(go_, 1, 1 + count);
}

QLineEdit* SearchStrip::box(const QString& field) const
{
    for (QLineEdit* e : boxes_)
        if (DataField::of(e) == field)
            return e;
    return nullptr;
}

QList<std::pair<QString, QString>> SearchStrip::terms() const
{
    QList<std::pair<QString, QString>> out;
    for (const QLineEdit* e : boxes_)
        out.append({DataField::of(e), e->text()});
    return out;
}
