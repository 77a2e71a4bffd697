/*
 * Lays a loaded report out into pages, row by row, and hands each finished page to a sink. Render
 * drives it: it rebuilds the fields, gathers the totals shown in headers in a pass of their own
 * when there are such headers, counts the pages in another when a field prints the page total, and
 * then makes the real pass over a fresh cursor. Each pass is a separate run object, but they share
 * the engine's fields, so a run first resolves columns and field ranges. While laying out, a body
 * section is bound to the row, shown to the event handler, measured, given room (which may turn
 * the page) and only then turned into page items.
 */
#include "reports/ReportEngine.h"

#include "app/Clock.h"
#include "reports/ReportFormat.h"
#include "reports/ReportPainter.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <map>

namespace {

// The numbers passed to OnSectionFormat. Groups continue from 5, two numbers each, so a new fixed
// section cannot simply take the next value.
enum SectionNumber
{
    kDetail = 0,
    kReportHeader = 1,
    kReportFooter = 2,
    kPageHeader = 3,
    kPageFooter = 4
};

QString ownError(const ReportLayout& r, int line, const QString& what)
{
    // The two-string arg call fills %1 and %2 in one step, so a "%2" inside the file name is not
    // taken for the place of the report name.
    return QStringLiteral("The report definition file '%1', report \"%2\", line %3: %4")
        .arg(r.file, r.name)
        .arg(line)
        .arg(what);
}

// Stands in for the real sink in the passes before the final one: it accepts each page, so those
// passes cannot fail on output, and keeps nothing but their number.
class CountingSink final : public PageSink
{
public:
    int pages = 0;
    bool begin(int, int) override { return true; }
    bool page(const Page&) override
    {
        ++pages;
        return true;
    }
    bool finish(bool) override { return true; }
};

// Counts and sums of one scope: the report (scope 0) or an occurrence of group n (scope n + 1).
struct Aggregate
{
    int count = 0;
    std::vector<double> sums;
};

// Marks the engine busy for the length of a rendering, however it ends.
class BusyFlag
{
public:
    // Holds a reference to the caller's flag, so the flag must outlive this object. Render has
    // many early returns; the destructor lowers the flag on each of them.
    explicit BusyFlag(bool& flag)
        : flag_(flag)
    {
        flag_ = true;
    }
    ~BusyFlag() { flag_ = false; }

private:
    bool& flag_;
};

} // namespace

// One pass of the layout over the rows.
class ReportLayoutRun
{
public:
    ReportLayoutRun(ReportEngine& engine, PageSink& sink, ReportRows::Cursor& cursor, int totalPages)
        : e_(engine)
        , L_(*engine.layout_)
        , sink_(sink)
        , cur_(cursor)
        , totalPages_(totalPages)
    { }

    // False with error set on a failure; cancelled() tells an early end.
    bool run(DbError* error);
    int pages() const { return pageNo_; }
    bool cancelled() const { return cancelled_; }

private:
    // Half-open: the section's fields are fields_[first] up to but not including fields_[last]. A
    // section not found gets 0 to 0, over which the loops do nothing.
    struct Range
    {
        int first = 0;
        int last = 0;
    };

    bool resolve(DbError* error);
    Range range(const ReportSection& s) const
    {
        auto it = ranges_.find(&s);
        return it == ranges_.end() ? Range {} : it->second;
    }
    void bind(const ReportSection& s, const QVariantList* row, int scope);
    void refreshPageNumbers(const ReportSection& s);
    int heightOf(const ReportSection& s) const;
    void layOutItems(const ReportSection& s, int x0, int y0);
    // Binds, notifies and gives the height of a section about to be laid out.
    int prepare(const ReportSection& s, int number, const QVariantList* row, int scope);
    // Places a body section (not the page header or footer), breaking the page when it does not fit.
    void placeBody(const ReportSection& s, int number, const QVariantList* row, int scope, int keepWith = 0);
    void ensureRoom(int height);
    void openPage();
    bool closePage();
    void finishBand();
    void openGroup(int level, const QVariantList& row);
    void closeGroup(int level, const QVariantList& row);
    void count(const QVariantList& row);
    // A header (the report's or a group's) that shows totals shows those of all the rows it stands
    // over. A pass over the rows before the layout (collectHeaderTotals) gathers them, one per
    // occurrence of the header in order; the layout takes them as the headers come.
    static bool HeaderShowsTotals(const ReportSection& s);
    bool lookAhead(int scope);

public:
    // By scope, the totals of each occurrence of a header with totals, in order; empty for a
    // scope whose header shows none.
    using HeaderTotals = std::vector<std::vector<Aggregate>>;
    static bool NeedsHeaderTotals(const ReportLayout& layout);
    bool collectHeaderTotals(HeaderTotals& totals, DbError* error);
    // Sums are kept by position in sumColumns_. Totals gathered by one run fit another because
    // both fill that list from the same fields in the same order.
    void useHeaderTotals(HeaderTotals totals) { headerTotals_ = std::move(totals); }

private:
    int changedGroup(const QVariantList& row, const QVariantList& previous) const;
    QString fieldText(const ReportField& f) const;

