#include "forms/PanelLayout.h"

#include <algorithm>

namespace {

using namespace PanelTable;

constexpr int kLeft = 90;
constexpr int kLeftWidth = 4800;
constexpr int kRightLeft = 5040;
constexpr int kRight = PanelLayout::kWidth - 90;
constexpr int kGap = 90;
constexpr int kPad = 30;
// The panel's small caption font averages this many twips a character (7.5 pt sans).
constexpr int kCharWidth = 82;

// Places cells left to right in equal columns, row under row.
class Flow
{
public:
    Flow(int top, int leftBottom) : rowY_(top), leftBottom_(leftBottom) { }

    QRect take(int span, int height, bool newRow)
    {
        span = std::min(span, cols_);
        if (newRow && col_ > 0)
            nextRow();
        if (col_ + span > cols_)
            nextRow();
        const int x = x0_ + col_ * (colWidth_ + kGap);
        const int w = span * colWidth_ + (span - 1) * kGap;
        rowH_ = std::max(rowH_, height);
        col_ += span;
        return QRect(x, rowY_, w, height);
    }
    int width(int span) const { return std::min(span, cols_) * colWidth_ + (std::min(span, cols_) - 1) * kGap; }
    int bottom() const { return rowY_ + rowH_; }

private:
    void nextRow()
    {
        rowY_ += rowH_ + 30;
        rowH_ = 0;
        col_ = 0;
        // Below the recipient block the boxes take the whole width.
        if (cols_ == 2 && rowY_ >= leftBottom_) {
            cols_ = 3;
            x0_ = kLeft;
            colWidth_ = (kRight - kLeft - 2 * kGap) / 3;
        }
    }

    int rowY_;
    int leftBottom_;
    int rowH_ = 0;
    int col_ = 0;
    int cols_ = 2;
    int x0_ = kRightLeft;
    int colWidth_ = (kRight - kRightLeft - kGap) / 2;
};

} // namespace

int PanelLayout::captionLines(std::string_view caption, int width)
{
    return captionLines(caption, width, kCharWidth);
}

int PanelLayout::captionLines(std::string_view caption, int width, int charWidth)
{
    if (caption.empty())
        return 0;
    const int perLine = std::max(1, width / charWidth);
    int lines = 1;
    int used = 0;
    std::size_t i = 0;
    while (i < caption.size()) {
        std::size_t end = caption.find(' ', i);
        if (end == std::string_view::npos)
            end = caption.size();
        // UTF-8 continuation bytes take no room of their own.
        int len = 0;
        for (std::size_t k = i; k < end; ++k)
            len += (static_cast<unsigned char>(caption[k]) & 0xC0) == 0x80 ? 0 : 1;
        if (used > 0 && used + 1 + len > perLine) {
            ++lines;
            used = 0;
        }
        used += (used > 0 ? 1 : 0) + len;
        while (used > perLine) {
            ++lines;
            used -= perLine;
        }
        i = end + 1;
    }
    return lines;
}

