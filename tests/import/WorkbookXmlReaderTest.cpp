#include "import/WorkbookXmlReader.h"

#include "import/CellText.h"
#include "xml/BoundedXmlReader.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// What a reader makes of a part's XML, as one line: elements by namespace and local name with
// all their attributes (namespace, name and value), the texts inside them, and at the end the
// refusal when the reader refused the document.
struct Trace
{
    QString events;
    bool refused = false;
    qint64 line = 0;
};

QString named(QStringView uri, QStringView name)
{
    return uri.isEmpty() ? name.toString() : u'{' + uri.toString() + u'}' + name.toString();
}

template<class Reader, class Token, class StartName, class Attributes, class Text>
Trace trace(Reader& xml, Token start, Token end, Token characters, StartName name, Attributes attributes, Text text)
{
    Trace t;
    QString pending;
    int depth = 0;
    auto flush = [&] {
        if (!pending.isEmpty())
            t.events += QLatin1Char('[') + pending + QLatin1Char(']');
        pending.clear();
    };
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == start) {
            flush();
            ++depth;
            QStringList all = attributes();
            all.sort();
            t.events += QLatin1Char('<') + name() + (all.isEmpty() ? QString() : u' ' + all.join(u' ')) + u'>';
        } else if (token == end) {
            flush();
            --depth;
            t.events += QStringLiteral("</%1>").arg(name());
        } else if (token == characters && depth > 0) {
            text(pending);
        }
    }
    flush();
    t.refused = xml.hasError();
    t.line = xml.lineNumber();
    return t;
}

Trace byQt(const QByteArray& document)
{
    BoundedXmlReader xml(document);
    return trace(
        xml, QXmlStreamReader::StartElement, QXmlStreamReader::EndElement, QXmlStreamReader::Characters,
        [&] { return named(xml.namespaceUri(), xml.name()); },
        [&] {
            QStringList all;
            for (const auto& a : xml.attributes())
                all << named(a.namespaceUri(), a.name()) + u'=' + a.value().toString();
            return all;
        },
        [&](QString& to) { to += xml.text(); });
}

// A tag, name or comment that runs on for more than this is refused by the workbook reader.
constexpr qint64 kTokenLimit = 4096;

Trace byReader(const QByteArray& document, qint64 tokenLimit = kTokenLimit)
{
    QBuffer device;
    device.setData(document);
    device.open(QIODevice::ReadOnly);
    WorkbookXmlReader xml(&device, tokenLimit);
    auto text = [](std::string_view v) { return Utf8Text(v); };
    return trace(
        xml, WorkbookXmlReader::StartElement, WorkbookXmlReader::EndElement, WorkbookXmlReader::Characters,
        [&] { return named(text(xml.namespaceUri()), text(xml.name())); },
        [&] {
            QStringList all;
            for (size_t i = 0; i < xml.attributeCount(); ++i) {
                const WorkbookXmlReader::AttributeView a = xml.attributeAt(i);
                all << named(text(a.namespaceUri), text(a.name)) + u'=' + text(a.value);
            }
            return all;
        },
        [&](QString& to) { xml.appendText(to); });
}

enum class Expect
{
    Same, // read as the general reader reads it
    Refused, // refused by both
    ReaderRefuses // the general reader takes it; a workbook part never holds it, so the workbook
                  // reader refuses it
};

struct ReadCase
{
    const char* what;
    QByteArray xml;
    Expect expect;
    qint64 errorLine = 0; // checked when not 0
};

QByteArray repeated(const QByteArray& piece, int times)
{
    QByteArray all;
    for (int i = 0; i < times; ++i)
        all += piece;
    return all;
}

QByteArray nested(int depth)
{
    return repeated("<a>", depth) + repeated("</a>", depth);
}

// A text with a U+FEFF at this offset of the document.
QByteArray byteOrderMarkAt(qsizetype offset)
{
    return "<w><t>" + QByteArray(offset - 6, 'x')
        + "\xEF\xBB\xBF"
          "z</t></w>";
}

