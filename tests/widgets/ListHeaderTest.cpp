#include "widgets/ListHeader.h"

#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The kept measure is the one Qt's own header gives a tree beside it, after every change that
// alters the titles' room: their texts, their count, their font, a hidden column, the sort arrow.
TEST(ListHeader, KeepsTheMeasureOfAPlainHeaderThroughEveryChangeOfItsTitles)
{
    QTreeWidget ours;
    QTreeWidget plain;
    ListHeader::Install(&ours);
    EXPECT_TRUE(ours.header()->sectionsMovable());
    EXPECT_TRUE(ours.header()->stretchLastSection());
    EXPECT_EQ(ours.header()->defaultAlignment(), plain.header()->defaultAlignment());

    const auto both = [&](const std::function<void(QTreeWidget&)>& change) {
        change(ours);
        change(plain);
    };
    const struct
    {
        const char* what;
        std::function<void(QTreeWidget&)> change;
    } steps[] = {
        {"titles",
            [](QTreeWidget& t) {
                t.setHeaderLabels({"OrderID", "CustomerID"});
            }},
        {"a longer title", [](QTreeWidget& t) { t.headerItem()->setText(1, "The customer of the order, in full"); }},
        {"a third column",
            [](QTreeWidget& t) {
                t.setHeaderLabels({"OrderID", "CustomerID", "A title of three lines\n2\n3"});
            }},
        {"a larger font",
            [](QTreeWidget& t) {
                QFont f = t.font();
                f.setPointSize(f.pointSize() * 3);
                t.setFont(f);
            }},
        {"a hidden column", [](QTreeWidget& t) { t.header()->hideSection(2); }},
        {"the sort arrow", [](QTreeWidget& t) { t.setSortingEnabled(true); }},
        {"no sort arrow", [](QTreeWidget& t) { t.setSortingEnabled(false); }},
    };
    QSize last = ours.header()->sizeHint();
    bool grew = false;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        both(step.change);
        // Rows and the fitting of the sections leave our measure alone; Qt's own header measures
        // afresh after them.
        both([](QTreeWidget& t) {
            t.addTopLevelItem(new QTreeWidgetItem(QStringList {"1", "C1"}));
            t.header()->resizeSection(0, t.header()->sectionSize(0) + 10);
            t.header()->resizeSections(QHeaderView::Interactive);
        });
        EXPECT_EQ(ours.header()->sizeHint(), plain.header()->sizeHint());
        grew = grew || ours.header()->sizeHint().height() > last.height();
        last = ours.header()->sizeHint();
    }
    EXPECT_TRUE(grew);
}

} // namespace