    ReportEngine& e_;
    const ReportLayout& L_;
    PageSink& sink_;
    ReportRows::Cursor& cur_;
    int totalPages_ = 0;

    // Keyed by the address of the section inside the loaded layout, so lookups must pass the
    // layout's own section and not a copy.
    std::map<const ReportSection*, Range> ranges_;
    std::vector<int> groupColumns_;
    // Each summed column once, in the order first met; Aggregate::sums runs parallel to it.
    std::vector<int> sumColumns_;
    // Aggregates: scope 0 the report, scope n + 1 group n.
    std::vector<Aggregate> aggregates_;
    void add(Aggregate& a, const QVariantList& row) const;
    // Sized by sumColumns_, so it is of use only after resolve has gathered the summed columns.
    Aggregate zero() const { return Aggregate {0, std::vector<double>(sumColumns_.size(), 0.0)}; }
    HeaderTotals headerTotals_;
    // By scope, how many header occurrences this run has taken so far. It belongs to the run, so
    // the counting pass and the real pass both start at the first occurrence.
    std::vector<size_t> headerTaken_;
    // Read once at the start of the run, so every page of it prints the same time.
    QDateTime now_;
    // The last row laid out: a page that footers open after the rows ran out heads and foots
    // itself with it, as every earlier page does with its current row.
    QVariantList lastRow_;
    const QVariantList* pageRow() const
    {
        if (!cur_.row().isEmpty())
            return &cur_.row();
        return lastRow_.isEmpty() ? nullptr : &lastRow_;
    }

    Page page_;
    bool pageOpen_ = false;
    // A page break asked for but not yet made. ensureRoom makes it when the next section comes, so
    // a break after the last section leaves no blank page behind.
    bool breakPending_ = false;
    bool sinkFailed_ = false;
    bool cancelled_ = false;
    int pageNo_ = 0;
    int y_ = 0;
    // Where the body starts on this page, below the headers. While y_ equals it, the page has no
    // body content that takes up height, and a break would gain nothing.
    int bodyTop_ = 0;
    int bottomLimit_ = 0;
    int column_ = 0;
    // Top of the current row of detail columns. y_ stays there until finishBand moves it below the
    // tallest cell.
    int bandY_ = 0;
    int bandHeight_ = 0;
    // The last picture decoded from a column, with its bytes, so that the same image repeated row
    // after row is decoded once.
    QByteArray lastPictureBytes_;
    QImage lastPicture_;
};

