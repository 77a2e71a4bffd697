#include "reports/CopyLayout.h"

#include "forms/FormCatalogue.h"
#include "forms/PanelTable.h"
#include "forms/PrintedCaptions.h"
#include "reports/CopyLegends.h"
#include "reports/FormPrintInfo.h"
#include "reports/PayeeCopies.h"
#include "reports/PrintCopies.h"
#include "reports/RecipientInstructions.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>

const CopyItem* CopyReport::item(const QString& itemName) const
{
    for (const CopyItem& i : items)
        if (i.name == itemName)
            return &i;
    return nullptr;
}

namespace CopyLayout {
namespace {

using namespace PanelTable;
using Kind = CopyItem::Kind;

constexpr int kLeftWidth = 6300; // payer and recipient blocks
constexpr int kRightX = 6480; // header and the first box columns
constexpr int kGap = 90;
constexpr int kPad = 45;
constexpr int kLine = 250; // one line of the payer and address blocks
constexpr int kCompactLine = 215; // the same on a page of three copies
constexpr int kValueHeight = 240;
constexpr double kCaptionPt = 6.5;
constexpr double kValuePt = 9;
constexpr double kBlockPt = 8; // a name of 40 wide letters fits the block
constexpr int kCheck = 200;

int lineHeight(double pt)
{
    return int(std::ceil(pt * 20 * 1.2));
}

// The panel table's texts are UTF-8 (captions carry typographic apostrophes).
QString qs(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A box's number as its caption begins: "2a Taxable amount" gives 2 and "a". Captions without one
// ("2nd TIN not.", "a Noncovered security", "%") give none.
struct BoxNumber
{
    int number = 0;
    QString letters;
    bool operator<(const BoxNumber& o) const { return number != o.number ? number < o.number : letters < o.letters; }
    bool operator==(const BoxNumber& o) const = default;
};

std::optional<BoxNumber> NumberOf(const QString& caption)
{
    qsizetype i = 0;
    while (i < caption.size() && caption[i].isDigit())
        ++i;
    if (i == 0)
        return std::nullopt;
    qsizetype j = i;
    while (j < caption.size() && caption[j].isLower())
        ++j;
    if (j < caption.size() && caption[j] != u' ')
        return std::nullopt; // "2nd TIN not."
    return BoxNumber {caption.left(i).toInt(), caption.mid(i, j - i)};
}

// A stored field that continues the box before it: its caption is that box's number alone ("17"
// after "17 NQI’s/FLOW-THROUGH ENTITY’S name"), or the percent sign of a box with an amount and a
// percentage (1099-R box 8).
bool IsContinuation(const QString& caption, const QString& previousCaption)
{
    if (caption == u"%")
        return true;
    const std::optional<BoxNumber> n = NumberOf(caption);
    const std::optional<BoxNumber> before = NumberOf(previousCaption);
    return n && before && *n == *before && caption.size() == n->letters.size() + QString::number(n->number).size();
}

// The boxes whose value is a percentage.
bool IsPercentage(const QString& formId, const QString& key)
{
    return formId == u"1099R" && (key == u"PercentTotalDistrib" || key == u"OtherPerc");
}

// Which recipient block a copy shows.
enum class RecipBlock
{
    A, // the envelope's address block (and the main block, hidden, under it)
    B, // the page's second block
    Main, // the main block, shown
};

struct Block
{
    QString copy; // the copy code its designation and legend come from ("B", "C", "2")
    RecipBlock recip = RecipBlock::A;
    QString tinField = QStringLiteral("RecipientTaxID");
    bool boxes = true;
    bool hiddenMain = true; // the A block carries the main block hidden under it
    bool compact = false; // a third of a page: smaller header, closer lines, three box columns
};

class Builder
{
public:
    Builder(CopyReport& report, const QString& year, const QString& formId, const QString& caption,
        const FormEntry& form, const PanelSpec& panel, const PrintedCaptions::Blocks& blocks)
        : r_(report)
        , year_(year)
        , formId_(formId)
        , caption_(caption)
        , form_(form)
        , panel_(panel)
        , blocks_(blocks)
    { }

    // Lays out one copy from y0 within height; returns its bottom.
    int copy(const Block& block, int index, int y0, int height);
    // The height a copy's header takes (title, designation, legend), without placing it.
    int headerHeight(const Block& block, int index);
    // Copies sharing a page start their boxes at the same depth, so that they are laid out alike.
    void setHeaderFloor(int height) { headerFloor_ = height; }
    void helpers();

private:
    QString nm(const QString& base) const { return index_ == 1 ? base : base + u'_' + QString::number(index_); }
    CopyItem& add(Kind kind, const QString& name, const QRect& rect)
    {
        CopyItem i;
        i.kind = kind;
        i.name = name;
        i.rect = rect;
        r_.items.push_back(i);
        return r_.items.back();
    }
    CopyItem& label(const QString& text, const QRect& rect, double pt, bool bold = false, bool wrap = false)
    {
        CopyItem& i = add(Kind::Label, QString(), rect);
        i.text = text;
        i.fontSize = pt;
        i.bold = bold;
        i.wrap = wrap;
        return i;
    }
    CopyItem& field(const QString& name, const QString& bind, const QRect& rect, double pt = kValuePt)
    {
        CopyItem& i = add(Kind::Field, name, rect);
        i.bind = bind;
        i.fontSize = pt;
        return i;
    }
    void box(const QRect& rect, int width = 10) { add(Kind::Box, QString(), rect).lineWidth = width; }
    int caption(const QString& text, int x, int y, int w)
    {
        if (text.isEmpty())
            return 0;
        const int h = TextLines(text, w, kCaptionPt) * lineHeight(kCaptionPt);
        label(text, QRect(x, y, w, h), kCaptionPt, false, true);
        return h;
    }
    int header(const Block& block, int y0);
    int compactHeader(const Block& block, int y0);
    int payerAndRecipient(const Block& block, int y0);
    int boxes(int top, int leftBottom, int bottom, int columns, bool force);
    // A box of the panel as the copy prints it: its caption, or a note printed in its place.
    struct Printed
    {
        const PanelBox* box = nullptr;
        QString caption;
        bool text = false; // a heading or a note: printed text without a value
        bool note = false; // a note reads as the form prints it, not as a heading
        bool checkBox = false; // a Yes/No pair printed as the form's one check box
        // A heading's check boxes, printed in its cell under it.
        std::vector<Printed> checks;
        // Further stored fields of the same box (17's second name line, 21's TIN, 8's percentage),
        // printed under its value.
        std::vector<const PanelBox*> more;
        bool isCheck() const
        {
            return !text && (checkBox || box->kind == BoxKind::Indicator || box->kind == BoxKind::GroupMember);
        }
        bool isValue() const { return !text && !isCheck() && box->kind != BoxKind::YesNo; }
    };
    std::vector<Printed> printedBoxes() const;
    int boxCell(const Printed& p, const QRect& cellTop, bool measureOnly);
    void check(const QString& name, const QString& bind, int x, int y)
    {
        box(QRect(x, y, kCheck, kCheck));
        CopyItem& mark = field(name, bind, QRect(x, y - 10, kCheck, kCheck + 20), 8);
        mark.align = 'c';
        mark.bold = true;
    }

    int line() const { return compact_ ? kCompactLine : kLine; }
    int blockHeight() const { return std::min(kValueHeight, line()); } // a block line's field

    CopyReport& r_;
    bool compact_ = false;
    QString year_;
    QString formId_;
    QString caption_; // the caption the user chose, for a copy the legends table does not know
    const FormEntry& form_;
    const PanelSpec& panel_;
    const PrintedCaptions::Blocks& blocks_;
    int index_ = 1;
    int headerFloor_ = 0;
    QString copy_; // the code of the copy being laid out
};

int Builder::header(const Block& block, int y0)
{
    if (compact_)
        return compactHeader(block, y0);
    const int rw = r_.sectionWidth() - kRightX;
    const FormPrintInfo::FormTitle* t = FormPrintInfo::find(form_.formId);
    CopyItem& corrected = field(
        nm(QStringLiteral("CorrectedMark")), QStringLiteral("CorrectedReturn"), QRect(kRightX, y0, 2500, 300), 11);
    corrected.bold = true;
    CopyItem& logo = add(Kind::Picture, nm(QStringLiteral("CompanyLogo")), QRect(kRightX + 2600, y0, rw - 2600, 760));
    logo.bind = QStringLiteral("LogoImage");
    label(QStringLiteral("OMB No. ") + qs(t->omb), QRect(kRightX, y0 + 300, 2500, 200), 7);
    label(year_, QRect(kRightX, y0 + 500, 1500, 420), 18, true);
    label(QStringLiteral("Form ") + qs(form_.caption), QRect(kRightX, y0 + 920, 2500, 280), 10, true);
    int y = y0 + 1220;
    const QString title = qs(t->title);
    const int th = TextLines(title, rw, 8, true) * lineHeight(8);
    label(title, QRect(kRightX, y, rw, th), 8, true, true);
    y += th + 40;
    // A long designation ("Copy 1 For State, City, or Local Tax Department") takes a second line.
    const QString designation = CopyLegends::Designation(formId_, block.copy, caption_);
    const int lh = TextLines(designation, rw, 9.5, true) * lineHeight(9.5);
    label(designation, QRect(kRightX, y, rw, lh), 9.5, true, true);
    y += lh;
    const QString notice = CopyLegends::Legend(formId_, block.copy, year_);
    const int nh = TextLines(notice, rw, kCaptionPt) * lineHeight(kCaptionPt);
    label(notice, QRect(kRightX, y, rw, nh), kCaptionPt, false, true);
    return y + nh + 60;
}

// The same texts in less room: CORRECTED and the OMB number on one line, the year beside the form
// number, smaller title, legend and notice.
int Builder::compactHeader(const Block& block, int y0)
{
    const int rw = r_.sectionWidth() - kRightX;
    const FormPrintInfo::FormTitle* t = FormPrintInfo::find(form_.formId);
    CopyItem& corrected = field(
        nm(QStringLiteral("CorrectedMark")), QStringLiteral("CorrectedReturn"), QRect(kRightX, y0, 1500, 260), 9);
    corrected.bold = true;
    label(QStringLiteral("OMB No. ") + qs(t->omb), QRect(kRightX + 1550, y0 + 40, 1700, 200), 6.5);
    CopyItem& logo = add(Kind::Picture, nm(QStringLiteral("CompanyLogo")), QRect(kRightX + 3300, y0, rw - 3300, 520));
    logo.bind = QStringLiteral("LogoImage");
    int y = y0 + 260;
    label(year_, QRect(kRightX, y, 800, 300), 12, true);
    label(QStringLiteral("Form ") + qs(form_.caption), QRect(kRightX + 850, y + 40, 2400, 240), 9, true);
    y += 310;
    const auto wrapped = [&](const QString& text, double pt, bool bold) {
        const int h = TextLines(text, rw, pt, bold) * lineHeight(pt);
        label(text, QRect(kRightX, y, rw, h), pt, bold, true);
        y += h;
    };
    wrapped(qs(t->title), 7, true);
    y += 20;
    wrapped(CopyLegends::Designation(formId_, block.copy, caption_), 8, true);
    wrapped(CopyLegends::Legend(formId_, block.copy, year_), 6, false);
    return y + 40;
}

int Builder::payerAndRecipient(const Block& block, int y0)
{
    const bool first = index_ == 1;
    // Payer block.
    int y = y0;
    y += caption(qs(blocks_.payer), kPad, y + 30, kLeftWidth - 2 * kPad) + 50;
    const QString payer[] = {QStringLiteral("CompanyName1"), QStringLiteral("companyName2"),
        QStringLiteral("CompanyAddress1"), QStringLiteral("CompanyCSZ"), QStringLiteral("CompanyContactInfo")};
    const QString payerBind[]
        = {QStringLiteral("A.Name1"), QStringLiteral("A.Name2"), QStringLiteral("A.Address1"), QString(), QString()};
    // The 1042-S withholding agent has a second address line (12c) under the street; the fix-ups
    // move the lines under it down when it is filled.
    const bool agent = formId_ == u"1042S";
    const int payerWidth = kLeftWidth - 2 * kPad - 15;
    for (int i = 0; i < 5; ++i)
        field(nm(payer[i]), payerBind[i], QRect(kPad + 15, y + i * line(), payerWidth, blockHeight()), kBlockPt);
    if (agent)
        field(nm(QStringLiteral("CompanyAddress2")), QStringLiteral("A.Address2"),
            QRect(kPad + 15, y + 3 * line(), payerWidth, blockHeight()), kBlockPt);
    y += (agent ? 6 : 5) * line() + 40;
    box(QRect(0, y0, kLeftWidth, y - y0));

    // The two identification numbers side by side.
    const int half = (kLeftWidth - kGap) / 2;
    const int tinTop = y;
    const int capH = std::max(TextLines(qs(blocks_.payerTin), half - 2 * kPad, kCaptionPt),
                         TextLines(qs(blocks_.recipTin), half - 2 * kPad, kCaptionPt))
        * lineHeight(kCaptionPt);
    caption(qs(blocks_.payerTin), kPad, y + 30, half - 2 * kPad);
    caption(qs(blocks_.recipTin), half + kGap + kPad, y + 30, half - 2 * kPad);
    y += 30 + capH + 10;
    field(nm(QStringLiteral("CompanyTaxID")), QStringLiteral("A.TaxID"), QRect(kPad, y, half - 2 * kPad, kValueHeight));
    field(block.tinField, QStringLiteral("D.TaxID"), QRect(half + kGap + kPad, y, half - 2 * kPad, kValueHeight));
    y += kValueHeight + 50;
    box(QRect(0, tinTop, half, y - tinTop));
    box(QRect(half + kGap, tinTop, kLeftWidth - half - kGap, y - tinTop));

    // Recipient block: name, street, city line and the postal barcode.
    const int recipTop = y;
    y += caption(QString::fromStdString(blocks_.recipientBlock()), kPad, y + 30, kLeftWidth - 2 * kPad) + 50;
    const int w = kLeftWidth - 2 * kPad - 15;
    const QString names[]
        = {QStringLiteral("RecipientName1"), QStringLiteral("RecipientName2"), QStringLiteral("RecipientAddress1")};
    const QString binds[] = {QStringLiteral("D.Name1"), QStringLiteral("D.Name2"), QStringLiteral("D.Address1")};
    const int rows[] = {0, 1, 2};
    const QString suffix = block.recip == RecipBlock::A ? QStringLiteral("A")
        : block.recip == RecipBlock::B                  ? QStringLiteral("B")
                                                        : QString();
    // The 1098-C prints its donor's two name lines joined on one.
    const bool joinedName = formId_ == u"1098C" && block.recip == RecipBlock::A;
    // Both name lines joined can be twice the width of one: it may take both lines' room.
    if (joinedName)
        field(
            QStringLiteral("RecipientNameCombined"), QString(), QRect(kPad + 15, y, w, line() + kValueHeight), kBlockPt)
            .wrap
            = true;
    for (int i = 0; i < 3; ++i) {
        const QRect at(kPad + 15, y + rows[i] * line(), w, blockHeight());
        field(names[i] + suffix, binds[i], at, kBlockPt).visible = !(joinedName && i < 2);
        // The main block rides hidden under the envelope's block, so that every copy carries it.
        if (block.recip == RecipBlock::A && block.hiddenMain)
            field(names[i], binds[i], at, kBlockPt).visible = false;
    }
    field(first ? QStringLiteral("RecipientCSZ") : nm(QStringLiteral("RecipientCSZ")), QString(),
        QRect(kPad + 15, y + 3 * line(), w, blockHeight()), kBlockPt);
    // The 1042-S recipient's every delivery line stands in the block a window envelope shows: the
    // additional line (13d) under the street, the country (13e) under the city line. The fix-ups
    // move the city line down a line when 13d is filled, and what is under it with it.
    const bool abroad = formId_ == u"1042S" && block.recip == RecipBlock::A;
    if (abroad)
        field(QStringLiteral("RecipientAddress2"), DetailBind(QStringLiteral("RecipAddress2")),
            QRect(kPad + 15, y + 3 * line(), w, blockHeight()), kBlockPt);
    if (first) {
        add(Kind::Picture, QStringLiteral("RecipientBarCode"), QRect(kPad + 15, y + 4 * line() + 20, 3600, 220)).bind
            = QStringLiteral("Image");
        // A 1042-S recipient abroad gets the country of its box 13e code under the city line, where
        // a recipient in the United States has the postal barcode.
        if (abroad)
            field(QStringLiteral("RecipientCountry"), QString(), QRect(kPad + 15, y + 4 * line(), w, blockHeight()),
                kBlockPt);
    }
    // Only the first copy has the postal barcode; a compact later copy needs no room for it.
    y += (abroad ? 5 : 4) * line() + (first || !compact_ ? 20 + 220 : 0) + 60;
    box(QRect(0, recipTop, kLeftWidth, y - recipTop));

    if (!panel_.has(kNoName2NoAccount) && !panel_.has(kAccountHidden)) {
        const int accTop = y;
        y += 30 + caption(qs(blocks_.account), kPad, y + 30, kLeftWidth - 2 * kPad) + 10;
        field(nm(QStringLiteral("AccountNum")), QStringLiteral("AccountNum"), QRect(kPad, y, 3000, kValueHeight));
        y += kValueHeight + 50;
        box(QRect(0, accTop, kLeftWidth, y - accTop));
    }
    return y;
}

// The panel's boxes that the form prints, with the form's own captions. The panel's captions are
// the entry screen's; a box the printed captions have no row for (a stored field with no box on
// the form, a note for the entry screen only), or whose form year has no such box yet, is not
// printed.
std::vector<Builder::Printed> Builder::printedBoxes() const
{
    using namespace PrintedCaptions;
    std::vector<Printed> out;
    const auto& boxes = panel_.boxes;
    const int formYear = PrintCopies::YearNumber(year_);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const PanelBox& b = boxes[i];
        // Box 18 prints the code the country mirror repeats.
        if (b.kind == BoxKind::Recipient || b.kind == BoxKind::Mirror || b.has(kHidden) || b.has(kRetired))
            continue;
        const Row* row = nullptr;
        bool text = false;
        bool isNote = false;
        if (b.kind == BoxKind::Heading) {
            // A heading stands over the next box of the panel.
            for (std::size_t j = i + 1; j < boxes.size() && !row; ++j)
                if (boxes[j].isInput()) {
                    row = heading(panel_.formId, boxes[j].key);
                    break;
                }
            text = true;
        } else if ((row = note(panel_.formId, b.key))) {
            text = isNote = true;
        } else if (b.kind == BoxKind::GroupMember) {
            row = member(panel_.formId, b.key, b.code);
        } else {
            row = PrintedCaptions::box(panel_.formId, b.key);
        }
        // A year that reads as none is the newest, as the copy lists take it.
        if (!row || (formYear > 0 && !row->printedIn(formYear)))
            continue;
        // The form's "2nd TIN not." box is the filer's: the copies the payee or a state gets have none.
        if (row->filerCopyOnly && PayeeCopies::HolderOf(formId_, copy_) != PayeeCopies::Holder::Filer)
            continue;
        Printed p;
        p.box = &b;
        p.caption = BoxCaption(year_, qs(b.key), qs(row->caption));
        p.text = text;
        p.note = isNote;
        p.checkBox = row->checkBox;
        out.push_back(std::move(p));
    }
    // The boxes in the form's number order (1099-R's 10 before 11, 1098-C's 6a before 6b); a box
    // without a number travels with the numbered one before it.
    std::vector<std::pair<BoxNumber, std::size_t>> order;
    BoxNumber last;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (const std::optional<BoxNumber> n = NumberOf(out[i].caption))
            last = *n;
        order.push_back({last, i});
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Printed> sorted;
    for (const auto& [number, index] : order) {
        Printed& p = out[index];
        Printed* previous = sorted.empty() ? nullptr : &sorted.back();
        if (previous && previous->text && !previous->note && p.isCheck() && !NumberOf(p.caption)) {
            // A heading keeps its check boxes with it, in one cell; a check box with a number of its
            // own (1099-B 2b after "Reported to IRS") is a box of its own.
            previous->checks.push_back(std::move(p));
        } else if (previous && previous->isValue() && p.isValue() && IsContinuation(p.caption, previous->caption)) {
            previous->more.push_back(p.box);
        } else {
            sorted.push_back(std::move(p));
        }
    }
    return sorted;
}

// The height of a box's cell for a width, and (unless measuring) its items.
int Builder::boxCell(const Printed& p, const QRect& cell, bool measureOnly)
{
    const PanelBox& b = *p.box;
    const int x = cell.x() + kPad;
    const int w = cell.width() - 2 * kPad;
    const QString key = qs(b.key);
    const QString& cap = p.caption;
    // A compact copy (a third of a page) sets its boxes a little smaller.
    const double cp = compact_ ? 6.0 : kCaptionPt;
    const double vpt = compact_ ? 8.5 : kValuePt;
    const int valueH = compact_ ? 220 : kValueHeight;
    const int pad = compact_ ? 30 : 50;
    const int lh = lineHeight(cp);
    switch (p.text ? BoxKind::Heading : p.checkBox ? BoxKind::Indicator : b.kind) {
    case BoxKind::Indicator:
    case BoxKind::GroupMember: {
        const int cw = w - kCheck - 60;
        const int ch = std::max(1, TextLines(cap, cw, cp)) * lh;
        if (!measureOnly) {
            const QString code = b.kind == BoxKind::GroupMember ? qs(b.code) : QStringLiteral("Y");
            check(nm(QStringLiteral("Mark_") + key + u'_' + code), key, x, cell.y() + 40);
            label(cap, QRect(x + kCheck + 60, cell.y() + 30, cw, ch), cp, false, true);
        }
        return std::max(kCheck, ch) + 70;
    }
    case BoxKind::Heading: {
        const bool bold = !p.note;
        const int ch = std::max(1, TextLines(cap, w, cp, bold)) * lh;
        if (!measureOnly)
            label(cap, QRect(x, cell.y() + 30, w, ch), cp, bold, true);
        // Its check boxes under it, each as tall as its own caption needs.
        int y = cell.y() + ch;
        for (const Printed& c : p.checks)
            y += boxCell(c, QRect(cell.x(), y, cell.width(), 0), measureOnly) - 40;
        return y - cell.y() + 60;
    }
    case BoxKind::YesNo: {
        const int ch = std::max(1, TextLines(cap, w, cp)) * lh;
        if (!measureOnly) {
            label(cap, QRect(x, cell.y() + 30, w, ch), cp, false, true);
            const int cy = cell.y() + 30 + ch + 30;
            check(nm(QStringLiteral("Mark_") + key + QStringLiteral("_Y")), key, x, cy);
            label(QStringLiteral("Yes"), QRect(x + kCheck + 50, cy, 500, kCheck), cp);
            check(nm(QStringLiteral("Mark_") + key + QStringLiteral("_N")), key, x + 900, cy);
            label(QStringLiteral("No"), QRect(x + 900 + kCheck + 50, cy, 500, kCheck), cp);
        }
        return 30 + ch + 30 + kCheck + 50;
    }
    default: {
        const int ch = TextLines(cap, w, cp) * lh;
        const bool multi = b.has(kMultiLine);
        const int vh = multi ? 3 * lineHeight(vpt) : valueH;
        // The box's own value, then those of the fields that continue it, one under the other.
        std::vector<const PanelBox*> values {&b};
        values.insert(values.end(), p.more.begin(), p.more.end());
        if (!measureOnly) {
            label(cap, QRect(x, cell.y() + 30, w, ch), cp, false, true);
            int vy = cell.y() + 30 + ch + 10;
            for (const PanelBox* v : values) {
                const QString vkey = qs(v->key);
                QString name = vkey;
                if (v->kind == BoxKind::Year)
                    name = QStringLiteral("Year_") + vkey;
                else if (v->kind == BoxKind::Mirror)
                    name = QStringLiteral("Mirror_") + vkey;
                if (v->kind == BoxKind::Amount) {
                    label(QStringLiteral("$"), QRect(x, vy, 150, vh), vpt);
                    CopyItem& f = field(nm(name), DetailBind(vkey), QRect(x + 150, vy, w - 150, vh), vpt);
                    f.format = QStringLiteral("#,###.##");
                    f.align = 'r';
                } else if (IsPercentage(formId_, vkey)) {
                    // A percentage prints with its sign, as the form has it after the box.
                    CopyItem& f = field(nm(name), DetailBind(vkey), QRect(x, vy, w - 200, vh), vpt);
                    f.align = 'r';
                    label(QStringLiteral("%"), QRect(x + w - 180, vy, 180, vh), vpt);
                } else {
                    CopyItem& f = field(nm(name), DetailBind(vkey), QRect(x, vy, w, vh), vpt);
                    f.wrap = multi;
                }
                vy += vh + 20;
            }
        }
        return 30 + ch + 10 + int(values.size()) * (vh + 20) - 20 + pad;
    }
    }
}

// Flows the panel's boxes in two columns right of the blocks from top, then across the whole
// width in `columns` columns; returns the bottom (or a value past `bottom` when they do not fit).
int Builder::boxes(int top, int leftBottom, int bottom, int columns, bool force)
{
    struct Row
    {
        std::vector<std::pair<const Printed*, QRect>> cells;
        int height = 0;
    };
    const int sw = r_.sectionWidth();
    const int rw = sw - kRightX;
    const int paneCols = compact_ ? 3 : 2;
    int cols = paneCols;
    int x0 = kRightX;
    int colW = (rw - (paneCols - 1) * kGap) / paneCols;
    int y = top;
    std::vector<Row> rows(1);
    int col = 0;
    const auto nextRow = [&] {
        y += rows.back().height + 20;
        rows.emplace_back();
        col = 0;
        if (x0 == kRightX && y >= leftBottom + 20) {
            cols = columns;
            x0 = 0;
            colW = (sw - (cols - 1) * kGap) / cols;
        }
    };
    if (y < leftBottom + 20 && rw < 600)
        y = leftBottom + 20;
    const std::vector<Printed> printed = printedBoxes();
    for (const Printed& p : printed) {
        const PanelBox& b = *p.box;
        const bool wide = b.has(kWide) || b.kind == BoxKind::YesNo || b.has(kMultiLine);
        int span = std::min(wide ? 2 : 1, cols);
        if (b.has(kNewRow) && col > 0 && !compact_) // a compact copy packs its boxes
            nextRow();
        span = std::min(wide ? 2 : 1, cols);
        if (col + span > cols)
            nextRow();
        span = std::min(wide ? 2 : 1, cols);
        const int w = span * colW + (span - 1) * kGap;
        const QRect cell(x0 + col * (colW + kGap), y, w, 0);
        const int h = boxCell(p, cell, true);
        rows.back().cells.push_back({&p, cell});
        rows.back().height = std::max(rows.back().height, h);
        col += span;
    }
    const int end = y + rows.back().height;
    if (end > bottom && !force)
        return end;
    for (const Row& row : rows)
        for (const auto& [p, cell] : row.cells) {
            const QRect full(cell.x(), cell.y(), cell.width(), row.height);
            box(full);
            boxCell(*p, full, false);
        }
    return end;
}

int Builder::copy(const Block& block, int index, int y0, int height)
{
    index_ = index;
    compact_ = block.compact;
    copy_ = block.copy;
    const int headerBottom = std::max(header(block, y0), y0 + headerFloor_);
    const int leftBottom = payerAndRecipient(block, y0);
    if (!block.boxes)
        return std::max(headerBottom, leftBottom);
    // Wider pages of boxes take more columns until they fit the copy's share of the page. Where the
    // boxes leave the column beside the blocks for the full width depends on where they begin: a
    // start a few lines lower can pack them tighter, so each width tries those too.
    const std::size_t mark = r_.items.size();
    for (int columns : {4, 5, 6, 7})
        for (int lower = 0; lower <= 480; lower += 40) {
            const int end = boxes(headerBottom + lower, leftBottom, y0 + height, columns, false);
            if (end <= y0 + height)
                return std::max(end, leftBottom);
            r_.items.resize(mark);
        }
    // A copy never leaves its boxes out: the widest try places them even when they run long.
    return std::max(boxes(headerBottom, leftBottom, y0 + height, 7, true), leftBottom);
}

int Builder::headerHeight(const Block& block, int index)
{
    index_ = index;
    compact_ = block.compact;
    const std::size_t mark = r_.items.size();
    const int height = header(block, 0);
    r_.items.resize(mark);
    return height;
}

void Builder::helpers()
{
    // Hidden values the fix-ups read: the TIN type and the parts of the composed lines.
    const struct
    {
        const char* name;
        const char* bind;
    } hidden[] = {
        {"TINCheck", "TINType"},
        {"CompanyCity", "A.City"},
        {"CompanyState", "A.State"},
        {"CompanyZip", "A.ZipCode"},
        {"CompanyPhone", "TelephoneNumber"},
        {"CompanyPhoneExt", "TelephoneExtension"},
        {"RecipientCity", "D.City"},
        {"RecipientState", "D.State"},
        {"RecipientZip", "D.ZipCode"},
        {"RecipientForeign", "ForeignCountry"},
    };
    int x = 0;
    for (const auto& h : hidden) {
        CopyItem& f = field(QLatin1String(h.name), QLatin1String(h.bind), QRect(x, 0, 100, 100));
        f.visible = false;
        x += 100;
    }
    for (const CityBox& c : kCityBoxes) {
        if (c.formId != form_.formId)
            continue;
        for (std::string_view part : {c.state, c.province, c.zip})
            if (!part.empty()) {
                field(QStringLiteral("CityPart_") + qs(part), DetailBind(qs(part)), QRect(x, 0, 100, 100)).visible
                    = false;
                x += 100;
            }
    }
    if (formId_ == u"1042S") {
        field(QStringLiteral("RecipientCountryCode"), DetailBind(QStringLiteral("RecipCountryCode")),
            QRect(x, 0, 100, 100))
            .visible
            = false;
        field(QStringLiteral("RecipientProvince"), DetailBind(QStringLiteral("RecipProvCode")),
            QRect(x + 100, 0, 100, 100))
            .visible
            = false;
    }
}

} // namespace

QString DetailBind(const QString& sKey)
{
    // Columns the detail tables share with Company, Batch or Recipient come qualified.
    static const QSet<QString> shared = {QStringLiteral("CompanyID"), QStringLiteral("FormID"),
        QStringLiteral("BatchID"), QStringLiteral("Seq"), QStringLiteral("WhoStamp"), QStringLiteral("DateStamp"),
        QStringLiteral("TaxID"), QStringLiteral("Name1"), QStringLiteral("Name2"), QStringLiteral("Address1"),
        QStringLiteral("City"), QStringLiteral("State"), QStringLiteral("ZipCode"), QStringLiteral("Description")};
    return shared.contains(sKey) ? QStringLiteral("F.") + sKey : sKey;
}

QString BoxCaption(const QString& sFormYear, const QString& sKey, const QString& sCaption)
{
    static const QLatin1StringView placeholder("20XX");
    if (!sCaption.contains(placeholder))
        return sCaption;
    // Boxes whose years are not all the form year: one offset per placeholder, in order.
    static const QHash<QString, QList<int>> offsets = {
        {QStringLiteral("UnProfitOrLossPrior"), {-1}}, // open contracts at the end of the year before
        {QStringLiteral("RMDInd"), {1}}, // the distribution required for the next year
        {QStringLiteral("EmpSelfMSACCurFuCur"), {0, 1, 0}}, // made in the year and the next, for the year
        {QStringLiteral("TotalHSAMSAContribForCur"), {1, 0}}, // made in the next year for the year
        {QStringLiteral("AcademicPerInd"), {1}}, // an academic period beginning early next year
    };
    const int year = sFormYear.toInt();
    const QList<int> shifts = offsets.value(sKey);
    QString out = sCaption;
    qsizetype at = 0;
    for (int n = 0; (at = out.indexOf(placeholder, at)) >= 0; ++n) {
        const QString y = QString::number(year + shifts.value(n, 0));
        out.replace(at, placeholder.size(), y);
        at += y.size();
    }
    return out;
}

int TextLines(const QString& text, int width, double fontSize, bool bold)
{
    if (text.isEmpty())
        return 0;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(int(std::lround(fontSize * 20))); // one pixel to the twip
    font.setBold(bold);
    const QFontMetricsF fm(font);
    // Keep a margin for the difference between measuring here and drawing at the printer's size.
    const double room = width * 0.92;
    int lines = 0;
    for (const QString& paragraph : text.split(u'\n')) {
        ++lines;
        double used = 0;
        const double blank = fm.horizontalAdvance(u' ');
        for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            const double ww = fm.horizontalAdvance(word);
            if (used > 0 && used + blank + ww > room) {
                ++lines;
                used = 0;
            }
            used += (used > 0 ? blank : 0) + ww;
            while (used > room) {
                ++lines;
                used -= room;
            }
        }
    }
    return lines;
}

