// Where a child list keeps its elements matters when a subtree leaves its tree or a list grows while
// one of its own elements is being added; these also run under the sanitizers.
#include "TreeDump.h"
#include "xml/SimpleDOMParser.h"

#include <gtest/gtest.h>

TEST(ElementOwnership, SubtreeTakenFromParsedTreeOutlivesIt)
{
    SimpleElement kept;
    {
        SimpleDOMParser parser;
        auto root = parser.Parse(u"<r><c><d>1</d><d>2</d></c><e/></r>");
        ASSERT_NE(root, nullptr);
        kept = std::move(*root->ChildElements().Item(0));
        root->ChildElements().Add(SimpleElement(QStringLiteral("f"))); // the parsed list grows
        EXPECT_EQ(dumpTree(root.get()), QStringLiteral("r(,e,f)"));
    }
    EXPECT_EQ(dumpTree(&kept), QStringLiteral("c(d=\"1\",d=\"2\")"));
}

TEST(ElementOwnership, AddingAChildOfTheSameListMovesItSafely)
{
    SimpleElement parent;
    SimpleElements& children = parent.ChildElements();
    for (const char* name : {"a", "b", "c", "d"})
        children.Add(SimpleElement(QString::fromLatin1(name)));
    // The list is full, so this Add moves every child while reading from one of them.
    children.Add(std::move(*children.Item(1)));
    EXPECT_EQ(dumpTree(&parent), QStringLiteral("(a,,c,d,b)"));
}

TEST(ElementOwnership, ListGrowsPastItsFirstRoomsInOrder)
{
    // Through the first room of four and several doublings, then once more after a parsed list
    // (whose array is the tree's) has been given one more child.
    SimpleElement parent;
    QString expected;
    for (int i = 0; i < 17; ++i) {
        parent.ChildElements().Add(SimpleElement(QString::number(i)));
        expected += (i ? QStringLiteral(",") : QString()) + QString::number(i);
    }
    EXPECT_EQ(dumpTree(&parent), QStringLiteral("(%1)").arg(expected));

    SimpleDOMParser parser;
    auto root = parser.Parse(u"<r><a/><b/></r>");
    ASSERT_NE(root, nullptr);
    for (const char* name : {"c", "d", "e", "f"})
        root->ChildElements().Add(SimpleElement(QString::fromLatin1(name)));
    EXPECT_EQ(dumpTree(root.get()), QStringLiteral("r(a,b,c,d,e,f)"));
}

TEST(ElementOwnership, LargeTreeKeepsEveryElementApart)
{
    // Enough elements to fill the tree's small chunks and its mapped ones, with one list too long
    // for any chunk (its array gets room of its own) beside short ones still being handed out.
    constexpr int Count = 70000;
    QString xml = QStringLiteral("<r>");
    for (int i = 0; i < Count; ++i)
        xml += QStringLiteral("<a><b>%1</b><c/></a>").arg(i);
    xml += QStringLiteral("</r>");
    SimpleDOMParser parser;
    const auto root = parser.Parse(xml);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->ChildElements().Count(), Count);
    int wrong = 0;
    for (int i = 0; i < Count; ++i) {
        const SimpleElement* a = root->ChildElements().Item(i);
        wrong += a->ChildElements().Count() != 2 || a->ChildElements().Item(0)->Text() != QString::number(i)
            || a->ChildElements().Item(1)->Name() != QStringLiteral("c");
    }
    EXPECT_EQ(wrong, 0);
}