bool ReportLayoutRun::resolve(DbError* error)
{
    // The fields of each section, in the order ReportEngine::buildFields made them.
    int index = 0;
    // Gives a section the next run of indexes. With 3 items in the report header and 2 in the page
    // header, these get 0 to 3 and 3 to 5. A section left out, or taken in another order than
    // buildFields adds it, would shift the fields of all sections after it.
    auto take = [&](const ReportSection& s) {
        ranges_[&s] = Range {index, index + int(s.items.size())};
        index += int(s.items.size());
    };
    take(L_.reportHeader);
    take(L_.pageHeader);
    for (const ReportGroup& g : L_.groups)
        take(g.header);
    take(L_.detail);
    for (auto g = L_.groups.rbegin(); g != L_.groups.rend(); ++g)
        take(g->footer);
    take(L_.reportFooter);
    take(L_.pageFooter);

    auto fail = [&](int line, const QString& what) {
        if (error)
            *error = DbError::own(ownError(L_, line, what));
        return false;
    };
    for (ReportField& f : e_.fields_) {
        const ReportItem& it = *f.item_;
        // The fields outlast a single pass, so column numbers found for an earlier cursor are
        // dropped before the new one is asked.
        f.column_ = -1;
        f.aggregateColumn_ = -1;
        if (!it.bind.isEmpty() && (it.kind == ReportItemKind::Field || it.kind == ReportItemKind::Picture)) {
            f.column_ = cur_.indexOf(it.bind);
            if (f.column_ < 0)
                return fail(it.line, QStringLiteral("the rows have no column \"%1\".").arg(it.bind));
        }
        if (it.calc.startsWith(u"Sum(")) {
            // Cuts the name out of "Sum(...)": "Sum(Amount)" has 11 characters, so 6 are taken
            // from position 4, giving "Amount".
            const QString column = it.calc.mid(4, it.calc.size() - 5);
            const int c = cur_.indexOf(column);
            if (c < 0)
                return fail(it.line, QStringLiteral("the rows have no column \"%1\".").arg(column));
            auto pos = std::find(sumColumns_.begin(), sumColumns_.end(), c);
            // The index is taken before the push: for a new column, end minus begin is the place
            // it is about to get. Afterwards the iterator may no longer be valid. Two fields that
            // sum the same column share one entry.
            f.aggregateColumn_ = int(pos - sumColumns_.begin());
            if (pos == sumColumns_.end())
                sumColumns_.push_back(c);
        }
        // A picture from a file is loaded here and not per row; a later pass finds it loaded and
        // skips it. A relative path counts from the definition file's folder, not from the working
        // directory.
        if (it.kind == ReportItemKind::Picture && f.column_ < 0 && !it.file.isEmpty() && f.picture_.isNull()) {
            const QString path
                = QFileInfo(it.file).isAbsolute() ? it.file : QFileInfo(L_.file).absoluteDir().filePath(it.file);
            f.picture_ = QImage(path); // unreadable: a null image, which prints nothing
        }
    }
    for (const ReportGroup& g : L_.groups) {
        const int c = cur_.indexOf(g.expression);
        if (c < 0)
            return fail(g.line, QStringLiteral("the rows have no column \"%1\".").arg(g.expression));
        groupColumns_.push_back(c);
    }
    // Must follow the loop over the fields, since zero() takes its size from the finished
    // sumColumns_.
    aggregates_.assign(L_.groups.size() + 1, zero());
    return true;
}

// A field with a bound column does not count, even if it has a calc as well, because bind prefers
// the column.
bool ReportLayoutRun::HeaderShowsTotals(const ReportSection& s)
{
    if (!s.present)
        return false;
    return std::any_of(s.items.begin(), s.items.end(), [](const ReportItem& it) {
        return it.kind == ReportItemKind::Field && it.bind.isEmpty()
            && (it.calc == u"Count()" || it.calc.startsWith(u"Sum("));
    });
}

bool ReportLayoutRun::NeedsHeaderTotals(const ReportLayout& layout)
{
    return HeaderShowsTotals(layout.reportHeader)
        || std::any_of(layout.groups.begin(), layout.groups.end(),
            [](const ReportGroup& g) { return HeaderShowsTotals(g.header); });
}

// Gives the outermost group whose value differs, or the number of groups when none does. With two
// groups, (A, 1) followed by (A, 2) gives 1, and (A, 1) followed by (B, 1) gives 0. Callers treat
// all groups from that level inwards as changed, so the inner group starts anew in the second case
// although its own value is the same.
int ReportLayoutRun::changedGroup(const QVariantList& row, const QVariantList& previous) const
{
    const int groups = int(L_.groups.size());
    for (int i = 0; i < groups; ++i)
        if (row.value(groupColumns_[size_t(i)]) != previous.value(groupColumns_[size_t(i)]))
            return i;
    return groups;
}

bool ReportLayoutRun::collectHeaderTotals(HeaderTotals& totals, DbError* error)
{
    if (!resolve(error))
        return false;
    const int groups = int(L_.groups.size());
    totals.assign(size_t(groups) + 1, {});
    std::vector<bool> wanted(size_t(groups) + 1);
    wanted[0] = HeaderShowsTotals(L_.reportHeader);
    for (int i = 0; i < groups; ++i)
        wanted[size_t(i) + 1] = HeaderShowsTotals(L_.groups[size_t(i)].header);
    // The report header comes once even without rows, so its entry is made before the loop and
    // then shows zeros.
    if (wanted[0])
        totals[0].push_back(zero());
    QVariantList previous;
    bool first = true;
    // Only the totals are kept: one entry per occurrence of a header, never a row.
    while (cur_.next()) {
        const QVariantList& row = cur_.row();
        // The first row counts as a change of every group. That gives each wanted scope an entry
        // before back() is called on it below, and matches the groups run opens for that row.
        const int changed = first ? 0 : changedGroup(row, previous);
        for (int i = changed; i < groups; ++i)
            if (wanted[size_t(i) + 1])
                totals[size_t(i) + 1].push_back(zero());
        for (size_t scope = 0; scope < totals.size(); ++scope)
            if (wanted[scope])
                add(totals[scope].back(), row);
        previous = row;
        first = false;
    }
    if (!cur_.error().isEmpty()) {
        if (error)
            *error = DbError::own(cur_.error());
        return false;
    }
    return true;
}

