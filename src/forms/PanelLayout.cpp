#include "forms/PanelLayout.h"

#include <algorithm>
#include <map>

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
constexpr int kTitleHeight = 330;
// A code box in the recipient's city line (province, country).
constexpr int kCityLineBox = 400;

// Where a form puts its title, year and "Foreign Address?": in the right-hand cell of a box row
// (counted from 0), or -1 for all three across the top right above the boxes. Forms not listed
// use the strip.
struct TopRight
{
    std::string_view formId;
    int titleRow, yearRow, foreignRow;
};
constexpr TopRight kTopRight[] = {
    {"1099MISC", 0, 0, 1},
    {"1099C", 2, 1, 2},
    {"1099CAP", 1, 0, 1},
    {"1099DIV", 1, 0, 1},
    {"1099G", 0, 0, 1},
    {"1099H", 0, 0, 1},
    {"1099K", 0, 0, 1},
    {"1099INT", 0, 0, 2},
    {"1099LTC", 0, 0, 1},
    {"1099OID", 0, 0, 1},
    {"1099PATR", 0, 0, 2},
    {"1099Q", 0, 0, 1},
    {"1099R", 0, 0, 1},
    {"1099S", 1, 0, 1},
    {"5498", 0, 0, 1},
    {"5498ESA", 0, 0, 1},
    {"5498SA", 0, 0, 1},
};

// Captions over the lines of the payer block, on the forms that print them.
struct PayerCaptions
{
    std::string_view formId;
    std::string_view street, room, city, telephone;
};
constexpr PayerCaptions kPayerCaptions[] = {
    {"W2G", "Street Address", {}, "City, State, ZIP code", "Tel number"},
    // The room line holds the second address line with the telephone number and extension.
    {"1042S", "12b Address (number and street)", "12c Address (room or sutie no.)",
        "12d City or town, provice or state, country, ZIP or foreign p.c.", {}},
};

// Forms whose payer block holds Name1 and Name2 side by side on one line.
constexpr std::string_view kPayerNamesOnOneLine[] = {"1097BTC", "1042S", "1099H"};

// Forms whose boxes keep to the two columns right of the left block down to the last row, however
// far below it they reach: the 1099-H's months, January to June over July to December.
constexpr std::string_view kTwoColumnsThroughout[] = {"1099H"};

// A printed text with no box that a form has in its top strip, under "Foreign Address?".
struct TopCaption
{
    std::string_view formId;
    std::string_view text;
};
constexpr TopCaption kTopCaptions[] = {
    {"1042S", "AMENDED"},
};

// The order in which a form's boxes are placed, where it is not the Tab order of the panel table:
// the keys named here first, in this order, then the others in the table's order.
struct PlaceOrder
{
    std::string_view formId;
    std::initializer_list<std::string_view> keys;
};
const PlaceOrder kPlaceOrders[] = {
    // The months side by side: January beside July, and so on.
    {"1099H",
        {"GrossAmtHIAP", "NoMonthsElig", "AmtAdvPayJan", "AmtAdvPayJuly", "AmtAdvPayFeb", "AmtAdvPayAug",
            "AmtAdvPayMar", "AmtAdvPaySep", "AmtAdvPayApr", "AmtAdvPayOct", "AmtAdvPayMay", "AmtAdvPayNov",
            "AmtAdvPayJune", "AmtAdvPayDec"}},
    // The two TINs at the top of the box columns.
    {"1099K", {"TaxID"}},
    // The 6a Yes/No pair, which the Tab key visits last, in its place between 5c and 6b.
    {"1098C",
        {"DateOfContribution", "VYear", "Make", "Model", "VehicleOrOthID", "TransIndicator", "DateOfSale",
            "GrossProcFromSale", "TransAftImpInd", "TransBelFMVInd", "VehicleDescrip", "DoneeInd"}},
    // Boxes 1d and 1e beside 1a and 1b.
    {"1099B",
        {"SecondTINNotice", "CUSIPNum", "DateOfSaleOrExchange", "StockOrOtherSymbol", "DateOfAquisition",
            "QuantitySold"}},
    // Box 6 beside the box 5 heading, its three boxes under them.
    {"1099Q", {"GrossDistribution", "Earnings", "Basis", "TtoTTransInd", "", "DesigBenefic"}},
    // Box 11 in the line of boxes 10 to 14, the account number in the line of boxes 15 to 17.
    {"1099R",
        {"GrossDistribution", "TaxableAmount", "TaxAmtNotDetInd", "TotalDistribInd", "CapitalGain", "FedIncomeTaxWith",
            "EmpContInsPrem", "NetUnrelAppEmpSec", "DistribCode", "IRSSEPSIMPInd", "Other", "OtherPerc",
            "PercentTotalDistrib", "TotalEmpCont", "AmountAllocToIRRW5Year", "DateDesigRothContrib", "StateIncTaxWith",
            "StatePayerStateNo", "StateDistrib", "AccountNum", "LocalIncTaxWith", "NameOfLocality", "LocalDistrib"}},
};

