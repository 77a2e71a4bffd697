// Feeds the parser damaged documents: built with AddressSanitizer and UBSan, so that a read past a
// text, a use of a released element or an overflow fails the run, not just a wrong tree.
#include "xml/SimpleDOMParser.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

const char* const seeds[] = {
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n<TWKDoc>\r\n<Version>2012</Version>\r\n<Company>\r\n"
    "<CompanyID>ACME</CompanyID>\r\n<CompanyName>Acme &amp; Sons</CompanyName>\r\n<Recipient>\r\n"
    "<FormID>1099MISC</FormID>\r\n<Seq>1</Seq>\r\n<RecipName>O'Brien</RecipName>\r\n<Rents>100.00</Rents>\r\n"
    "<Empty/>\r\n</Recipient>\r\n</Company>\r\n</TWKDoc>\r\n",
    "<TWKResponse status=\"ok\" code='7'><Status>OK</Status><Message><![CDATA[1 > 0 & <b>]]></Message>"
    "<!-- note > here --><Orders count=\"2\"><Order id=\"4711\"/><Order id='4712'>x</Order></Orders></TWKResponse>",
    "<!DOCTYPE r [<!ENTITY e \"v\">]><r><?pi data?><a x=\"1\" y='2'>  t\t </a></b><c>\r\n</c></r>",
};

const char* const tokens[] = {"<", ">", "</", "/>", "<![CDATA[", "]]>", "]>", "<!--", "-->", "<?", "?>", "=", "\"", "'",
    " ", "\r\n", "\t", "[", "!", "/", "<a>", "</a>"};

class Mutator
{
public:
    explicit Mutator(unsigned seed)
        : m_random(seed)
    { }

    QString mutate(QString text)
    {
        // Mostly light damage, which keeps many documents parseable, and now and then heavy damage.
        const int steps = pick(0, 3) ? pick(1, 2) : pick(3, 10);
        for (int i = 0; i < steps; ++i) {
            const qsizetype size = text.size();
            const qsizetype at = size ? pick(0, int(size - 1)) : 0;
            switch (pick(0, 5)) {
            case 0: // one character replaced by a token character or anything at all, NUL included
                if (size)
                    text[at]
                        = pick(0, 1) ? QChar(QLatin1Char(tokens[pick(0, 21)][0])) : QChar(char16_t(pick(0, 0xFFFF)));
                break;
            case 1:
                text.insert(at, QString::fromLatin1(tokens[pick(0, 21)]));
                break;
            case 2:
                text.remove(at, pick(1, 40));
                break;
            case 3: // a stretch copied elsewhere: repeated tags, unbalanced nesting
                text.insert(pick(0, int(size)), text.mid(at, pick(1, 80)));
                break;
            case 4:
                text.truncate(pick(0, int(size)));
                break;
            case 5:
                text.insert(at, QChar(char16_t(0)));
                break;
            }
        }
        return text;
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

private:
    std::mt19937 m_random;
};

bool isKnownError(const QString& description)
{
    // Names may hold any character, lone surrogate halves included, so no regular expression here.
    const QString start = QStringLiteral("The end element ");
    const QString middle = QStringLiteral(" does not match the starting element ");
    const qsizetype at = description.indexOf(middle);
    return description == SimpleDOMParser::NotWellFormed || description == SimpleDOMParser::MalformedAttribute
        || (description.startsWith(start) && at > start.size() && description.endsWith(u'.')
            && description.size() > at + middle.size() + 1);
}

// Names never hold the characters that end or skip a tag name.
bool treeIsSound(const SimpleElement* root, qsizetype maxElements)
{
    std::vector<const SimpleElement*> pending {root};
    qsizetype seen = 0;
    while (!pending.empty()) {
        const SimpleElement* element = pending.back();
        pending.pop_back();
        if (++seen > maxElements || element->Name().isEmpty())
            return false;
        for (QChar c : element->Name())
            if (QStringView(u"< />[!?").contains(c))
                return false;
        for (qsizetype i = 0; i < element->ChildElements().Count(); ++i)
            pending.push_back(element->ChildElements().Item(i));
    }
    return true;
}

} // namespace

TEST(ParserMutation, HundredThousandDamagedDocumentsGiveTreeOrKnownError)
{
    Mutator mutator(20121231);
    int trees = 0;
    int failures = 0;
    for (int i = 0; i < 100000; ++i) {
        QString text = QString::fromLatin1(seeds[i % std::size(seeds)]);
        if (i % 10 == 0)
            text += QString::fromLatin1(seeds[mutator.pick(0, int(std::size(seeds)) - 1)]);
        text = mutator.mutate(text);

        SimpleDOMParser parser;
        const auto root = parser.Parse(text);
        if (parser.Failed()) {
            ++failures;
            ASSERT_EQ(root, nullptr);
            ASSERT_EQ(parser.LastError().Number, 50000);
            ASSERT_TRUE(isKnownError(parser.LastError().Description))
                << i << ": " << parser.LastError().Description.toStdString();
        } else if (root) {
            ++trees;
            ASSERT_TRUE(treeIsSound(root.get(), text.count(u'<'))) << i << ": " << text.toStdString();
        }
    }
    // The mutations must exercise both outcomes, or the run proves little.
    std::printf("%d trees, %d errors\n", trees, failures);
    EXPECT_GT(trees, 5000);
    EXPECT_GT(failures, 10000);
}
