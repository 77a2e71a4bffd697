#include "reports/RecipientInstructions.h"

#include "forms/FormCatalogue.h"
#include "reports/CopyLayout.h"
#include "reports/LeadingNumber.h"
#include "reports/ReportPainter.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace RecipientInstructions {
namespace {

using Kind = Block::Kind;

constexpr double kBodyPt = 8;
constexpr double kHeadingPt = 10;
constexpr double kSubheadingPt = 8.5;
constexpr int kColumnGap = 360;
constexpr int kTermGap = 100;
constexpr int kBlockGap = 45; // between two blocks of a column
constexpr int kHeadingGap = 140; // above a heading that does not open a column

int lineHeight(double pt)
{
    return int(std::ceil(pt * 20 * 1.2));
}

double pointSize(Kind kind)
{
    switch (kind) {
    case Kind::Heading:
        return kHeadingPt;
    case Kind::Subheading:
        return kSubheadingPt;
    default:
        return kBodyPt;
    }
}

// The width a term takes in bold at the body size, as CopyLayout::TextLines measures.
double termWidth(const QString& term)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(int(std::lround(kBodyPt * 20)));
    font.setBold(true);
    return QFontMetricsF(font).horizontalAdvance(term) / 0.92;
}

struct Column
{
    std::vector<CopyItem>* items;
    QRect rect;
};

class Flow
{
public:
    Flow(const QList<Block>& blocks, std::vector<Column> columns)
        : blocks_(blocks)
        , columns_(std::move(columns))
    {
        y_ = columns_.front().rect.top();
    }

    bool run()
    {
        for (qsizetype i = 0; i < blocks_.size(); ++i) {
            const Block& b = blocks_[i];
            if (b.kind == Kind::Entry && (i == 0 || blocks_[i - 1].kind != Kind::Entry))
                termColumn_ = termRun(i);
            const int h = height(b);
            // A heading stays with the first lines of what it heads.
            const int keep = (b.kind == Kind::Heading || b.kind == Kind::Subheading) && i + 1 < blocks_.size()
                ? lineHeight(kBodyPt) * 2
                : 0;
            const bool opensColumn = y_ == columns_[column_].rect.top();
            int gap = opensColumn ? 0 : (b.kind == Kind::Heading ? kHeadingGap : kBlockGap);
            while (y_ + gap + h + keep > columns_[column_].rect.bottom() && !lastColumn()) {
                ++column_;
                y_ = columns_[column_].rect.top();
                gap = 0;
            }
            y_ += gap;
            place(b, y_, h);
            y_ += h;
            if (y_ > columns_[column_].rect.bottom())
                fits_ = false;
        }
        return fits_;
    }

private:
    bool lastColumn() const { return column_ + 1 >= columns_.size(); }
    int width() const { return columns_[column_].rect.width(); }

    // The term column of the run of entries that begins at i: room for its widest term.
    int termRun(qsizetype i) const
    {
        double widest = 0;
        for (; i < blocks_.size() && blocks_[i].kind == Kind::Entry; ++i)
            widest = std::max(widest, termWidth(blocks_[i].term));
        return std::min(int(std::ceil(widest)) + kTermGap, columns_.front().rect.width() / 3);
    }

    // As the report engine measures the wrapped text it draws.
    int height(const Block& b) const
    {
        const double pt = pointSize(b.kind);
        const int textWidth = b.kind == Kind::Entry ? width() - termColumn_ : width();
        const bool bold = b.kind != Kind::Paragraph && b.kind != Kind::Entry;
        return std::max(lineHeight(pt),
            ReportPainter::WrappedHeight(
                ReportPainter::FontFor(QStringLiteral("Arial"), pt, bold, false), b.text, textWidth));
    }

    void label(const QString& text, const QRect& rect, double pt, bool bold)
    {
        CopyItem item;
        item.kind = CopyItem::Kind::Label;
        item.text = text;
        item.rect = rect;
        item.fontSize = pt;
        item.bold = bold;
        item.wrap = true;
        columns_[column_].items->push_back(item);
    }

    void place(const Block& b, int y, int h)
    {
        const int x = columns_[column_].rect.left();
        const double pt = pointSize(b.kind);
        if (b.kind == Kind::Entry) {
            label(b.term, QRect(x, y, termColumn_, lineHeight(pt)), pt, true);
            label(b.text, QRect(x + termColumn_, y, width() - termColumn_, h), pt, false);
        } else {
            label(b.text, QRect(x, y, width(), h), pt, b.kind != Kind::Paragraph);
        }
    }

    const QList<Block>& blocks_;
    std::vector<Column> columns_;
    std::size_t column_ = 0;
    int y_ = 0;
    int termColumn_ = 0;
    bool fits_ = true;
};

} // namespace

QList<Block> Blocks(const QString& sFormID, const QString& sFormYear)
{
    QFile file(QStringLiteral(":/instructions/%1.txt").arg(sFormID.toUpper()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const int year = int(LeadingNumber(sFormYear));
    const QString prior = year > 0 ? QString::number(year - 1) : QStringLiteral("the year before");
    QList<Block> out;
    for (QString line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        line.replace(QStringLiteral("{year}"), sFormYear).replace(QStringLiteral("{prior}"), prior);
        Block b;
        if (line.startsWith(QStringLiteral("== "))) {
            b.kind = Kind::Heading;
            b.text = line.mid(3).trimmed();
        } else if (line.startsWith(QStringLiteral("-- "))) {
            b.kind = Kind::Subheading;
            b.text = line.mid(3).trimmed();
        } else if (line.startsWith(u'[') && line.indexOf(u']') > 1) {
            const qsizetype end = line.indexOf(u']');
            b.kind = Kind::Entry;
            b.term = line.mid(1, end - 1).trimmed();
            b.text = line.mid(end + 1).trimmed();
        } else {
            b.text = line;
        }
        out << b;
    }
    return out;
}

bool Place(CopyReport& report, const QString& sFormID, const QString& sFormYear, int top)
{
    const QList<Block> blocks = Blocks(sFormID, sFormYear);
    if (blocks.isEmpty())
        return true;
    const int width = (report.sectionWidth() - kColumnGap) / 2;
    const int bottom = report.sectionHeight();
    std::vector<Column> columns;
    // The first page's room below the copy is used when a few lines fit there.
    if (bottom - top >= 6 * lineHeight(kBodyPt))
        for (int c = 0; c < 2; ++c)
            columns.push_back({&report.items, QRect(c * (width + kColumnGap), top, width, bottom - top)});
    // The second page says whose it is, for a reader who holds it apart from the first.
    const int headerHeight = lineHeight(kSubheadingPt) + kHeadingGap;
    for (int c = 0; c < 2; ++c)
        columns.push_back(
            {&report.nextPage, QRect(c * (width + kColumnGap), headerHeight, width, bottom - headerHeight)});
    const bool fits = Flow(blocks, std::move(columns)).run();
    if (!report.nextPage.empty()) {
        const FormEntry* form = FormCatalogue::find(QStringView(sFormID));
        CopyItem header;
        header.kind = CopyItem::Kind::Label;
        header.text = QStringLiteral("Form %1 (%2), Instructions for Recipient (continued)")
                          .arg(form ? FormCatalogue::toQString(form->caption) : sFormID, sFormYear);
        header.rect = QRect(0, 0, report.sectionWidth(), lineHeight(kSubheadingPt));
        header.fontSize = kSubheadingPt;
        header.bold = true;
        report.nextPage.insert(report.nextPage.begin(), header);
    }
    return fits;
}

} // namespace RecipientInstructions