// The indices of spec.boxes in the order they are placed. An empty key names the first heading not
// yet placed.
std::vector<std::size_t> placeOrder(const PanelSpec& spec)
{
    std::vector<std::size_t> order;
    std::vector<bool> taken(spec.boxes.size(), false);
    for (const PlaceOrder& o : kPlaceOrders) {
        if (o.formId != spec.formId)
            continue;
        for (std::string_view key : o.keys)
            for (std::size_t i = 0; i < spec.boxes.size(); ++i) {
                const PanelBox& b = spec.boxes[i];
                const bool match = key.empty() ? b.kind == BoxKind::Heading : b.key == key;
                if (!taken[i] && match) {
                    order.push_back(i);
                    taken[i] = true;
                    // A one-of group keeps its boxes together: the rest of it follows the first.
                    if (b.kind != BoxKind::GroupMember)
                        break;
                }
            }
    }
    for (std::size_t i = 0; i < spec.boxes.size(); ++i)
        if (!taken[i])
            order.push_back(i);
    return order;
}

template<typename Row>
const Row* rowOf(const auto& table, std::string_view formId)
{
    for (const Row& r : table)
        if (r.formId == formId)
            return &r;
    return nullptr;
}

// Places cells left to right in equal columns, row under row: two columns right of the left block
// while beside it, three across the whole width below it, or a line of n equal cells.
class Flow
{
public:
    // reservedRight: the rows whose right-hand cell holds title, year or "Foreign Address?", with the
    // height each needs. twoColumns: the rows below the left block keep its two columns.
    Flow(int top, int leftBottom, std::map<int, int> reservedRight, bool twoColumns = false)
        : rowY_(top)
        , leftBottom_(leftBottom)
        , reserved_(std::move(reservedRight))
        , twoColumns_(twoColumns)
    {
        setArea();
    }

    // Where the next cell of span columns goes: the row and column are chosen here, its height is
    // given to commit once the box knows it.
    QRect place(int span, bool newRow, bool rightCol)
    {
        if (line_ == 0) {
            span = std::min(span, cols_);
            if (newRow && col_ > 0)
                nextRow();
            for (;;) {
                if (rightCol && col_ < cols_ - 1 && span == 1)
                    col_ = cols_ - 1;
                if (col_ + span > cols_ || blocked(col_, span)) {
                    nextRow();
                    continue;
                }
                break;
            }
        }
        span_ = std::min(span, cols_);
        const int x = x0_ + col_ * (colWidth_ + kGap);
        return QRect(x, rowY_, span_ * colWidth_ + (span_ - 1) * kGap, 0);
    }

    void commit(int height)
    {
        rowH_ = std::max(rowH_, height);
        col_ += span_;
        if (line_ > 0) {
            line_ = std::max(0, line_ - span_);
            if (line_ == 0)
                nextRow();
        }
    }

    // The next n cells form one line of equal cells; across the whole width below everything so
    // far when full.
    void startLine(int n, bool full)
    {
        if (col_ > 0)
            nextRow();
        if (full)
            rowY_ = std::max(rowY_, leftBottom_);
        line_ = std::max(1, n);
        const bool beside = rowY_ < leftBottom_ && !full;
        x0_ = beside ? kRightLeft : kLeft;
        cols_ = line_;
        colWidth_ = (kRight - x0_ - (cols_ - 1) * kGap) / cols_;
    }