// Puts the complete totals of the header about to be laid out into its scope, where bind reads
// them. If group A has 3 rows and group B has 2, the first call gives a count of 3 and the second
// a count of 2. False means the scope has no gathered totals and its aggregate was left alone.
bool ReportLayoutRun::lookAhead(int scope)
{
    if (size_t(scope) >= headerTotals_.size() || headerTotals_[size_t(scope)].empty())
        return false;
    headerTaken_.resize(headerTotals_.size(), 0);
    const std::vector<Aggregate>& occurrences = headerTotals_[size_t(scope)];
    size_t& taken = headerTaken_[size_t(scope)];
    // Rows another user changed between the two passes may give one header more: it shows zero.
    aggregates_[size_t(scope)] = taken < occurrences.size() ? occurrences[taken] : zero();
    ++taken;
    return true;
}

void ReportLayoutRun::bind(const ReportSection& s, const QVariantList* row, int scope)
{
    const Range r = range(s);
    for (int i = r.first; i < r.last; ++i) {
        ReportField& f = e_.fields_[size_t(i)];
        const ReportItem& it = *f.item_;
        // A value set by the event handler holds for this one binding; the next row starts from
        // the data again. Positions and fonts are not reset here.
        f.written_ = false;
        switch (it.kind) {
        case ReportItemKind::Label:
            f.value_ = it.text;
            break;
        case ReportItemKind::Field:
            if (f.column_ >= 0) {
                // Without a row, as in a report that has none, bound fields become empty but
                // labels and computed values still print.
                f.value_ = row ? row->value(f.column_).toString() : QString();
            } else if (it.calc.isEmpty()) {
                f.value_ = it.text;
            } else if (it.calc == u"Page") {
                f.value_ = QString::number(pageNo_);
            } else if (it.calc == u"Pages") {
                f.value_ = QString::number(totalPages_);
            } else if (it.calc == u"Now") {
                // Kept in one fixed form, which fieldText then turns into the item's format or its
                // default one.
                f.value_ = now_.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            } else if (it.calc == u"Count()") {
                f.value_ = QString::number(aggregates_[size_t(scope)].count);
            } else if (f.aggregateColumn_ >= 0) {
                // Sums are rounded to two decimals here, before the item's format is applied: 12.5
                // becomes "12.50".
                f.value_ = QString::number(aggregates_[size_t(scope)].sums[size_t(f.aggregateColumn_)], 'f', 2);
            }
            break;
        case ReportItemKind::Picture:
            f.value_.clear();
            if (f.column_ >= 0) {
                const QByteArray bytes = row ? row->value(f.column_).toByteArray() : QByteArray();
                if (bytes != lastPictureBytes_ || bytes.isEmpty()) {
                    lastPictureBytes_ = bytes;
                    lastPicture_ = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
                }
                f.picture_ = lastPicture_;
            }
            break;
        case ReportItemKind::Line:
        case ReportItemKind::Box:
            f.value_.clear();
            break;
        }
    }
}

void ReportLayoutRun::refreshPageNumbers(const ReportSection& s)
{
    const Range r = range(s);
    for (int i = r.first; i < r.last; ++i) {
        ReportField& f = e_.fields_[size_t(i)];
        // A page number the event handler replaced stays as it was written.
        if (!f.written_ && f.item_->calc == u"Page")
            f.value_ = QString::number(pageNo_);
    }
}

QString ReportLayoutRun::fieldText(const ReportField& f) const
{
    if (f.written_ || f.item_->kind == ReportItemKind::Label)
        return f.value_;
    // Applies to a time without a format of its own; a text set by the event handler has already
    // been returned above, unformatted.
    if (f.item_->calc == u"Now" && f.item_->format.isEmpty())
        return FormatReportValue(f.value_, QStringLiteral("MM/dd/yyyy h:mm AP"));
    return FormatReportValue(f.value_, f.item_->format);
}