const ReadCase kCases[] = {
    {"plain cells", "<w><c r=\"A1\" t='s'><v>1</v></c><c r=\"B1\"><v>2.5</v></c></w>", Expect::Same},
    {"white space around =", "<w><c r = \"A1\"\n t=\t's' ><v>1</v></c ></w>", Expect::Same},
    {"predefined entities", "<w><t>a &lt;&gt;&amp;&apos;&quot; b</t></w>", Expect::Same},
    {"character references", "<w><t>&#65;&#x42;&#x1F600;&#233;&#xe9;</t></w>", Expect::Same},
    {"references and white space in attributes",
        "<w><c r=\"A&#49;\" t=\"in&#x6C;ineStr\" s=\"a&#10;b&#9;c\"/><c s=\"a\tb\r\nc\"/></w>", Expect::Same},
    {"quotes inside the other quotes", "<w><c r='A\"1' t=\"it's\"/></w>", Expect::Same},
    {"'>' in values and text", "<w><c r=\"a>b\">x>y]>]</c></w>", Expect::Same},
    {"CDATA", "<w><t><![CDATA[<a> & ]] ]>]]>tail</t><t><![CDATA[]]></t></w>", Expect::Same},
    {"declaration, comments, processing instructions",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<!-- c --><w><!-- x - y --><?mso "
        "data?><t>a<!--y-->b</t></w>\n<!-- after --><?end?>",
        Expect::Same},
    {"byte order mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><w><t>a</t></w>", Expect::Same},
    {"prefixes", "<x:w xmlns:x=\"urn:x\" xmlns:y=\"urn:y\"><x:c x:r=\"A1\" y:t=\"s\"><x:v>1</x:v></x:c><y:c/></x:w>",
        Expect::Same},
    {"the sheet's namespace, a foreign attribute and a declaration before the cell's own",
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><c xmlns:x=\"urn:x\" "
        "x:r=\"D2\" "
        "r=\"C2\" x:t=\"s\" t=\"n\"><v>100</v></c><x:c xmlns:x=\"urn:x\" r=\"E2\"/></worksheet>",
        Expect::Same},
    {"the strict sheet namespace",
        "<s:worksheet xmlns:s=\"http://purl.oclc.org/ooxml/spreadsheetml/main\"><s:c r=\"A1\"/></s:worksheet>",
        Expect::Same},
    {"xml:space", "<w><t xml:space=\"preserve\"> a </t></w>", Expect::Same},
    {"empty elements", "<w><c r=\"A1\"/><c/><c r=\"C1\" /></w>", Expect::Same},
    {"line ends", "<w><t>a\r\nb\rc\n</t></w>", Expect::Same},
    {"UTF-8", "<w><t>M\xC3\xBCller \xE6\x9D\xB1 \xF0\x9F\x98\x80</t><c r=\"\xC3\xA9\"/></w>", Expect::Same},
    {"kept white space", "<w><t xml:space=\"preserve\">  a  </t>\n  <t> </t></w>", Expect::Same},
    {"64 deep", nested(64), Expect::Same},
    {"across chunks", "<w>" + repeated("<c r=\"A1\"><t>\xC3\xA9&amp;&#233;\r\n</t></c>", 9000) + "</w>", Expect::Same},
    {"a long text in pieces", "<w><t>" + repeated("ab&lt;\xE2\x82\xAC\r\n", 40000) + "</t></w>", Expect::Same},

    // Namespaces: declared again inside, undeclared, and one address behind many names.
    {"a prefix declared again inside",
        "<x:w xmlns:x=\"urn:a\"><x:c xmlns:x=\"urn:b\" x:r=\"1\"><x:v/></x:c><x:c/></x:w>", Expect::Same},
    {"the default namespace undeclared inside", "<w xmlns=\"urn:a\"><c xmlns=\"\"><v/></c><c/></w>", Expect::Same},
    {"the xml prefix declared as it is",
        "<w xmlns:xml=\"http://www.w3.org/XML/1998/namespace\"><t xml:space=\"a\"/></w>", Expect::Same},
    {"a long address behind many names",
        "<w xmlns:x=\"urn:" + repeated("a", 3000) + "\">" + repeated("<x:c x:r=\"1\"><x:v>1</x:v></x:c>", 5000)
            + "</w>",
        Expect::Same},
    {"addresses that go out of scope within a chunk",
        "<w>" + repeated("<a xmlns:y=\"urn:y\"><y:b y:r=\"1\"/></a><c xmlns:y=\"urn:z\"><y:b/></c>", 4000) + "</w>",
        Expect::Same},
    {"a declaration out of scope", "<w><a xmlns:x=\"urn:a\"/><x:b/></w>", Expect::Refused},
    {"two prefixes of one namespace on one attribute",
        "<w xmlns:a=\"urn:a\" xmlns:b=\"urn:a\"><c a:r=\"1\" b:r=\"2\"/></w>", Expect::Refused},
    {"a prefix declared without a namespace", "<w xmlns:x=\"\"/>", Expect::Refused},
    {"the xml prefix bound elsewhere", "<w xmlns:xml=\"urn:x\"/>", Expect::Refused},
    {"XML's namespace under another prefix", "<w xmlns:x=\"http://www.w3.org/XML/1998/namespace\"/>", Expect::Refused},
    {"XML's namespace as the default", "<w xmlns=\"http://www.w3.org/XML/1998/namespace\"/>", Expect::Refused},
    {"the xmlns prefix declared", "<w xmlns:xmlns=\"urn:x\"/>", Expect::Refused},
    {"the xmlns namespace declared", "<w xmlns:x=\"http://www.w3.org/2000/xmlns/\"/>", Expect::Refused},
    {"an element of the xmlns prefix", "<w><xmlns:c/></w>", Expect::Refused},
    {"a name of two colons", "<w xmlns:x=\"urn:x\"><x:c:d/></w>", Expect::Refused},
    {"a name that begins with a colon", "<w><:c/></w>", Expect::Refused},
    // U+FEFF is a character of the text wherever it falls: at the start of a text or a value, and
    // on or across the boundary of the 64 KiB pieces the reader reads.
    {"U+FEFF beginning a text and a value",
        "<w><t>\xEF\xBB\xBF"
        "a</t><c r=\"\xEF\xBB\xBF"
        "A1\"/></w>",
        Expect::Same},
    {"U+FEFF across the first boundary", byteOrderMarkAt(65534), Expect::Same},
    {"U+FEFF across the first boundary, one byte before it", byteOrderMarkAt(65535), Expect::Same},
    {"U+FEFF on the first boundary", byteOrderMarkAt(65536), Expect::Same},
    {"U+FEFF on the second boundary", byteOrderMarkAt(131072), Expect::Same},

    {"unclosed element", "<w><c></w>", Expect::Refused},
    {"wrong end tag", "<w>\n<c>\n</d>\n</w>", Expect::Refused, 3},
    {"end tag without start", "<w></w></c>", Expect::Refused},
    {"truncated", "<w><c r=\"A1\"><v>1</v>", Expect::Refused},
    {"truncated in a tag", "<w><c r=\"A1", Expect::Refused},
    {"truncated in a reference", "<w><t>&am", Expect::Refused},
    {"bad element name", "<w><1c/></w>", Expect::Refused},
    {"bad attribute name", "<w><c -r=\"1\"/></w>", Expect::Refused},
    {"undefined entity", "<w><t>&nbsp;</t></w>", Expect::Refused},
    {"bare ampersand", "<w><t>a & b</t></w>", Expect::Refused},
    {"'<' in a value", "<w><c r=\"<\"/></w>", Expect::Refused},
    {"unquoted value", "<w><c r=A1/></w>", Expect::Refused},
    {"attribute without value", "<w><c r/></w>", Expect::Refused},
    {"attribute twice", "<w><c r=\"A1\" r=\"B1\"/></w>", Expect::Refused},
    {"attributes run together", "<w><c r=\"A1\"t=\"s\"/></w>", Expect::Refused},
    {"reference to NUL", "<w><t>&#0;</t></w>", Expect::Refused},
    {"reference to a surrogate", "<w><t>&#xD800;</t></w>", Expect::Refused},
    {"reference past Unicode", "<w><t>&#x110000;</t></w>", Expect::Refused},
    {"reference with a capital X", "<w><t>&#X43;</t></w>", Expect::Refused},
    {"reference without digits", "<w><t>&#x;</t></w>", Expect::Refused},
    {"invalid UTF-8", "<w><t>\xC3\x28</t></w>", Expect::Refused},
    {"overlong UTF-8", "<w><t>\xC0\xAF</t></w>", Expect::Refused},
    {"UTF-8 cut short", "<w><t>\xE2\x82</t></w>", Expect::Refused},
    {"control character", "<w><t>a\x01</t></w>", Expect::Refused},
    {"two document elements", "<w/><w/>", Expect::Refused},
    {"text outside the element", "<w/>x", Expect::Refused},
    {"']]>' in text", "<w><t>a]]>b</t></w>", Expect::Refused},
    {"'--' in a comment", "<w><!-- a -- b --></w>", Expect::Refused},
    {"unclosed comment", "<w><!-- a </w>", Expect::Refused},
    {"nothing", "", Expect::Refused},
    {"only white space", "  \n ", Expect::Refused},
    {"declaration not first", " <?xml version=\"1.0\"?><w/>", Expect::Refused},
    {"65 deep", nested(65), Expect::Refused},
    {"65 deep, the last one empty", repeated("<a>", 64) + "<b/>" + repeated("</a>", 64), Expect::Refused},
    {"'/' without '>'", "<w><c / ></w>", Expect::Refused},
    {"an element name that runs on", "<w><c" + repeated("a", 100000) + "/></w>", Expect::Refused},
    {"undeclared prefix", "<w><x:c/></w>", Expect::Refused},
    {"undeclared attribute prefix", "<w><c x:r=\"A1\"/></w>", Expect::Refused},

    {"another encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><w><t>caf\xE9</t></w>", Expect::Same},
    {"a long attribute value within the limit", "<w><c r=\"" + repeated("A", 4000) + "\"/></w>", Expect::Same},

    {"document type", "<!DOCTYPE w><w/>", Expect::ReaderRefuses},
    {"entities of a document type", "<!DOCTYPE w [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]><w><t>&b;</t></w>",
        Expect::ReaderRefuses},
    // Within one chunk of the part a token is read whole; one that runs on past it is refused.
    {"an attribute that runs on", "<w><c r=\"" + repeated("A", 100000) + "\"/></w>", Expect::ReaderRefuses},
    {"a comment that runs on", "<w><!--" + repeated("-x", 50000) + "--></w>", Expect::ReaderRefuses},
};