    int bottom() const { return rowY_ + rowH_; }
    int column() const { return col_; }
    int columns() const { return cols_; }

    // The right-hand cell of a reserved row, once every row is placed.
    QRect reservedCell(int row) const
    {
        const int x = kRightLeft + (kRight - kRightLeft - kGap) / 2 + kGap;
        const auto& r = row < int(rows_.size()) ? rows_[std::size_t(row)] : std::pair {rowY_, rowH_};
        return QRect(x, r.first, kRight - x, std::max(r.second, reserved_.count(row) ? reserved_.at(row) : 0));
    }
    void finish()
    {
        if (col_ > 0 || rowH_ > 0 || reserved_.count(row_))
            nextRow();
        // Reserved rows beyond the last box still take their place.
        while (!reserved_.empty() && reserved_.rbegin()->first >= row_)
            nextRow();
    }

private:
    bool blocked(int col, int span) const
    {
        // The reserved cell is the right one of the two columns beside the left block.
        return reserved_.count(row_) && cols_ == 2 && x0_ == kRightLeft && col + span > 1;
    }

    void nextRow()
    {
        if (reserved_.count(row_))
            rowH_ = std::max(rowH_, reserved_.at(row_));
        rows_.push_back({rowY_, rowH_});
        ++row_;
        rowY_ += rowH_ + 30;
        rowH_ = 0;
        col_ = 0;
        if (line_ == 0)
            setArea();
    }

    void setArea()
    {
        // Below the recipient block the boxes take the whole width.
        if (rowY_ >= leftBottom_ && !twoColumns_) {
            cols_ = 3;
            x0_ = kLeft;
        } else {
            cols_ = 2;
            x0_ = kRightLeft;
        }
        colWidth_ = (kRight - x0_ - (cols_ - 1) * kGap) / cols_;
    }

    int rowY_;
    int leftBottom_;
    std::map<int, int> reserved_;
    bool twoColumns_;
    std::vector<std::pair<int, int>> rows_;
    int row_ = 0;
    int rowH_ = 0;
    int col_ = 0;
    int cols_ = 2;
    int x0_ = kRightLeft;
    int colWidth_ = 0;
    int line_ = 0; // cells left in the current line of equal cells
    int span_ = 1;
};

// The boxes a line started at index i holds: it and the ones after it up to the next row start.
int lineLength(const PanelSpec& spec, const std::vector<std::size_t>& order, std::size_t at)
{
    int n = 0;
    for (std::size_t k = at; k < order.size(); ++k) {
        const PanelBox& b = spec.boxes[order[k]];
        if (k > at && (b.has(kNewRow) || b.has(kLine) || b.has(kBottomLine)))
            break;
        if ((b.kind == BoxKind::Recipient && !b.has(kInFlow)) || b.has(kHidden) || b.has(kRetired)
            || (b.flags & kLeftBlockFlags) != 0)
            continue;
        n += (b.has(kWide) || b.kind == BoxKind::YesNo) ? 2 : 1;
    }
    return n;
}