int ReportLayoutRun::heightOf(const ReportSection& s) const
{
    int height = s.height;
    if (!s.canGrow)
        return height;
    const Range r = range(s);
    for (int i = r.first; i < r.last; ++i) {
        const ReportField& f = e_.fields_[size_t(i)];
        const ReportItem& it = *f.item_;
        if (!it.visible || !it.wrap || (it.kind != ReportItemKind::Field && it.kind != ReportItemKind::Label))
            continue;
        const QString text = fieldText(f);
        if (text.isEmpty())
            continue;
        const QFont font = ReportPainter::FontFor(
            f.fontName_.isEmpty() ? (L_.fontName.isEmpty() ? e_.defaultFontName_ : L_.fontName) : f.fontName_,
            it.fontSize > 0 ? it.fontSize : (L_.fontSize > 0 ? L_.fontSize : e_.defaultFontSize_), it.bold, it.italic);
        const int needed = ReportPainter::WrappedHeight(font, text, it.width);
        // Grows the section so that the space below the item stays as designed. In a section 500
        // high, an item at top 100 with height 300 leaves 100 below it; if its text needs 700, the
        // section becomes 100 + 700 + 100 = 900. Text that needs less than the item's height
        // shrinks nothing.
        height = std::max(height, f.top_ + std::max(needed, it.height) + (s.height - it.top - it.height));
    }
    return height;
}

void ReportLayoutRun::layOutItems(const ReportSection& s, int x0, int y0)
{
    if (!s.visible)
        return;
    // The same order as in heightOf: the item's font, then the report's, then the engine's
    // default. The two must agree, or the text boxes drawn here would not match the height
    // reserved for the section.
    const QString reportFont = L_.fontName.isEmpty() ? e_.defaultFontName_ : L_.fontName;
    const double reportSize = L_.fontSize > 0 ? L_.fontSize : e_.defaultFontSize_;
    const Range r = range(s);
    for (int i = r.first; i < r.last; ++i) {
        const ReportField& f = e_.fields_[size_t(i)];
        const ReportItem& it = *f.item_;
        if (!it.visible)
            continue;
        PageItem p;
        p.name = it.name;
        p.rect = QRect(x0 + f.left_, y0 + f.top_, it.width, it.height);
        switch (it.kind) {
        case ReportItemKind::Field:
        case ReportItemKind::Label:
            p.kind = PageItem::Text;
            p.text = fieldText(f);
            // Empty text is left out unless the item has a border, which is drawn around nothing.
            if (p.text.isEmpty() && !it.border)
                continue;
            p.fontName = f.fontName_.isEmpty() ? reportFont : f.fontName_;
            p.fontSize = it.fontSize > 0 ? it.fontSize : reportSize;
            p.bold = it.bold;
            p.italic = it.italic;
            p.align = it.align;
            p.wrap = it.wrap;
            p.border = it.border;
            if (s.canGrow && it.wrap)
                p.rect.setHeight(
                    std::max(it.height, ReportPainter::WrappedHeight(ReportPainter::FontFor(p), p.text, it.width)));
            break;
        case ReportItemKind::Picture:
            if (f.picture_.isNull())
                continue;
            p.kind = PageItem::Picture;
            p.picture = f.picture_;
            break;
        case ReportItemKind::Line:
            p.kind = PageItem::Line;
            // The end point moves by as much as the event handler moved the start, so the line
            // keeps its length and slope. A line from 100 to 2000 whose left was set to 150 ends
            // at 2050.
            p.x2 = x0 + it.x2 + (f.left_ - it.left);
            p.y2 = y0 + it.y2 + (f.top_ - it.top);
            p.lineWidth = it.lineWidth;
            break;
        case ReportItemKind::Box:
            p.kind = PageItem::Box;
            p.lineWidth = it.lineWidth;
            p.fill = it.fill;
            break;
        }
        page_.items.append(std::move(p));
    }
}

// The order matters: the handler must see the bound values, and the height must include what the
// handler changed. It is called for invisible sections too; these are skipped later, by
// layOutItems.
int ReportLayoutRun::prepare(const ReportSection& s, int number, const QVariantList* row, int scope)
{
    bind(s, row, scope);
    if (e_.events_)
        e_.events_->OnSectionFormat(e_, number);
    return heightOf(s);
}

void ReportLayoutRun::openPage()
{
    ++pageNo_;
    page_.items.clear();
    pageOpen_ = true;
    y_ = L_.marginTop;
    const QVariantList* row = pageRow();
    if (pageNo_ == 1 && L_.reportHeader.present) {
        // The header shows the totals of the whole report, while scope 0 goes on counting row by
        // row. The running values are put back right after the header is bound, so that its totals
        // do not leak into the page header or the report footer.
        const Aggregate running = aggregates_[0];
        const bool ahead = lookAhead(0);
        const int h = prepare(L_.reportHeader, kReportHeader, row, 0);
        if (ahead)
            aggregates_[0] = running;
        layOutItems(L_.reportHeader, L_.marginLeft, y_);
        y_ += L_.reportHeader.visible ? h : 0;
    }
    if (L_.pageHeader.present) {
        const int h = prepare(L_.pageHeader, kPageHeader, row, 0);
        layOutItems(L_.pageHeader, L_.marginLeft, y_);
        y_ += L_.pageHeader.visible ? h : 0;
    }
    bodyTop_ = y_;
}

