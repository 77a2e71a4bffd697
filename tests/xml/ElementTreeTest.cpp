#include "xml/SimpleElement.h"
#include "xml/stack.h"

#include <gtest/gtest.h>

TEST(ElementTree, NewElementIsEmpty)
{
    SimpleElement element;
    EXPECT_TRUE(element.Name().isEmpty());
    EXPECT_TRUE(element.Text().isEmpty());
    EXPECT_EQ(element.ChildElements().Count(), 0);
    EXPECT_EQ(element.Attributes().Count(), 0);
    EXPECT_TRUE(element.Attributes().Keys().isEmpty());
}

TEST(ElementTree, ItemOutsideTheChildListIsNull)
{
    SimpleElement parent;
    EXPECT_EQ(parent.ChildElements().Item(0), nullptr);
    for (const char* name : {"first", "second", "third"})
        parent.ChildElements().Add(SimpleElement(QString::fromLatin1(name)));
    EXPECT_EQ(parent.ChildElements().Count(), 3);
    EXPECT_EQ(parent.ChildElements().Item(-1), nullptr);
    EXPECT_EQ(parent.ChildElements().Item(3), nullptr);
    ASSERT_NE(parent.ChildElements().Item(2), nullptr);
    EXPECT_EQ(parent.ChildElements().Item(2)->Name(), QStringLiteral("third"));
}

TEST(ElementTree, AttributesReplaceInPlaceAndCompareCaseExactly)
{
    Attributes attributes;
    attributes.setAttribute(QStringLiteral("a"), QStringLiteral("1"));
    attributes.setAttribute(QStringLiteral("b"), QStringLiteral("x"));
    attributes.setAttribute(QStringLiteral("a"), QStringLiteral("2"));
    EXPECT_EQ(attributes.Item(QStringLiteral("a")), QStringLiteral("2"));
    EXPECT_EQ(attributes.Count(), 2);
    EXPECT_EQ(attributes.Keys(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(attributes.Item(QStringLiteral("A")), QString());
    EXPECT_EQ(attributes.Item(QStringLiteral("missing")), QString());

    Attributes copy = attributes;
    copy.setAttribute(QStringLiteral("a"), QStringLiteral("3"));
    EXPECT_EQ(attributes.Item(QStringLiteral("a")), QStringLiteral("2"));
}

TEST(ElementTree, StackPopsInReverseAndGivesNullWhenEmpty)
{
    SimpleElement a, b;
    stack open;
    EXPECT_EQ(open.Pop(), nullptr);
    EXPECT_EQ(open.Peek(), nullptr);
    EXPECT_EQ(open.Count(), 0);
    open.Push(&a);
    open.Push(&b);
    EXPECT_EQ(open.Peek(), &b);
    EXPECT_EQ(open.Count(), 2);
    EXPECT_EQ(open.Pop(), &b);
    EXPECT_EQ(open.Pop(), &a);
    EXPECT_EQ(open.Pop(), nullptr);
    EXPECT_EQ(open.Count(), 0);
}

TEST(ElementTree, DeepTreeIsReleasedWithoutRecursion)
{
    // A chain a million elements deep would overflow the call stack if each element released its
    // children recursively.
    auto root = std::make_unique<SimpleElement>(QStringLiteral("a"));
    SimpleElement* tip = root.get();
    for (int i = 0; i < 1000000; ++i)
        tip = tip->ChildElements().Add(SimpleElement(QStringLiteral("a")));
    root.reset();
    SUCCEED();
}
