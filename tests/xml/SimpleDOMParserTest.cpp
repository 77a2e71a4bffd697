/*
 * Pins down which XML constructs the parser reads, skips or rejects. Each table row pairs a
 * document with its expected outcome in a short notation, and outcome() brings the real result
 * into the same notation, so that trees, empty results and errors are compared as plain strings.
 * Separate tests cover reading children by position and using a parser again after an error.
 * Several rows record behaviour looser than the XML standard, so changing an expected value means
 * changing what callers get.
 */
#include "xml/SimpleDOMParser.h"

#include "TreeDump.h"

#include <gtest/gtest.h>

namespace {

// What a parse gives, as one text: the tree's picture, "null" for no element, or "!" and the
// error's description.
QString outcome(const QString& xml)
{
    // Each row gets a new parser, so no error or open element can pass from one row to the next.
    SimpleDOMParser parser;
    const auto root = parser.Parse(xml);
    // Failed() decides here and not the null root, because a text without any element also gives
    // null, with no error. Each row that expects an error passes through these checks of number
    // and source too.
    if (parser.Failed()) {
        EXPECT_EQ(root, nullptr);
        EXPECT_EQ(parser.LastError().Number, 50000);
        EXPECT_EQ(parser.LastError().Source, QStringLiteral("Parse"));
        return u'!' + parser.LastError().Description;
    }
    return dumpTree(root.get());
}

struct ParseCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    const char* xml;
    // Attributes stand in braces, children in parentheses and text after an equals sign:
    // a{x=1;y=2} has two attributes, a(b,c="1") two children of which the second has text.
    const char* expected;
};

// GoogleTest finds this function through the namespace of ParseCase, so the two must stay
// together; otherwise a failure shows the struct as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

// Line breaks are skipped only directly after a tag, and then only blanks are trimmed:
// "<a>\r\n\r\nx</a>" gives x, but a blank before the break protects it, so "<a> \r\nx</a>" keeps
// "\r\nx". A tag ends at its first ">", even inside quotes, so x="1>0" is cut after the 1 and
// reported as malformed. When a tag mixes both kinds of quote, double quotes win: x='1' y="2"
// gives x the value 2 and no y.
const ParseCase parseCases[] = {
    {"DeclarationLeavesNoTrace",
        "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n<TWKDoc>\r\n<Company>\r\n<CompanyID>A1</CompanyID>\r\n"
        "</Company>\r\n</TWKDoc>\r\n",
        "TWKDoc(Company(CompanyID=\"A1\"))"},
    {"EmptyElementTagHasSiblingsAfterIt", "<a><b/><c>1</c></a>", "a(b,c=\"1\")"},
    {"TextTrimmedOfBlanksOnly", "<a>  x  </a>", "a=\"x\""},
    {"TrailingLineBreakStays", "<a>  x\r\n</a>", "a=\"x\r\n\""},
    {"TabsStay", "<a>\tx\t</a>", "a=\"\tx\t\""},
    {"LineBreaksRightAfterTagSkipped", "<a>\r\n\r\nx</a>", "a=\"x\""},
    {"LineBreaksAfterBlankStay", "<a> \r\nx</a>", "a=\"\r\nx\""},
    {"EntityKeptAsWritten", "<a>&amp;</a>", "a=\"&amp;\""},
    {"CDATAKeepsGreaterThan", "<a><![CDATA[1 > 0]]></a>", "a=\"1 > 0\""},
    {"CDATAUntrimmed", "<a><![CDATA[ x ]]></a>", "a=\" x \""},
    {"CDATAEndsAtFirstBracketGreater", "<a><![CDATA[x]>y]]></a>", "a"},
    {"TextAfterCDATANotRead", "<a><![CDATA[x]]>y</a>", "a=\"x\""},
    {"CDATAReplacesTextBeforeIt", "<a>t<![CDATA[x]]></a>", "a=\"x\""},
    {"CDATAOutsideElementsDropped", "<![CDATA[x]]><a>1</a>", "a=\"1\""},
    {"MismatchedEndTag", "<a><b></a>", "!The end element a does not match the starting element b."},
    // Names of one length whose first, middle and last letters agree are still told apart.
    {"LookAlikeNamesKeptApart", "<r><aXbYc>1</aXbYc><aZbWc>2</aZbWc><aXbYc/></r>", "r(aXbYc=\"1\",aZbWc=\"2\",aXbYc)"},
    {"LookAlikeEndTagMismatched", "<r><aXbYc>1</aXbYc><aZbWc>2</aXbYc></r>",
        "!The end element aXbYc does not match the starting element aZbWc."},
    {"EndTagComparedWithCase", "<A>1</a>", "!The end element a does not match the starting element A."},
    {"MissingEndTag", "<a><b>1</b>", "!The source XML document is not well-formed."},
    {"TruncatedTag", "<a>1</a", "!The source XML document is not well-formed."},
    {"UnterminatedCDATA", "<a><![CDATA[1 > 0</a>", "!The source XML document is not well-formed."},
    {"UnterminatedComment", "<a><!-- never closed", "!The source XML document is not well-formed."},
    {"StrayEndTagIgnored", "</x><a>1</a>", "a=\"1\""},
    {"StrayEndTagsAfterRootIgnored", "<a>1</a></b></c>", "a=\"1\""},
    {"LastTopLevelElementIsRoot", "<a>1</a><b>2</b>", "b=\"2\""},
    {"MixedQuotesChooseDouble", "<a x='1' y=\"2\">t</a>", "a{x=2}=\"t\""},
    {"SingleQuotes", "<a x='1' y='2'/>", "a{x=1;y=2}"},
    {"EmptyAttributeValueDropped", "<a x=\"\">t</a>", "a=\"t\""},
    {"AttributeValueNeitherTrimmedNorDecoded", "<a x=\" &amp; \"/>", "a{x= &amp; }"},
    {"RepeatedAttributeKeepsLastValue", "<a x=\"1\" x=\"2\"/>", "a{x=2}"},
    {"UnquotedAttributeValue", "<a x=1>t</a>", "!The XML contains a malformed attribute value."},
    {"UnclosedAttributeQuote", "<a x=\"1>t</a>", "!The XML contains a malformed attribute value."},
    {"GreaterThanInsideAttributeValue", "<a x=\"1>0\">t</a>", "!The XML contains a malformed attribute value."},
    {"EndTagAttributesChecked", "<a>1</a x=1>", "!The XML contains a malformed attribute value."},
    {"CommentOnly", "<a><!-- c --></a>", "a"},
    {"CommentEndsAtFirstGreaterThan", "<a><!-- x > y --></a>", "a=\"y -->\""},
    {"DocumentTypeSkipped", "<!DOCTYPE a [<!ENTITY e \"v\">]>\r\n<a>1</a>", "a=\"1\""},
    {"ProcessingInstructionSkipped", "<a><?pi x?>1</a>", "a=\"1\""},
    {"TextAfterChildNotRead", "<a><b>1</b>tail</a>", "a(b=\"1\")"},
    {"TextAfterSkippedConstructBesideChildrenDropped", "<a><b/>x<!--c-->y</a>", "a(b)"},
    {"OnlyChildElementsLeaveEmptyText", "<a>\r\n  <b>1</b>\r\n  <c>2</c>\r\n</a>", "a(b=\"1\",c=\"2\")"},
    {"EmptyText", "", "null"},
    {"NoLessThan", "just text > here", "null"},
    {"LoneLessThan", "<", "null"},
    {"UnterminatedFirstTag", "<a", "null"},
    {"OnlyDeclaration", "<?xml version=\"1.0\"?>", "null"},
};