// One box's cell and what stands in it, the cell's top left and width given.
PanelLayout::Placed placeBox(const PanelBox& b, std::string_view caption, const auto& take, int w)
{
    PanelLayout::Placed p;
    switch (b.kind) {
    case BoxKind::Indicator:
    case BoxKind::GroupMember: {
        const int capW = w - 2 * kPad - PanelLayout::kCheckSize - 60;
        // A narrow caption breaks its words early: one line more than the estimate.
        const int lines = PanelLayout::captionLines(caption, capW) + (capW < 1600 ? 1 : 0);
        const int capH = std::max(1, lines) * PanelLayout::kLineHeight;
        p.cell = take(std::max(PanelLayout::kCheckSize, capH) + 60);
        if (b.has(kCheckRight)) {
            p.caption = QRect(p.cell.x() + kPad, p.cell.y() + 30, capW, capH);
            p.input = QRect(p.cell.right() - kPad - PanelLayout::kCheckSize, p.cell.y() + 30, PanelLayout::kCheckSize,
                PanelLayout::kCheckSize);
        } else {
            p.input = QRect(p.cell.x() + kPad, p.cell.y() + 30, PanelLayout::kCheckSize, PanelLayout::kCheckSize);
            p.caption = QRect(p.input.right() + 61, p.cell.y() + 30, capW, capH);
        }
        break;
    }
    case BoxKind::Heading: {
        const int lines = PanelLayout::captionLines(caption, w - 2 * kPad) + (w < 1800 ? 1 : 0);
        const int capH = std::max(1, lines) * PanelLayout::kLineHeight;
        p.cell = take(capH + 60);
        p.caption = QRect(p.cell.x() + kPad, p.cell.y() + 30, w - 2 * kPad, capH);
        break;
    }
    case BoxKind::YesNo: {
        // The pair stands at the right end of its caption.
        constexpr int kPair = 1600;
        const int capW = w - 2 * kPad - kPair - 60;
        const int capH = std::max(1, PanelLayout::captionLines(caption, capW)) * PanelLayout::kLineHeight;
        p.cell = take(std::max(capH, PanelLayout::kCheckSize) + 60);
        p.caption = QRect(p.cell.x() + kPad, p.cell.y() + 30, capW, capH);
        p.input = QRect(p.cell.right() - kPad - kPair, p.cell.y() + 30, kPair, PanelLayout::kCheckSize);
        break;
    }
    default: { // text boxes, the mirror and a recipient box among the form boxes
        const int capH = PanelLayout::captionLines(caption, w - 2 * kPad) * PanelLayout::kLineHeight;
        const int boxH = b.has(kMultiLine) ? 3 * PanelLayout::kBoxHeight : PanelLayout::kBoxHeight;
        p.cell = take(30 + capH + 10 + boxH + 45);
        p.caption = QRect(p.cell.x() + kPad, p.cell.y() + 30, w - 2 * kPad, capH);
        int bx = p.cell.x() + kPad;
        int bw = w - 2 * kPad;
        if (b.kind == BoxKind::Amount) {
            p.dollar = QRect(bx, p.caption.bottom() + 11, PanelLayout::kDollarWidth, PanelLayout::kBoxHeight);
            bx += PanelLayout::kDollarWidth;
            bw -= PanelLayout::kDollarWidth;
        }
        p.input = QRect(bx, p.caption.bottom() + 11, bw, boxH);
        break;
    }
    }
    return p;
}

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
    const PayerCaptions* payerCaps = rowOf<PayerCaptions>(kPayerCaptions, spec.formId);
    bool tinInFlow = false;
    bool accountInFlow = false;
    for (const PanelBox& b : spec.boxes) {
        if (b.kind == BoxKind::Recipient && b.key == "TaxID" && b.has(kInFlow))
            tinInFlow = true;
        if (b.kind == BoxKind::Recipient && b.key == "AccountNum" && b.has(kInFlow))
            accountInFlow = true;
    }

    // Payer block.
    int y = 60;
    const int payerCapH = captionLines(spec.payerCaption, kLeftWidth - 2 * kPad) * kLineHeight;
    l.payerCaption = QRect(kLeft + kPad, y + 20, kLeftWidth - 2 * kPad, payerCapH);
    y += 20 + payerCapH + 20;
    const int line = 210;
    const int x = kLeft + kPad;
    const auto payerCaption = [&](std::string_view text) {
        if (!payerCaps)
            return;
        l.extraCaptions.push_back({QRect(x, y, kLeftWidth - 2 * kPad, kLineHeight), text});
        y += kLineHeight;
    };
    if (std::find(std::begin(kPayerNamesOnOneLine), std::end(kPayerNamesOnOneLine), spec.formId)
        != std::end(kPayerNamesOnOneLine)) {
        const int nameWidth = (kLeftWidth - 2 * kPad - 60) / 2;
        l.payer[0] = QRect(x, y, nameWidth, line); // Name1
        l.payer[1] = QRect(x + nameWidth + 60, y, nameWidth, line); // Name2
        y += line;
    } else {
        l.payer[0] = QRect(x, y, kLeftWidth - 2 * kPad, line); // Name1
        l.payer[1] = QRect(x, y + line, kLeftWidth - 2 * kPad, line); // Name2
        y += 2 * line;
    }
    if (payerCaps)
        payerCaption(payerCaps->street);
    const bool roomLine = payerCaps && !payerCaps->room.empty();
    const bool address2Beside = widePayer && !roomLine;
    l.payer[8] = QRect(x, y, address2Beside ? 2400 : kLeftWidth - 2 * kPad, line); // Address1
    if (address2Beside)
        l.payer[12] = QRect(x + 2460, y, 2250, line); // Address2
    y += line;
    if (roomLine) {
        payerCaption(payerCaps->room);
        l.payer[12] = QRect(x, y, 2400, line); // Address2
        l.payer[5] = QRect(x + 2460, y, 1300, line); // TelephoneNumber
        l.payer[6] = QRect(x + 3810, y, kLeftWidth - 2 * kPad - 3810, line); // TelephoneExtension
        y += line;
    }
    if (payerCaps)
        payerCaption(payerCaps->city);
    l.payer[2] = QRect(x, y, 1900, line); // City
    l.payer[3] = QRect(x + 1950, y, 400, line); // State
    if (widePayer) {
        l.payer[9] = QRect(x + 2400, y, 450, line); // ProvCode
        l.payer[10] = QRect(x + 2900, y, 450, line); // CountryCode
    }
    l.payer[4] = QRect(x + (widePayer ? 3400 : 2400), y, 1300, line); // ZipCode
    y += line;
    const bool telBesideTin = payerCaps && tinInFlow;
    if (!telBesideTin && !roomLine) {
        l.payer[5] = QRect(x, y, 1800, line); // TelephoneNumber
        l.payer[6] = QRect(x + 1850, y, 900, line); // TelephoneExtension
        y += line;
    }
    y += 40;
    l.borders.push_back(QRect(kLeft, 60, kLeftWidth, y - 60));

    // The two TINs side by side; on a form that puts the recipient's TIN among its boxes, the
    // payer's telephone number stands beside the payer's TIN, or both TINs stand among the boxes.
    const int half = (kLeftWidth - kGap) / 2;
    const bool tinsInFlow = tinInFlow && !payerCaps;
    if (!tinsInFlow) {
        const std::string_view rightCaption = telBesideTin ? payerCaps->telephone : spec.recipTinCaption;
        const int tinCapLines = std::max(
            captionLines(spec.payerTinCaption, half - 2 * kPad), captionLines(rightCaption, half - 2 * kPad));
        const int tinCapH = tinCapLines * kLineHeight;
        const int tinTop = y;
        const int rightX = kLeft + half + kGap + kPad;
        l.payerTinCaption = QRect(x, y + 20, half - 2 * kPad, tinCapH);
        if (telBesideTin)
            l.extraCaptions.push_back({QRect(rightX, y + 20, half - 2 * kPad, tinCapH), rightCaption});
        else
            l.recipTinCaption = QRect(rightX, y + 20, half - 2 * kPad, tinCapH);
        y += 20 + tinCapH + 10;
        l.payer[7] = QRect(x, y, widePayer ? 1500 : half - 2 * kPad, kBoxHeight); // TaxID
        if (widePayer)
            l.payer[11] = QRect(x + 1550, y, half - 2 * kPad - 1550, kBoxHeight); // EINType
        if (telBesideTin) {
            l.payer[5] = QRect(rightX, y, 1300, kBoxHeight); // TelephoneNumber
            l.payer[6] = QRect(rightX + 1350, y, half - 2 * kPad - 1350, kBoxHeight); // TelephoneExtension
        } else {
            l.recipient[0] = QRect(rightX, y, half - 2 * kPad, kBoxHeight);
        }
        y += kBoxHeight + 60;
        l.borders.push_back(QRect(kLeft, tinTop, half, y - tinTop));
        l.borders.push_back(QRect(kLeft + half + kGap, tinTop, half, y - tinTop));
    }
    l.boxes.resize(spec.boxes.size());

    // Entries the form prints under the payer block: stacked, in up to two columns side by side.
    {
        const int top = y;
        int column = 0;
        int bottom = y;
        const auto underPayer = [&](std::size_t i) {
            const PanelBox& b = spec.boxes[i];
            return b.has(kUnderPayer) && !b.has(kHidden) && !b.has(kRetired);
        };
        for (std::size_t i = 0; i < spec.boxes.size(); ++i) {
            const PanelBox& b = spec.boxes[i];
            if (!underPayer(i))
                continue;
            if (b.has(kLine)) {
                // A line of equal cells across the column: this entry and the ones after it up to
                // the next row or line start.
                std::vector<std::size_t> cells;
                for (std::size_t k = i; k < spec.boxes.size(); ++k) {
                    if (!underPayer(k))
                        continue;
                    if (k > i && (spec.boxes[k].has(kNewRow) || spec.boxes[k].has(kLine)))
                        break;
                    cells.push_back(k);
                }
                const int n = int(cells.size());
                const int w = (kLeftWidth - (n - 1) * kGap) / n;
                const int at = y;
                for (int c = 0; c < n; ++c) {
                    const int left = kLeft + c * (w + kGap);
                    const PanelBox& cb = spec.boxes[cells[std::size_t(c)]];
                    Placed& p = l.boxes[cells[std::size_t(c)]];
                    p = placeBox(
                        cb, cb.caption, [&](int h) { return QRect(left, at, w, h); }, w);
                    y = std::max(y, p.cell.bottom() + 31);
                }
                bottom = std::max(bottom, y);
                i = cells.back();
                continue;
            }
            if (b.has(kNewRow) && bottom > top && column == 0) {
                column = 1;
                y = top;
            }
            const int left = kLeft + column * (half + kGap);
            const int at = y;
            l.boxes[i] = placeBox(
                b, b.caption, [&](int h) { return QRect(left, at, half, h); }, half);
            y = l.boxes[i].cell.bottom() + 31;
            bottom = std::max(bottom, y);
        }
        y = bottom;
    }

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
    const PanelBox* name2 = spec.box(BoxKind::Recipient, "Name2");
    if (name2 && name2->has(kBeside) && !spec.has(kNoName2NoAccount)) {
        const int nameWidth = (fullBox - 60) / 2;
        l.recipient[1] = QRect(x, y, nameWidth, kBoxHeight);
        l.recipient[2] = QRect(x + nameWidth + 60, y, fullBox - nameWidth - 60, kBoxHeight);
        y += kBoxHeight + 45;
    } else {
        l.recipient[1] = QRect(x, y, fullBox, kBoxHeight);
        y += kBoxHeight + 45;
        if (!spec.has(kNoName2NoAccount)) {
            l.recipient[2] = QRect(x, y, fullBox, kBoxHeight);
            y += kBoxHeight + 45;
        }
    }
    l.streetCaption = captionAt(spec.streetCaption);
    l.recipient[3] = QRect(x, y, fullBox, kBoxHeight);
    y += kBoxHeight + 45;
    l.cityCaption = captionAt(spec.cityCaption);
    l.recipient[4] = QRect(x, y, spec.designCityWidth, kCityHeight);
    l.recipient[5] = QRect(x + kDomesticCityWidth + 75, y, 450, kCityHeight);
    // Form boxes the line holds between State and ZIP code; ZIP takes what is left of the line.
    int zipLeft = x + kDomesticCityWidth + 600;
    l.foreignCityWidth = spec.foreignCityWidth;
    for (std::size_t i = 0; i < spec.boxes.size(); ++i) {
        const PanelBox& b = spec.boxes[i];
        if (!b.has(kCityLine) || b.has(kHidden) || b.has(kRetired))
            continue;
        // A foreign address hides State and ZIP code and widens City, but no further than the
        // first box that stays on the line.
        l.foreignCityWidth = std::min(l.foreignCityWidth, zipLeft - 75 - x);
        l.boxes[i].input = QRect(zipLeft, y, kCityLineBox, kCityHeight);
        zipLeft += kCityLineBox + 75;
    }
    l.recipient[6] = QRect(zipLeft, y, std::min(1400, x + fullBox - zipLeft), kCityHeight);
    y += kBoxHeight + 45;
    // Entries of the form stacked down the whole left column from y, those marked with flag.
    const auto stackLeft = [&](BoxFlag flag) {
        for (std::size_t i = 0; i < spec.boxes.size(); ++i) {
            const PanelBox& b = spec.boxes[i];
            if (!b.has(flag) || b.has(kHidden) || b.has(kRetired))
                continue;
            const int at = y;
            l.boxes[i] = placeBox(
                b, b.caption, [&](int h) { return QRect(kLeft, at, kLeftWidth, h); }, kLeftWidth);
            y = l.boxes[i].cell.bottom() + 31;
        }
    };
    // Entries the form prints between the city line and the account number.
    stackLeft(kBeforeAccount);
    if (!spec.has(kNoName2NoAccount) && !spec.has(kAccountHidden) && !accountInFlow) {
        l.accountCaption = captionAt(spec.accountCaption);
        l.recipient[7] = QRect(x, y, 2400, kBoxHeight);
        // A check box the form prints right of the account number.
        for (std::size_t i = 0; i < spec.boxes.size(); ++i) {
            const PanelBox& b = spec.boxes[i];
            if (!b.has(kBesideAccount))
                continue;
            Placed& p = l.boxes[i];
            const int left = x + 2400 + 120;
            p.input = QRect(left, y + (kBoxHeight - kCheckSize) / 2, kCheckSize, kCheckSize);
            p.caption = QRect(p.input.right() + 61, y + (kBoxHeight - kLineHeight) / 2,
                x + fullBox - p.input.right() - 61, kLineHeight);
        }
        y += kBoxHeight + 45;
    }
    y += 30;
    l.borders.push_back(QRect(kLeft, recipTop, kLeftWidth, y - recipTop));

    // Boxes the form prints in the left column, under the recipient block.
    stackLeft(kLeftCol);
    const int leftBottom = y;

    // Title, year and "Foreign Address?": across the top right, or in cells of the box rows.
    const TopRight* topRight = rowOf<TopRight>(kTopRight, spec.formId);
    std::map<int, int> reserved;
    int flowTop = 450;
    if (topRight) {
        reserved[topRight->yearRow] = kTitleHeight + 40;
        reserved[topRight->titleRow] = kTitleHeight + 40;
        // "Foreign Address?" under the title when they share a cell.
        reserved[topRight->foreignRow] = topRight->foreignRow == topRight->titleRow
            ? kTitleHeight + kCheckSize + 100
            : std::max(reserved[topRight->foreignRow], kCheckSize + 60);
        flowTop = 60;
    } else {
        l.foreign = QRect(kRightLeft + kPad, 90, 1900, kCheckSize);
        l.title = QRect(kRightLeft + 2100, 40, 2600, kTitleHeight);
        l.year = QRect(kRight - 1000, 40, 1000 - kPad, kTitleHeight);
        if (const TopCaption* top = rowOf<TopCaption>(kTopCaptions, spec.formId)) {
            l.extraCaptions.push_back(
                {QRect(kRightLeft + kPad, l.foreign.bottom() + 40, 1900, kLineHeight), top->text});
            flowTop = l.foreign.bottom() + 40 + kLineHeight + 60;
        }
    }

    // The form's boxes.
    Flow flow(flowTop, leftBottom, reserved,
        std::find(std::begin(kTwoColumnsThroughout), std::end(kTwoColumnsThroughout), spec.formId)
            != std::end(kTwoColumnsThroughout));
    const std::vector<std::size_t> order = placeOrder(spec);
    for (std::size_t at = 0; at < order.size(); ++at) {
        const std::size_t i = order[at];
        const PanelBox& b = spec.boxes[i];
        const bool inFlowRecipient = b.kind == BoxKind::Recipient && b.has(kInFlow);
        if ((b.kind == BoxKind::Recipient && !inFlowRecipient) || b.has(kHidden) || b.has(kRetired)
            || (b.flags & kLeftBlockFlags) != 0)
            continue;
        if (b.has(kLine) || b.has(kBottomLine))
            flow.startLine(lineLength(spec, order, at), b.has(kBottomLine));
        const bool wide = b.has(kWide) || b.kind == BoxKind::YesNo;
        const int span = wide ? 2 : 1;
        const bool newRow = b.has(kNewRow);
        const bool rightCol = b.has(kRightCol);
        if (inFlowRecipient && b.key == "TaxID" && tinsInFlow) {
            // The payer's TIN stands above the recipient's, in a cell of its own.
            const PanelBox payerTin {BoxKind::Text, "TaxID", spec.payerTinCaption};
            const QRect at = flow.place(1, false, false);
            const Placed t = placeBox(
                payerTin, spec.payerTinCaption, [&](int h) { return QRect(at.x(), at.y(), at.width(), h); },
                at.width());
            flow.commit(t.cell.height());
            l.payerTinCaption = t.caption;
            l.payer[7] = t.input;
            l.borders.push_back(t.cell);
        }
        const QRect slot = flow.place(span, newRow, rightCol);
        const bool account = inFlowRecipient && b.key == "AccountNum";
        const std::string_view caption
            = inFlowRecipient ? (account ? spec.accountCaption : spec.recipTinCaption) : b.caption;
        Placed p = placeBox(
            b, caption, [&](int h) { return QRect(slot.x(), slot.y(), slot.width(), h); }, slot.width());
        flow.commit(p.cell.height());
        if (inFlowRecipient) {
            (account ? l.accountCaption : l.recipTinCaption) = p.caption;
            l.recipient[account ? 7 : 0] = p.input;
        }
        l.boxes[i] = p;
    }
    flow.finish();
    if (topRight) {
        const QRect titleCell = flow.reservedCell(topRight->titleRow);
        const QRect yearCell = flow.reservedCell(topRight->yearRow);
        const QRect foreignCell = flow.reservedCell(topRight->foreignRow);
        const bool titleWithForeign = topRight->titleRow == topRight->foreignRow;
        const bool titleWithYear = topRight->titleRow == topRight->yearRow;
        l.title = QRect(titleCell.x() + kPad, titleCell.y() + 20,
            titleWithYear ? titleCell.width() - 850 : titleCell.width() - 2 * kPad, kTitleHeight);
        l.year = QRect(yearCell.right() - 800, yearCell.y() + 20, 800 - kPad, kTitleHeight);
        const int foreignTop = titleWithForeign ? foreignCell.y() + 40 + kTitleHeight
                                                : foreignCell.y() + (foreignCell.height() - kCheckSize) / 2;
        const int foreignLeft = foreignCell.x() + kPad;
        l.foreign = QRect(foreignLeft, foreignTop, std::min(1900, foreignCell.right() - foreignLeft), kCheckSize);
    }
    // The cells of one row share its height, as the ruled lines of the paper form do, and their
    // entry boxes stand on one level at the foot of the cells.
    for (std::size_t i = 0; i < l.boxes.size(); ++i) {
        Placed& p = l.boxes[i];
        const int before = p.cell.height();
        for (const Placed& q : l.boxes)
            if (!p.cell.isNull() && !q.cell.isNull() && q.cell.y() == p.cell.y() && q.cell.height() > p.cell.height())
                p.cell.setHeight(q.cell.height());
        const PanelBox& b = spec.boxes[i];
        const bool entryBox = b.isTextBox() || b.kind == BoxKind::Mirror || b.kind == BoxKind::Recipient;
        if (entryBox && !b.has(kMultiLine) && !p.cell.isNull() && !p.input.isNull()) {
            const int down = p.cell.height() - before;
            p.input.translate(0, down);
            if (!p.dollar.isNull())
                p.dollar.translate(0, down);
            if (b.kind == BoxKind::Recipient)
                l.recipient[b.key == "AccountNum" ? 7 : 0] = p.input;
        }
    }
    l.height = std::max({leftBottom, flow.bottom(), l.foreign.bottom() + 60}) + 90;
    return l;
}