CopyReport Build(const QString& sFormYear, const QString& sFormID, const QString& sCaption)
{
    CopyReport report;
    const FormEntry* form = FormCatalogue::find(QStringView(sFormID));
    const PanelSpec* panel = form ? PanelTable::find(form->formId) : nullptr;
    const PrintedCaptions::Blocks* blocks = form ? PrintedCaptions::blocks(form->formId) : nullptr;
    if (!form || !panel || !blocks)
        return report;
    report.name = PrintCopies::ReportName(sFormYear, sFormID, sCaption);
    Builder b(report, sFormYear, sFormID, sCaption, *form, *panel, *blocks);
    b.helpers();
    const QString suffix = PrintCopies::ReportSuffix(sCaption, sFormID, sFormYear);
    const QString B = QStringLiteral("B"), C = QStringLiteral("C"), two = QStringLiteral("2");
    const int h = report.sectionHeight();
    if (suffix == u"_CopyBC") {
        const Block copyB {B, RecipBlock::A}, copyC {C, RecipBlock::B, QStringLiteral("RecipientTaxID1")};
        b.setHeaderFloor(std::max(b.headerHeight(copyB, 1), b.headerHeight(copyC, 2)));
        b.copy(copyB, 1, 0, h / 2 - 120);
        b.copy(copyC, 2, h / 2 + 120, h / 2 - 120);
    } else if (suffix == u"_CopyBC2") {
        const int third = h / 3;
        b.copy({B, RecipBlock::A, QStringLiteral("RecipientTaxID"), true, false, true}, 1, 0, third - 120);
        b.copy({C, RecipBlock::B, QStringLiteral("RecipientTaxID1"), true, true, true}, 2, third + 60, third - 120);
        b.copy({two, RecipBlock::Main, QStringLiteral("RecipientTaxID2"), true, true, true}, 3, 2 * third + 120,
            third - 120);
    } else if (suffix == u"_CopyC2andAddress") {
        const Block copyC {C, RecipBlock::A}, copy2 {two, RecipBlock::B, QStringLiteral("RecipientTaxID1")};
        b.setHeaderFloor(std::max(b.headerHeight(copyC, 1), b.headerHeight(copy2, 2)));
        b.copy(copyC, 1, 0, h / 2 - 120);
        b.copy(copy2, 2, h / 2 + 120, h / 2 - 120);
    } else if (suffix == u"_CopyBAndInstr") {
        const int end = b.copy({B, RecipBlock::A}, 1, 0, h);
        RecipientInstructions::Place(report, sFormID, sFormYear, end + 300);
    } else if (suffix == u"_Instructions") {
        const int end = b.copy({QStringLiteral("S"), RecipBlock::A, QStringLiteral("RecipientTaxID"), false}, 1, 0, h);
        RecipientInstructions::Place(report, sFormID, sFormYear, end + 300);
    } else {
        b.copy({PrintCopies::CopyCode(sCaption), RecipBlock::A}, 1, 0, h);
    }
    return report;
}

} // namespace CopyLayout