class WorkbookXmlReading : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(WorkbookXmlReading, ReadsAsTheGeneralReaderDoes)
{
    const ReadCase& c = GetParam();
    const Trace general = byQt(c.xml);
    const Trace sheet = byReader(c.xml);
    switch (c.expect) {
    case Expect::Same:
        EXPECT_FALSE(general.refused) << c.what;
        EXPECT_FALSE(sheet.refused) << c.what << ": line " << sheet.line;
        EXPECT_EQ(sheet.events, general.events) << c.what;
        break;
    case Expect::Refused:
        EXPECT_TRUE(general.refused) << c.what;
        EXPECT_TRUE(sheet.refused) << c.what << ": " << sheet.events.toStdString();
        EXPECT_TRUE(general.events.startsWith(sheet.events) || sheet.events.startsWith(general.events))
            << c.what << ": " << sheet.events.toStdString() << " / " << general.events.toStdString();
        if (c.errorLine) {
            EXPECT_EQ(sheet.line, c.errorLine) << c.what;
        }
        break;
    case Expect::ReaderRefuses:
        EXPECT_FALSE(general.refused) << c.what;
        EXPECT_TRUE(sheet.refused) << c.what;
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkbookXmlReading, ::testing::ValuesIn(kCases));

// The limit on a token means the same whatever expat the program runs on (some wait to parse a
// token a chunk ends inside until twice its bytes have come): each kind of token, just within the
// limit and three in a row, is read through to the element after them; one that is still open a
// whole chunk past the limit is refused.
TEST(WorkbookXmlReaderLimit, TokensJustWithinTheLimitAreReadOneAfterAnother)
{
    constexpr qint64 kLimit = 256 * 1024;
    constexpr qint64 kChunk = 64 * 1024;
    const auto tokenOf = [](int kind, qint64 size) -> QByteArray {
        switch (kind) {
        case 0:
            return "<c r=\"" + QByteArray(size - 8, 'A') + "\"/>";
        case 1:
            return "<c" + QByteArray(size - 4, 'a') + "/>";
        case 2:
            return "<!--" + QByteArray(size - 7, 'x') + "-->";
        case 3:
            return "<?p " + QByteArray(size - 6, 'x') + "?>";
        default:
            return "<c xmlns:x=\"urn:" + QByteArray(size - 20, 'x') + "\"/>";
        }
    };
    const char* kinds[]
        = {"an attribute value", "an element name", "a comment", "a processing instruction", "a namespace declaration"};
    for (int kind = 0; kind < 5; ++kind) {
        SCOPED_TRACE(kinds[kind]);
        const Trace within = byReader("<w>" + tokenOf(kind, kLimit - 1000).repeated(3) + "<v>1</v></w>", kLimit);
        EXPECT_FALSE(within.refused) << "line " << within.line;
        EXPECT_TRUE(within.events.endsWith(QStringLiteral("<v>[1]</v></w>")));

        const Trace past = byReader("<w>" + tokenOf(kind, kLimit + kChunk + 1) + "<v>1</v></w>", kLimit);
        EXPECT_TRUE(past.refused);
        EXPECT_FALSE(past.events.contains(QStringLiteral("<v>")));
    }
}

} // namespace