bool ReportLayoutRun::closePage()
{
    if (!pageOpen_)
        return true;
    if (L_.pageFooter.present) {
        const QVariantList* row = pageRow();
        prepare(L_.pageFooter, kPageFooter, row, 0);
        // Placed upwards from the bottom margin by the defined height, the same height that
        // bottomLimit_ keeps free. A footer does not move down or up with its text.
        layOutItems(L_.pageFooter, L_.marginLeft, L_.pageHeight() - L_.marginBottom - L_.pageFooter.height);
    }
    pageOpen_ = false;
    // A refusal is only noted here. ensureRoom ignores the result, and run looks at sinkFailed_
    // once the row is done.
    if (!sink_.page(page_))
        sinkFailed_ = true;
    page_.items.clear();
    return !sinkFailed_;
}

void ReportLayoutRun::ensureRoom(int height)
{
    if (!pageOpen_) {
        // A break applies only if something stands in the body already. With the limit at 14000
        // and y_ at 13500, a height of 500 still fits and 600 turns the page. A section taller
        // than a whole page is placed at the top of a fresh one, since another break would not
        // help it.
        openPage();
    } else if (breakPending_ || (y_ + height > bottomLimit_ && y_ > bodyTop_)) {
        closePage();
        openPage();
    }
    breakPending_ = false;
}

// Ends a row of columns, even a partly filled one: with 3 columns and 4 detail rows, the fourth
// stands alone and the next section starts below it. With no band open it does nothing.
void ReportLayoutRun::finishBand()
{
    if (column_ > 0) {
        y_ = bandY_ + bandHeight_;
        column_ = 0;
    }
}

void ReportLayoutRun::placeBody(const ReportSection& s, int number, const QVariantList* row, int scope, int keepWith)
{
    if (!s.present)
        return;
    finishBand();
    const int h = prepare(s, number, row, scope);
    // keepWith asks for extra room without using it up: y_ moves by the section's own height
    // alone. An invisible section asks for none but still opens a page or carries out a pending
    // break.
    ensureRoom(s.visible ? h + keepWith : 0);
    // The section was bound before ensureRoom, which may have turned the page since, so its page
    // number could be one too low.
    refreshPageNumbers(s);
    layOutItems(s, L_.marginLeft, y_);
    y_ += s.visible ? h : 0;
}

void ReportLayoutRun::openGroup(int level, const QVariantList& row)
{
    const ReportGroup& g = L_.groups[level];
    finishBand();
    // On an untouched page the group already starts at the top, and a break would leave that page
    // without a body. finishBand comes first because y_ is not up to date while a band is open.
    if (g.newPage && pageOpen_ && y_ > bodyTop_)
        breakPending_ = true;
    // Room for one detail section at its defined height, so that a group header does not stand
    // alone at the foot of a page.
    const int keepWith = g.keepTogether && L_.detail.visible ? L_.detail.height : 0;
    if (g.header.present) {
        lookAhead(level + 1);
        placeBody(g.header, 5 + 2 * level, &row, level + 1, keepWith);
    }
    // Starts the group's own count. This also removes the header totals lookAhead put there; left
    // in place, they would be added to by the rows and double the footer's figures.
    aggregates_[size_t(level + 1)] = zero();
}

void ReportLayoutRun::closeGroup(int level, const QVariantList& row)
{
    placeBody(L_.groups[level].footer, 6 + 2 * level, &row, level + 1);
}

// Values go through their text, so a column counts as ReportNumber reads it and not by its stored
// type.
void ReportLayoutRun::add(Aggregate& a, const QVariantList& row) const
{
    ++a.count;
    for (size_t i = 0; i < sumColumns_.size(); ++i)
        a.sums[i] += ReportNumber(row.value(sumColumns_[i]).toString());
}

// One row counts in the report and in each open group alike. It must come after openGroup, which
// zeroes the scopes of new groups.
void ReportLayoutRun::count(const QVariantList& row)
{
    for (Aggregate& a : aggregates_)
        add(a, row);
}

