#include "shell/NavigationBar.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The bar's colours: a dark blue ground, orange group headers, light grey item panes; the item
// with the keyboard's focus stands out white with a dotted frame.
const char* kStyle = R"(
NavigationBar { background: rgb(0, 39, 76); }
QFrame#navGroup { background: rgb(229, 229, 229); border: 1px solid rgb(79, 79, 79); border-radius: 3px; }
QLabel#navGroupCaption { background: rgb(244, 123, 32); color: white; font-weight: bold; padding: 4px 6px; }
QLabel#navGroupDescription { color: rgb(79, 79, 79); padding: 2px 6px; }
QPushButton { color: black; border: 1px solid transparent; padding: 2px 11px; text-align: left; background: transparent; }
QPushButton:hover { color: rgb(244, 123, 32); text-decoration: underline; }
QPushButton:focus { border: 1px dotted rgb(0, 39, 76); background: white; }
)";

} // namespace

struct NavigationBar::Group
{
    QString key;
    QFrame* frame = nullptr;
    QLabel* caption = nullptr;
    QLabel* description = nullptr;
    QVBoxLayout* items = nullptr;
    std::vector<QPushButton*> buttons;
};

NavigationBar::NavigationBar(QWidget* parent)
    : QWidget(parent)
    , layout_(new QVBoxLayout(this))
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kStyle));
    layout_->setContentsMargins(8, 8, 8, 8);
    layout_->setSpacing(10);
    layout_->addStretch(1);
}

NavigationBar::~NavigationBar() = default;

NavigationBar::Group* NavigationBar::group(const QString& key) const
{
    for (const auto& g : groups_) {
        if (g->key == key)
            return g.get();
    }
    return nullptr;
}

void NavigationBar::addGroup(const QString& key, const QString& caption, const QString& description)
{
    auto g = std::make_unique<Group>();
    g->key = key;
    g->frame = new QFrame(this);
    g->frame->setObjectName(QStringLiteral("navGroup"));
    auto* box = new QVBoxLayout(g->frame);
    box->setContentsMargins(0, 0, 0, 4);
    box->setSpacing(0);
    g->caption = new QLabel(caption, g->frame);
    g->caption->setObjectName(QStringLiteral("navGroupCaption"));
    g->description = new QLabel(description, g->frame);
    g->description->setObjectName(QStringLiteral("navGroupDescription"));
    g->description->setWordWrap(true);
    g->items = new QVBoxLayout;
    g->items->setSpacing(0);
    box->addWidget(g->caption);
    box->addWidget(g->description);
    box->addLayout(g->items);
    g->caption->installEventFilter(this);
    g->description->installEventFilter(this);
    layout_->insertWidget(layout_->count() - 1, g->frame);
    groups_.push_back(std::move(g));
}

bool NavigationBar::addItem(const QString& groupKey, const QString& itemKey, const QString& caption)
{
    Group* g = group(groupKey);
    if (!g || item(groupKey, itemKey))
        return false;
    auto* button = new QPushButton(g->frame);
    button->setObjectName(itemKey);
    button->setText(caption);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, [this, itemKey] { emit itemClicked(itemKey); });
    g->items->addWidget(button);
    g->buttons.push_back(button);
    return true;
}

bool NavigationBar::removeItem(const QString& groupKey, const QString& itemKey)
{
    Group* g = group(groupKey);
    QPushButton* button = item(groupKey, itemKey);
    if (!g || !button)
        return false;
    std::erase(g->buttons, button);
    delete button;
    return true;
}

void NavigationBar::setGroupVisible(const QString& groupKey, bool visible)
{
    if (Group* g = group(groupKey))
        g->frame->setVisible(visible);
}

bool NavigationBar::groupVisible(const QString& groupKey) const
{
    const Group* g = group(groupKey);
    return g && !g->frame->isHidden();
}

QStringList NavigationBar::groupKeys() const
{
    QStringList keys;
    for (const auto& g : groups_)
        keys << g->key;
    return keys;
}

QString NavigationBar::groupCaption(const QString& groupKey) const
{
    const Group* g = group(groupKey);
    return g ? g->caption->text() : QString();
}

QString NavigationBar::groupDescription(const QString& groupKey) const
{
    const Group* g = group(groupKey);
    return g ? g->description->text() : QString();
}

QStringList NavigationBar::itemKeys(const QString& groupKey) const
{
    QStringList keys;
    if (const Group* g = group(groupKey)) {
        for (const QPushButton* b : g->buttons)
            keys << b->objectName();
    }
    return keys;
}

QString NavigationBar::itemCaption(const QString& groupKey, const QString& itemKey) const
{
    const QPushButton* b = item(groupKey, itemKey);
    return b ? b->text() : QString();
}

QPushButton* NavigationBar::item(const QString& groupKey, const QString& itemKey) const
{
    if (const Group* g = group(groupKey)) {
        for (QPushButton* b : g->buttons) {
            if (b->objectName() == itemKey)
                return b;
        }
    }
    return nullptr;
}

bool NavigationBar::eventFilter(QObject* watched, QEvent* event)
{
    // Pointed at, or reached with Tab: the section's help either way.
    if (event->type() == QEvent::Enter || event->type() == QEvent::FocusIn) {
        for (const auto& g : groups_) {
            if (watched == g->caption || watched == g->description)
                emit sectionPointed(g->key, QString());
            for (const QPushButton* b : g->buttons) {
                if (watched == b)
                    emit sectionPointed(g->key, b->objectName());
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
