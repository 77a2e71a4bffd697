#include "reports/RecipientInstructions.h"

#include "CopyFiles.h"
#include "CopyRows.h"
#include "ReportTestSupport.h"
#include "TwkSwitches.h"
#include "forms/PrintedCaptions.h"
#include "reports/CopyLayout.h"
#include "validation/CodeLists.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Block = RecipientInstructions::Block;

struct InstructionPage
{
    QString report;
    QString formId;
    QString caption;
    QStringList says; // texts of its own form's instructions
    QStringList never; // texts of other forms' instructions, or what the form may not say
};

const InstructionPage kPages[] = {
    {"2012_1099R_CopyBAndInstr", "1099R", "Copy BI - For Recipient",
        {"Copy B", "Box 7 distribution codes", "Normal distribution", "Roth IRA", "Box 9b", "Boxes 12–17",
            "recharacterized in 2012", "last four digits"},
        {"income code", "noncovered security"}},
    {"2012_1042S_Instructions", "1042S", "Instructions - Instructions for Recipient",
        {"Instructions for Recipient", "Box 1 income codes", "Scholarship or fellowship grants",
            "Box 6 exemption codes", "Box 13b recipient codes", "Unknown recipient", "Form 1040NR"},
        {"last four", "truncat", "distribution code", "noncovered security"}},
    {"2012_1099B_Instructions", "1099B", "Instructions - Instructions for Recipient",
        {"Instructions for Recipient", "Box 2a", "Wash sale", "noncovered security", "Box 6b", "Form 6781",
            "Boxes 13–15", "last four digits"},
        {"distribution code", "income code"}},
};

// Each page prints its own form's instructions after each recipient's copy.
TEST_F(CopyFiles, InstructionPagesCarryTheirFormsInstructions)
{
    TwkSwitches sw;
    sw.mask("N");
    for (const InstructionPage& p : kPages) {
        SCOPED_TRACE(p.report.toStdString());
        const CopyReport copy = CopyLayout::Build("2012", p.formId, p.caption);
        ASSERT_EQ(copy.name, p.report);

        auto first = FilledRecord(p.formId, "1234.56");
        first["D.Name1"] = "First Recipient";
        auto second = first;
        second["D.Name1"] = "Second Recipient";
        const QString pdf = dir_.filePath(p.report + ".pdf");
        ASSERT_TRUE(render(p.report, CopyRows(copy, {first, second}), nullptr, pdf));
        const int perRecipient = copy.nextPage.empty() ? 1 : 2;
        EXPECT_TRUE(ToolOutput("pdfinfo", {pdf})
                        .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(2 * perRecipient))));

        const QString text = ToolOutput("pdftotext", {"-raw", pdf, "-"}).simplified();
        for (const QString& s : p.says)
            EXPECT_TRUE(text.contains(s, Qt::CaseInsensitive)) << s.toStdString();
        for (const QString& s : p.never)
            EXPECT_FALSE(text.contains(s, Qt::CaseInsensitive)) << s.toStdString();
        // The second recipient's copy follows the first one's instructions.
        const QString pageAfter = ToolOutput("pdftotext",
            {"-raw", "-f", QString::number(perRecipient + 1), "-l", QString::number(perRecipient + 1), pdf, "-"});
        EXPECT_TRUE(pageAfter.contains("Second Recipient"));
        EXPECT_FALSE(pageAfter.contains("First Recipient"));
    }
}

// A box number with its letter ("2b", "13e"), or a letter alone for a box's part ("a" under "6").
struct BoxNo
{
    int number = 0;
    QChar letter;
};