bool ReportLayoutRun::run(DbError* error)
{
    if (!resolve(error))
        return false;
    now_ = Clock::current().now();
    bottomLimit_ = L_.pageHeight() - L_.marginBottom - (L_.pageFooter.present ? L_.pageFooter.height : 0);
    const int groups = int(L_.groups.size());
    const int detailScope = groups; // the innermost group, or the report
    const int columns = std::max(1, L_.detail.columns);
    const int columnWidth = L_.detail.columnWidth > 0 ? L_.detail.columnWidth
                                                      : (L_.pageWidth() - L_.marginLeft - L_.marginRight) / columns;

    QVariantList previous;
    bool first = true;
    while (cur_.next()) {
        const QVariantList& row = cur_.row();
        const int changed = first ? 0 : changedGroup(row, previous);
        // Footers close from the innermost group outwards and show the previous row, the last one
        // that belonged to them. They come before openGroup, which resets the totals they print.
        if (!first)
            for (int i = groups - 1; i >= changed; --i)
                closeGroup(i, previous);
        // Opens the first page before any group header or detail is bound, so that the report
        // header and page header reach the event handler first and the running totals do not yet
        // include this row.
        if (first && !pageOpen_)
            ensureRoom(0);
        for (int i = changed; i < groups; ++i)
            openGroup(i, row);
        first = false;

        count(row);
        const int h = prepare(L_.detail, kDetail, &row, detailScope);
        if (L_.detail.visible) {
            // Room is checked at the start of a band, so that its cells share one page and one
            // top.
            if (column_ == 0) {
                ensureRoom(h);
                bandY_ = y_;
                bandHeight_ = h;
            }
            refreshPageNumbers(L_.detail);
            // Cells sit side by side: with a column width of 3600, the third one starts 7200 to
            // the right of the margin.
            layOutItems(L_.detail, L_.marginLeft + column_ * columnWidth, bandY_);
            bandHeight_ = std::max(bandHeight_, h);
            if (++column_ >= columns)
                finishBand();
            if (L_.detail.newPageAfter) {
                finishBand();
                breakPending_ = true;
            }
        }
        if (e_.events_)
            e_.events_->OnCurrency(e_);
        previous = row;
        lastRow_ = row;
        if (sinkFailed_)
            break;
        // Leaves at once: open groups get no footers, and the page in progress is not handed to
        // the sink.
        if (e_.cancel_) {
            cancelled_ = true;
            return true;
        }
    }
    if (!cur_.error().isEmpty()) {
        if (error)
            *error = DbError::own(cur_.error());
        return false;
    }
    if (!sinkFailed_) {
        // first is still true when there were no rows, and then no group was opened that would
        // need a footer.
        for (int i = groups - 1; i >= 0 && !first; --i)
            closeGroup(i, previous);
        // Drops a break that nothing used after the last row, so that it does not push the report
        // footer to a page of its own.
        breakPending_ = false;
        if (L_.reportFooter.present)
            placeBody(L_.reportFooter, kReportFooter, first ? nullptr : &previous, 0);
        if (!pageOpen_)
            openPage(); // a report without rows still has its one page
        closePage();
    }
    if (sinkFailed_) {
        if (error)
            *error = DbError::own(
                sink_.error().isEmpty() ? QStringLiteral("The report could not be written.") : sink_.error());
        return false;
    }
    return true;
}

ReportEngine::ReportEngine() = default;
ReportEngine::~ReportEngine() = default;

void ReportEngine::Clear()
{
    definition_.reset();
    layout_ = nullptr;
    rows_ = ReportRows();
    fields_.clear();
    pageCount_ = 0;
}

void ReportEngine::SetDefaultFont(const QString& name, double points)
{
    defaultFontName_ = name;
    defaultFontSize_ = points;
}

// Reads the file, then hands over to the other Load. On a failure in either, the report loaded
// before stays as it was.
bool ReportEngine::Load(const QString& file, const QString& reportName, DbError* error)
{
    QString message;
    auto def = ReportDefinition::Load(file, &message);
    if (!def) {
        if (error)
            *error = DbError::own(message);
        return false;
    }
    return Load(std::move(def), reportName, error);
}

bool ReportEngine::Load(std::shared_ptr<const ReportDefinition> definition, const QString& reportName, DbError* error)
{
    const ReportLayout* layout = definition ? definition->report(reportName) : nullptr;
    if (!layout) {
        if (error)
            *error = DbError::own(QStringLiteral("The report definition file '%1' has no report \"%2\".")
                                      .arg(definition ? definition->file() : QString(), reportName));
        return false;
    }
    // layout_ and the fields point into the definition, and this shared pointer keeps it alive for
    // them.
    definition_ = std::move(definition);
    layout_ = layout;
    buildFields();
    return true;
}

QString ReportEngine::ReportName() const
{
    return layout_ ? layout_->name : QString();
}