class ParseTable : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseTable, GivesTreeOrError)
{
    const ParseCase& c = GetParam();
    // The source document is added to the message, since the outcome alone does not show which
    // input led to it.
    EXPECT_EQ(outcome(QString::fromUtf8(c.xml)), QString::fromUtf8(c.expected)) << c.xml;
}

// Naming the tests after the rows lets one row be run by filter, for example
// SimpleDOMParser/ParseTable.GivesTreeOrError/EmptyText.
INSTANTIATE_TEST_SUITE_P(SimpleDOMParser, ParseTable, ::testing::ValuesIn(parseCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST(SimpleDOMParser, ServiceReplyReadByPosition)
{
    SimpleDOMParser parser;
    const auto root = parser.Parse(
        QStringLiteral("<TWKResponse>\r\n<Status>OK</Status>\r\n<Message>Order &amp; receipt</Message>\r\n"
                       "<Order><OrderID>4711</OrderID><Amount>12.50</Amount></Order>\r\n</TWKResponse>\r\n"));
    ASSERT_NE(root, nullptr);
    const SimpleElements& children = root->ChildElements();
    // The line breaks between the tags take up no position, so Order is at index 2. The count is
    // asserted first because Item gives null past the end and the lines below dereference its
    // result.
    ASSERT_EQ(children.Count(), 3);
    EXPECT_EQ(children.Item(0)->Text(), QStringLiteral("OK"));
    // Entities stay as written in the tree; whoever reads the text has to decode them.
    EXPECT_EQ(children.Item(1)->Text(), QStringLiteral("Order &amp; receipt"));
    EXPECT_EQ(children.Item(2)->ChildElements().Item(1)->Text(), QStringLiteral("12.50"));
}

TEST(SimpleDOMParser, ParserCanBeReusedAfterFailure)
{
    SimpleDOMParser parser;
    // Parsing stops here with both a and b still open. The next call must start with no open
    // element and clear the error, or the valid document would fail too.
    EXPECT_EQ(parser.Parse(u"<a><b></a>"), nullptr);
    EXPECT_TRUE(parser.Failed());
    const auto root = parser.Parse(u"<a>1</a>");
    EXPECT_FALSE(parser.Failed());
    EXPECT_EQ(dumpTree(root.get()), QStringLiteral("a=\"1\""));
}