PanelLayout PanelLayout::of(const PanelSpec& spec)
{
    PanelLayout l;
    const bool widePayer = spec.has(kWidePayer);

    // Payer block.
    int y = 60;
    const int payerCapH = captionLines(spec.payerCaption, kLeftWidth - 2 * kPad) * kLineHeight;
    l.payerCaption = QRect(kLeft + kPad, y + 20, kLeftWidth - 2 * kPad, payerCapH);
    y += 20 + payerCapH + 20;
    const int line = 210;
    const int x = kLeft + kPad;
    l.payer[0] = QRect(x, y, kLeftWidth - 2 * kPad, line); // Name1
    l.payer[1] = QRect(x, y + line, kLeftWidth - 2 * kPad, line); // Name2
    l.payer[8] = QRect(x, y + 2 * line, widePayer ? 2400 : kLeftWidth - 2 * kPad, line); // Address1
    if (widePayer)
        l.payer[12] = QRect(x + 2460, y + 2 * line, 2250, line); // Address2
    l.payer[2] = QRect(x, y + 3 * line, 1900, line); // City
    l.payer[3] = QRect(x + 1950, y + 3 * line, 400, line); // State
    if (widePayer) {
        l.payer[9] = QRect(x + 2400, y + 3 * line, 450, line); // ProvCode
        l.payer[10] = QRect(x + 2900, y + 3 * line, 450, line); // CountryCode
    }
    l.payer[4] = QRect(x + (widePayer ? 3400 : 2400), y + 3 * line, 1300, line); // ZipCode
    l.payer[5] = QRect(x, y + 4 * line, 1800, line); // TelephoneNumber
    l.payer[6] = QRect(x + 1850, y + 4 * line, 900, line); // TelephoneExtension
    y += 5 * line + 40;
    l.borders.push_back(QRect(kLeft, 60, kLeftWidth, y - 60));

    // The two TINs side by side.
    const int half = (kLeftWidth - kGap) / 2;
    const int tinCapLines = std::max(captionLines(spec.payerTinCaption, half - 2 * kPad),
        captionLines(spec.recipTinCaption, half - 2 * kPad));
    const int tinCapH = tinCapLines * kLineHeight;
    const int tinTop = y;
    l.payerTinCaption = QRect(x, y + 20, half - 2 * kPad, tinCapH);
    l.recipTinCaption = QRect(kLeft + half + kGap + kPad, y + 20, half - 2 * kPad, tinCapH);
    y += 20 + tinCapH + 10;
    l.payer[7] = QRect(x, y, widePayer ? 1500 : half - 2 * kPad, kBoxHeight); // TaxID
    if (widePayer)
        l.payer[11] = QRect(x + 1550, y, half - 2 * kPad - 1550, kBoxHeight); // EINType
    l.recipient[0] = QRect(kLeft + half + kGap + kPad, y, half - 2 * kPad, kBoxHeight);
    y += kBoxHeight + 60;
    l.borders.push_back(QRect(kLeft, tinTop, half, y - tinTop));
    l.borders.push_back(QRect(kLeft + half + kGap, tinTop, half, y - tinTop));

    // Recipient block.
    const int recipTop = y;
    const auto captionAt = [&](std::string_view text) {
        const int h = std::max(1, captionLines(text, kLeftWidth - 2 * kPad)) * kLineHeight;
        const QRect r(x, y + 20, kLeftWidth - 2 * kPad, h);
        y += 20 + h + 10;
        return r;
    };
    const int fullBox = kLeftWidth - 2 * kPad;
    l.recipNameCaption = captionAt(spec.recipNameCaption);
    l.recipient[1] = QRect(x, y, fullBox, kBoxHeight);
    y += kBoxHeight + 45;
    if (!spec.has(kNoName2NoAccount)) {
        l.recipient[2] = QRect(x, y, fullBox, kBoxHeight);
        y += kBoxHeight + 45;
    }
    l.streetCaption = captionAt(spec.streetCaption);
    l.recipient[3] = QRect(x, y, fullBox, kBoxHeight);
    y += kBoxHeight + 45;
    l.cityCaption = captionAt(spec.cityCaption);
    l.recipient[4] = QRect(x, y, spec.designCityWidth, kCityHeight);
    l.recipient[5] = QRect(x + kDomesticCityWidth + 75, y, 450, kCityHeight);
    l.recipient[6] = QRect(x + kDomesticCityWidth + 600, y, 1400, kCityHeight);
    y += kBoxHeight + 45;
    if (!spec.has(kNoName2NoAccount) && !spec.has(kAccountHidden)) {
        l.accountCaption = captionAt(spec.accountCaption);
        l.recipient[7] = QRect(x, y, 2400, kBoxHeight);
        y += kBoxHeight + 45;
    }
    y += 30;
    l.borders.push_back(QRect(kLeft, recipTop, kLeftWidth, y - recipTop));
    const int leftBottom = y;

    // Title, year and "Foreign Address?" across the top right.
    l.foreign = QRect(kRightLeft + kPad, 90, 1900, kCheckSize);
    l.title = QRect(kRightLeft + 2100, 40, 2600, 330);
    l.year = QRect(kRight - 1000, 40, 1000 - kPad, 330);

    // The form's boxes.
    Flow flow(450, leftBottom);
    l.boxes.resize(spec.boxes.size());
    for (std::size_t i = 0; i < spec.boxes.size(); ++i) {
        const PanelBox& b = spec.boxes[i];
        Placed& p = l.boxes[i];
        if (b.kind == BoxKind::Recipient || b.has(kHidden) || b.has(kRetired))
            continue;
        const bool wide = b.has(kWide) || b.kind == BoxKind::YesNo;
        const int span = wide ? 2 : 1;
        const int w = flow.width(span);
        const bool newRow = b.has(kNewRow);
        switch (b.kind) {
        case BoxKind::Indicator:
        case BoxKind::GroupMember: {
            const int capW = w - 2 * kPad - kCheckSize - 60;
            const int capH = std::max(1, captionLines(b.caption, capW)) * kLineHeight;
            const int h = std::max(kCheckSize, capH) + 60;
            p.cell = flow.take(span, h, newRow);
            p.input = QRect(p.cell.x() + kPad, p.cell.y() + 30, kCheckSize, kCheckSize);
            p.caption = QRect(p.input.right() + 61, p.cell.y() + 30, capW, capH);
            break;
        }
        case BoxKind::Heading: {
            const int capH = std::max(1, captionLines(b.caption, w - 2 * kPad)) * kLineHeight;
            p.cell = flow.take(span, capH + 60, newRow);
            p.caption = QRect(p.cell.x() + kPad, p.cell.y() + 30, w - 2 * kPad, capH);
            break;
        }
        case BoxKind::YesNo: {
            const int capH = std::max(1, captionLines(b.caption, w - 2 * kPad)) * kLineHeight;
            p.cell = flow.take(span, 30 + capH + 20 + kCheckSize + 40, newRow);
            p.caption = QRect(p.cell.x() + kPad, p.cell.y() + 30, w - 2 * kPad, capH);
            p.input = QRect(p.cell.x() + kPad, p.caption.bottom() + 21, 1600, kCheckSize);
            break;
        }
        default: { // text boxes and the mirror
            const int capH = captionLines(b.caption, w - 2 * kPad) * kLineHeight;
            const int boxH = b.has(kMultiLine) ? 3 * kBoxHeight : kBoxHeight;
            p.cell = flow.take(span, 30 + capH + 10 + boxH + 45, newRow);
            p.caption = QRect(p.cell.x() + kPad, p.cell.y() + 30, w - 2 * kPad, capH);
            int bx = p.cell.x() + kPad;
            int bw = w - 2 * kPad;
            if (b.kind == BoxKind::Amount) {
                p.dollar = QRect(bx, p.caption.bottom() + 11, kDollarWidth, kBoxHeight);
                bx += kDollarWidth;
                bw -= kDollarWidth;
            }
            p.input = QRect(bx, p.caption.bottom() + 11, bw, boxH);
            break;
        }
        }
    }
    // The cells of one row share its height, as the ruled lines of the paper form do.
    for (Placed& p : l.boxes)
        for (const Placed& q : l.boxes)
            if (!p.cell.isNull() && !q.cell.isNull() && q.cell.y() == p.cell.y() && q.cell.height() > p.cell.height())
                p.cell.setHeight(q.cell.height());
    l.height = std::max(leftBottom, flow.bottom()) + 90;
    return l;
}