// Must follow the same rule as the column width in run. A page 12240 wide with margins of 720 and
// 3 columns gives 10800 / 3 = 3600. The lower bound of 1 prevents a division by zero.
int ReportEngine::DetailWidth() const
{
    if (!layout_)
        return 0;
    if (layout_->detail.columnWidth > 0)
        return layout_->detail.columnWidth;
    return (layout_->pageWidth() - layout_->marginLeft - layout_->marginRight) / std::max(1, layout_->detail.columns);
}

// Makes one field per item, with positions and font as defined. The order of the sections is a
// contract with ReportLayoutRun::resolve: headers from the outermost group inwards, footers from
// the innermost outwards. Rebuilding ends the life of every ReportField pointer handed out before.
void ReportEngine::buildFields()
{
    fields_.clear();
    auto add = [this](const ReportSection& s) {
        for (const ReportItem& it : s.items) {
            ReportField f;
            f.item_ = &it;
            f.left_ = it.left;
            f.top_ = it.top;
            f.fontName_ = it.fontName;
            f.value_ = it.text;
            fields_.push_back(std::move(f));
        }
    };
    add(layout_->reportHeader);
    add(layout_->pageHeader);
    for (const ReportGroup& g : layout_->groups)
        add(g.header);
    add(layout_->detail);
    for (auto g = layout_->groups.rbegin(); g != layout_->groups.rend(); ++g)
        add(g->footer);
    add(layout_->reportFooter);
    add(layout_->pageFooter);
}

ReportField* ReportEngine::Field(int index)
{
    return index >= 0 && index < FieldCount() ? &fields_[size_t(index)] : nullptr;
}

// If several items share a name, the first in buildFields order is returned, so one in the report
// header comes before one in the detail. An empty name is refused, or it would match the first
// unnamed item.
ReportField* ReportEngine::Field(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    for (ReportField& f : fields_)
        if (f.item_->name == name)
            return &f;
    return nullptr;
}

bool ReportEngine::Render(PageSink& sink, DbError* error)
{
    if (!layout_) {
        if (error)
            *error = DbError::own(QStringLiteral("No report is loaded."));
        return false;
    }
    BusyFlag busy(busy_);
    pageCount_ = 0;
    // Field properties the fix-ups change hold for one rendering.
    buildFields();

    const bool needsTotal
        = std::any_of(fields_.begin(), fields_.end(), [](const ReportField& f) { return f.item_->calc == u"Pages"; });
    if (events_)
        events_->OnReportStart(*this);

    // Totals shown in headers: one pass over the rows before the layout.
    ReportLayoutRun::HeaderTotals headerTotals;
    if (ReportLayoutRun::NeedsHeaderTotals(*layout_)) {
        auto cursor = rows_.open(error);
        if (!cursor)
            return false;
        CountingSink none;
        ReportLayoutRun pass(*this, none, *cursor, 0);
        if (!pass.collectHeaderTotals(headerTotals, error))
            return false;
    }

    int totalPages = 0;
    if (needsTotal) {
        // "Page n of m": one pass to count the pages, then the real one.
        auto cursor = rows_.open(error);
        if (!cursor)
            return false;
        CountingSink counter;
        // The event handler is notified for the sections and rows of this pass too, so it sees
        // them twice in such a report, but OnReportStart and OnEnd just once. Fields that print
        // the page total hold 0 here.
        ReportLayoutRun pass(*this, counter, *cursor, 0);
        pass.useHeaderTotals(headerTotals);
        if (!pass.run(error))
            return false;
        totalPages = counter.pages;
        if (pass.cancelled()) {
            if (events_)
                events_->OnEnd(*this);
            // The real pass has not begun, so the sink gets this call without a begin before it.
            sink.finish(false);
            return true;
        }
    }

    auto cursor = rows_.open(error);
    if (!cursor)
        return false;
    if (!sink.begin(layout_->pageWidth(), layout_->pageHeight())) {
        if (error)
            *error = DbError::own(sink.error());
        return false;
    }
    ReportLayoutRun pass(*this, sink, *cursor, totalPages);
    pass.useHeaderTotals(std::move(headerTotals));
    const bool ok = pass.run(error);
    pageCount_ = pass.pages();
    if (events_)
        events_->OnEnd(*this);
    const bool complete = ok && !pass.cancelled();
    // The sink is told the end on failure and cancellation as well. Its own failure counts only
    // for a complete report; otherwise the error from run stands, or the cancelled rendering still
    // returns true.
    if (!sink.finish(complete) && complete) {
        if (error)
            *error = DbError::own(sink.error());
        return false;
    }
    return ok;
}
