#include "widgets/ListHeader.h"

#include <QEvent>
#include <QTreeView>

ListHeader::ListHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    connect(this, &QHeaderView::sectionCountChanged, this, [this] { forget(); });
}

ListHeader* ListHeader::Install(QTreeView* list)
{
    auto* header = new ListHeader(list);
    header->setSectionsMovable(true);
    header->setStretchLastSection(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->setHeader(header);
    return header;
}

QSize ListHeader::sizeHint() const
{
    if (!measured_.isValid() || sortArrow_ != isSortIndicatorShown() || hidden_ != hiddenSectionCount()) {
        measured_ = QHeaderView::sizeHint();
        sortArrow_ = isSortIndicatorShown();
        hidden_ = hiddenSectionCount();
    }
    return measured_;
}

void ListHeader::setModel(QAbstractItemModel* model)
{
    disconnect(titles_);
    QHeaderView::setModel(model);
    forget();
    if (model)
        titles_ = connect(model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o) {
            if (o == orientation())
                forget();
        });
}

bool ListHeader::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::LanguageChange:
        forget();
        break;
    default:
        break;
    }
    return QHeaderView::event(e);
}
