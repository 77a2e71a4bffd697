/*
 * Feeds the DOM parser documents of extreme size or with odd bytes, to show that it neither
 * overflows, slows down nor cuts data short. Each test builds its document in memory, parses it,
 * then walks the returned tree or reads LastError after a null result. The pointer that Parse
 * returns owns the whole tree. Some tests call one parser several times in a row, so a failed
 * parse must leave nothing behind for the next.
 */
#include "TreeDump.h"
#include "xml/SimpleDOMParser.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

QString repeated(const QString& part, int times)
{
    return part.repeated(times);
}

} // namespace

TEST(ParserBadInput, HundredThousandNestingLevels)
{
    const int depth = 100000;
    const QString xml = repeated(QStringLiteral("<a>"), depth) + u'x' + repeated(QStringLiteral("</a>"), depth);
    SimpleDOMParser parser;
    auto root = parser.Parse(xml);
    ASSERT_NE(root, nullptr) << qPrintable(parser.LastError().Description);
    // The root counts as the first level: with a depth of 3 the loop steps down twice and ends at
    // 3.
    int levels = 1;
    const SimpleElement* tip = root.get();
    while (tip->ChildElements().Count() > 0) {
        tip = tip->ChildElements().Item(0);
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(tip->Text(), QStringLiteral("x"));
    root.reset(); // the whole chain is released here, iteratively

    // The same depth left open, or closed wrongly at the bottom, fails and drops the partial tree.
    EXPECT_EQ(parser.Parse(repeated(QStringLiteral("<a>"), depth)), nullptr);
    EXPECT_EQ(parser.LastError().Description, SimpleDOMParser::NotWellFormed);
    // The innermost open element is b, so the error names c as the end tag and b as the start tag,
    // whatever the number of open elements above.
    EXPECT_EQ(parser.Parse(repeated(QStringLiteral("<a>"), depth) + QStringLiteral("<b></c>")), nullptr);
    EXPECT_EQ(
        parser.LastError().Description, SimpleDOMParser::mismatchDescription(QStringLiteral("c"), QStringLiteral("b")));
}

TEST(ParserBadInput, MillionSiblingsReachableBeyondSixteenBits)
{
    const int count = 1000000;
    QString xml = QStringLiteral("<r>");
    // A child takes at most 13 characters, 7 for its tags and 6 for a number such as 999999, so
    // the string need not grow in the loop.
    xml.reserve(count * 16);
    for (int i = 0; i < count; ++i)
        xml += QStringLiteral("<c>") + QString::number(i) + QStringLiteral("</c>");
    xml += QStringLiteral("</r>");
    SimpleDOMParser parser;
    const auto root = parser.Parse(xml);
    ASSERT_NE(root, nullptr);
    const SimpleElements& children = root->ChildElements();
    ASSERT_EQ(children.Count(), count);
    // Each child's text is its own index, so an index cut to 16 bits shows at once: 65536 would
    // wrap to 0 and give the text "0".
    for (int index : {0, 32767, 32768, 65536, count - 1})
        EXPECT_EQ(children.Item(index)->Text(), QString::number(index));
    EXPECT_EQ(children.Item(count), nullptr);
}

TEST(ParserBadInput, TenMegabyteValues)
{
    const QString big(10 * 1024 * 1024, u'v');
    SimpleDOMParser parser;
    struct
    {
        QString xml;
        QString expectedText;
        QString expectedAttribute;
    } cases[] = {
        {QStringLiteral("<a>") + big + QStringLiteral("</a>"), big, {}},
        {QStringLiteral("<a><![CDATA[") + big + QStringLiteral("]]></a>"), big, {}},
        {QStringLiteral("<a x=\"") + big + QStringLiteral("\">t</a>"), QStringLiteral("t"), big},
    };
    for (const auto& c : cases) {
        const auto root = parser.Parse(c.xml);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->Text().size(), c.expectedText.size());
        // Comparing inside EXPECT_TRUE keeps ten million characters out of the output when the
        // texts differ.
        EXPECT_TRUE(root->Text() == c.expectedText);
        EXPECT_TRUE(root->Attributes().Item(QStringLiteral("x")) == c.expectedAttribute);
    }
    // A text that never reaches its "<" and a tag that never reaches its ">".
    EXPECT_EQ(parser.Parse(QStringLiteral("<a>") + big), nullptr);
    EXPECT_EQ(parser.LastError().Description, SimpleDOMParser::NotWellFormed);
    // A first tag without its end gives null but no error, since no element was begun. A caller
    // must ask Failed() and not judge by the null pointer.
    EXPECT_EQ(parser.Parse(QStringLiteral("<a ") + big), nullptr);
    EXPECT_FALSE(parser.Failed());
}

TEST(ParserBadInput, TagWithAMillionAttributesStaysLinear)
{
    // Every pair asks whether the rest of the tag still holds a quote or an "="; answering that by
    // rescanning the tag would take hours here.
    SimpleDOMParser parser;
    const auto root
        = parser.Parse(QStringLiteral("<a ") + repeated(QStringLiteral("x='1' "), 1000000) + QStringLiteral("y='2'/>"));
    ASSERT_NE(root, nullptr);
    // The million pairs all name x and collapse into one attribute; y, written last, shows that
    // the tag was read to its end.
    EXPECT_EQ(root->Attributes().Count(), 2);
    EXPECT_EQ(root->Attributes().Item(QStringLiteral("y")), QStringLiteral("2"));
}

TEST(ParserBadInput, NulAndUndefinedWindows1252Bytes)
{
    // 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in Windows-1252; whatever the decoder
    // makes of them, the parser treats them as ordinary characters, NUL included.
    const QByteArray bytes("<r\x81>\0a\x8D\x8F<c\0d>\x90\x9D</c\0d></r\x81>", 29);
    QStringList decodings {QString::fromLatin1(bytes)};
    // Whether this decoder exists depends on the Qt build. Without it the test still runs on the
    // Latin-1 reading, which maps each byte to the character of the same value.
    if (QStringDecoder windows1252("Windows-1252"); windows1252.isValid())
        decodings << windows1252.decode(bytes);
    for (const QString& xml : decodings) {
        SimpleDOMParser parser;
        const auto root = parser.Parse(xml);
        ASSERT_NE(root, nullptr) << qPrintable(parser.LastError().Description);
        EXPECT_EQ(root->Name().size(), 2);
        ASSERT_EQ(root->ChildElements().Count(), 1);
        const SimpleElement* child = root->ChildElements().Item(0);
        // The length is given because the name holds a NUL; a view made from the pointer alone
        // would end after c.
        EXPECT_EQ(child->Name(), QStringView(u"c\0d", 3));
        EXPECT_EQ(child->Text().size(), 2);
    }
}

TEST(ParserBadInput, ByteOrderMarkBeforeDeclaration)
{
    const QByteArray document("\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<TWKDoc><Version>1</Version></TWKDoc>\r\n");
    // Read as Latin-1, the mark becomes three ordinary characters in front of the declaration, and
    // the tree must come out the same.
    for (const QString& xml : {QString::fromUtf8(document), QString::fromLatin1(document)}) {
        SimpleDOMParser parser;
        EXPECT_EQ(dumpTree(parser.Parse(xml).get()), QStringLiteral("TWKDoc(Version=\"1\")"));
    }
}