std::optional<BoxNo> Parse(const QString& token)
{
    static const QRegularExpression re(QStringLiteral("^(\\d+)([a-z]?)$"));
    const auto m = re.match(token.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return BoxNo {m.captured(1).toInt(), m.captured(2).isEmpty() ? QChar() : m.captured(2)[0]};
}

// The box numbers the copy of a form prints at the head of its captions.
QStringList PrintedNumbers(const QString& formId)
{
    const std::string id = formId.toStdString();
    QStringList captions;
    for (const PrintedCaptions::Row& r : PrintedCaptions::rows())
        if (r.formId == id)
            captions << QString::fromUtf8(r.caption.data(), qsizetype(r.caption.size()));
    const PrintedCaptions::Blocks* b = PrintedCaptions::blocks(id);
    for (std::string_view s : {b->payer, b->payerTin, b->recipTin, b->recipName, b->account, b->street, b->city})
        captions << QString::fromUtf8(s.data(), qsizetype(s.size())).split(QStringLiteral("; "));
    static const QRegularExpression head(QStringLiteral("^(\\d+[a-z]?|[a-z])(\\s|$)"));
    QStringList out;
    for (const QString& c : captions)
        if (const auto m = head.match(c); m.hasMatch())
            out << m.captured(1);
    return out;
}

// The boxes an entry explains: "Box 2b" one, "Boxes 12–17" or "Boxes 12a–12d" a range.
std::optional<std::pair<BoxNo, BoxNo>> Explained(const Block& b)
{
    static const QRegularExpression re(QStringLiteral("^Box(?:es)? (\\w+)(?:–(\\w+))?$"));
    const auto m = re.match(b.term);
    if (b.kind != Block::Kind::Entry || !m.hasMatch())
        return std::nullopt;
    const auto lo = Parse(m.captured(1));
    const auto hi = Parse(m.captured(2).isEmpty() ? m.captured(1) : m.captured(2));
    if (!lo || !hi)
        return std::nullopt;
    return std::pair {*lo, *hi};
}

bool Covers(const std::pair<BoxNo, BoxNo>& range, const BoxNo& box)
{
    const auto& [lo, hi] = range;
    if (lo.number != hi.number)
        return box.number >= lo.number && box.number <= hi.number;
    return box.number == lo.number && (box.letter.isNull() || (box.letter >= lo.letter && box.letter <= hi.letter));
}

// Every box an instructions text explains is a box the copy prints (with its number and letter),
// and every numbered box the copy prints is explained.
TEST(RecipientInstructions, ExplainTheBoxesTheCopyPrints)
{
    for (const char* formId : {"1099R", "1042S", "1099B"}) {
        SCOPED_TRACE(formId);
        const QStringList printed = PrintedNumbers(formId);
        std::vector<std::pair<BoxNo, BoxNo>> explained;
        for (const Block& b : RecipientInstructions::Blocks(formId, "2012"))
            if (const auto range = Explained(b)) {
                explained.push_back(*range);
                for (const BoxNo& end : {range->first, range->second}) {
                    const QString number = QString::number(end.number);
                    const bool shown = printed.contains(end.letter.isNull() ? number : number + end.letter)
                        || (!end.letter.isNull() && printed.contains(number) && printed.contains(QString(end.letter)));
                    EXPECT_TRUE(shown) << b.term.toStdString();
                }
            } else if (b.kind == Block::Kind::Entry) {
                EXPECT_FALSE(b.term.startsWith(u"Box")) << "unreadable box term " << b.term.toStdString();
            }
        ASSERT_FALSE(explained.empty());
        for (const QString& token : printed) {
            const auto box = Parse(token);
            if (!box)
                continue; // a letter alone belongs to the numbered heading over it
            EXPECT_TRUE(std::any_of(explained.begin(), explained.end(), [&](const auto& r) { return Covers(r, *box); }))
                << "box " << token.toStdString() << " is not explained";
        }
    }
}

// The codes each text lists under a heading: exactly the codes the program accepts in that box.
TEST(RecipientInstructions, ListTheCodesTheProgramAccepts)
{
    const auto codesUnder = [](const char* formId, const QString& heading) {
        QSet<QString> out;
        bool in = false;
        for (const Block& b : RecipientInstructions::Blocks(formId, "2012")) {
            if (b.kind == Block::Kind::Heading)
                in = b.text == heading;
            else if (in && b.kind == Block::Kind::Entry)
                out.insert(b.term);
        }
        return out;
    };
    const auto set = [](const QString& list) {
        const QStringList codes = list.split(QStringLiteral(", "));
        return QSet<QString>(codes.begin(), codes.end());
    };
    QSet<QString> distribution;
    for (QChar c : QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
        QString code(c);
        if (CodeLists::IsValid1099RDistribCode(code))
            distribution.insert(code);
    }
    EXPECT_EQ(codesUnder("1099R", "Box 7 distribution codes"), distribution);
    EXPECT_EQ(codesUnder("1042S", "Box 1 income codes"), set(CodeLists::GetValid1042SIncomeCode()));
    EXPECT_EQ(codesUnder("1042S", "Box 6 exemption codes"), set(CodeLists::GetValid1042SExemptionCode()));
    // The page and the validator agree: recipient code 19 is refused, so it is not offered either.
    EXPECT_EQ(codesUnder("1042S", "Box 13b recipient codes"), set(CodeLists::GetValid1042SRecipientCode()));
    EXPECT_FALSE(codesUnder("1042S", "Box 13b recipient codes").contains("19"));
    // The years the codes speak of follow the form year.
    bool prior = false;
    for (const Block& b : RecipientInstructions::Blocks("1099R", "2011"))
        prior = prior || (b.term == u"R" && b.text.contains("made for 2010 and recharacterized in 2011"));
    EXPECT_TRUE(prior);
    EXPECT_TRUE(RecipientInstructions::Blocks("1099MISC", "2012").isEmpty());
}

} // namespace
