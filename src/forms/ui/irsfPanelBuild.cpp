// Building an entry panel from its row of the panel table: the widgets, their places and the
// order the Tab key visits them in.
#include "app/Twips.h"
#include "forms/ui/BoxTyping.h"
#include "forms/ui/irsfPanel.h"
#include "widgets/AccessKeys.h"
#include "widgets/BrowsePalette.h"
#include "widgets/HelpTag.h"
#include "widgets/KeypressFilter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>

using namespace PanelTable;

namespace {

// The length is passed on because a string_view need not end in a zero byte; an empty view gives
// an empty string.
QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Position and size are converted one by one, so layout rectangles stay in twips and become pixels
// only here, for widget geometry and painting alike.
QRect px(const QRect& twips)
{
    return QRect(Twips::toPixels(twips.x()), Twips::toPixels(twips.y()), Twips::toPixels(twips.width()),
        Twips::toPixels(twips.height()));
}

// The payer labels by Index: the cCompany field each one shows.
constexpr std::string_view kPayerKeys[] = {"Name1", "Name2", "City", "State", "ZipCode", "TelephoneNumber",
    "TelephoneExtension", "TaxID", "Address1", "ProvCode", "CountryCode", "EINType", "Address2"};

} // namespace

// spec_ is a reference, so the table row must outlive the panel. formCode_ and layout_ are filled
// before the body runs, because build() needs both: the code for each box's typing rules, the
// layout for every place.
irsfPanel::irsfPanel(const PanelSpec& spec, QWidget* parent)
    : QWidget(parent)
    , spec_(spec)
    , formCode_(text(spec.formId))
    , layout_(PanelLayout::of(spec))
{
    setObjectName(QStringLiteral("irsf") + formCode_);
    // A picture of the paper form: Tab reaches its boxes, and Alt+letter stays the screen's.
    AccessKeys::Exclude(this);
    // A child widget does not paint its palette's Window colour by itself; without this the white
    // set below would not show.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Check boxes and option buttons of a browsed (disabled) panel keep captions one can read.
    KeepReadableWhenBrowsed(this);
    // The small font has to be set before build(), which starts from font() when it makes the
    // larger fonts of the year and the title.
    QFont small = font();
    small.setPointSizeF(7.5);
    setFont(small);
    build();
    resize(sizeHint());
    SetBgColor();
}

irsfPanel* irsfPanel::create(QStringView formId, QWidget* parent)
{
    const PanelSpec* spec = PanelTable::find(formId.toUtf8().toStdString());
    // An unknown FormID gives nullptr, so callers must test the result. With a parent, Qt deletes
    // the panel along with it; without one, the caller owns it.
    return spec ? new irsfPanel(*spec, parent) : nullptr;
}

QSize irsfPanel::sizeHint() const
{
    // The width is the same for every form; only the height comes from the form's own layout.
    return QSize(Twips::toPixels(PanelLayout::kWidth), Twips::toPixels(layout_.height));
}

void irsfPanel::build()
{
    // The order of these three calls matters. The payer and recipient blocks give their captions
    // fixed Indexes, and the form boxes then take the next free ones; run earlier, the form
    // captions could hold Indexes that the fixed ones would overwrite.
    buildPayerBlock();
    buildRecipientBlock();
    buildFormBoxes();

    lblFormYear = new QLabel(QStringLiteral("2012"), this);
    lblFormYear->setObjectName(QStringLiteral("lblFormYear"));
    QFont big = font();
    big.setPointSizeF(14);
    big.setBold(true);
    lblFormYear->setFont(big);
    lblFormYear->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblFormYear->setGeometry(px(layout_.year));
    // The -1 gives the title the Index after the last form caption, so its Index differs from form
    // to form.
    QLabel* title = caption(layout_.title, spec_.title, -1, true);
    QFont titleFont = font();
    titleFont.setPointSizeF(11);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setWordWrap(false);

    buildTabOrder();
    // The panel starts disabled. The key maps are still empty at this point, so SetState must not
    // depend on finding boxes through them.
    SetState(false);
    // Keys are trimmed here because boxOf trims the key it looks up. QHash::insert replaces an
    // existing entry, so the contains test is what lets the first box win: with one key at Index 3
    // and 7, the map keeps the box at 3. The maps only point at the boxes; the panel owns them as
    // their parent.
    const auto byKey = [](const auto& array, auto& map) {
        for (const auto& [i, box] : array)
            if (const QString key = DataField::of(box).trimmed(); !map.contains(key))
                map.insert(key, box);
    };
    byKey(txtRecipInfo, recipBoxes_);
    byKey(txtFormInfo, formBoxes_);
    byKey(cbRecipInfo, recipChecks_);
    byKey(cbFormInfo, formChecks_);
}

QLabel* irsfPanel::caption(const QRect& twips, std::string_view s, int index, bool bold)
{
    auto* label = new QLabel(text(s), this);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(px(twips));
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    // The next Index is the highest plus one, not the count, because the fixed Indexes have gaps.
    // After 0, 3, 4, 5, 7, 8 and 9 there are seven captions and the next is 10; the count would
    // give 7 and replace the street caption in the array.
    if (index < 0)
        index = lbl1099Info.empty() ? 0 : lbl1099Info.rbegin()->first + 1;
    lbl1099Info[index] = label;
    return label;
}

QLineEdit* irsfPanel::textBox(const QRect& twips, const QString& key, int maxLength, const QString& help)
{
    auto* box = new QLineEdit(this);
    box->setFrame(false);
    box->setGeometry(px(twips));
    DataField::set(box, key);
    HelpTag::set(box, help);
    KeypressFilter::install(box, formCode_, key);
    BoxTyping::install(box, formCode_, key, maxLength);
    // Qt asks the filter installed last first, so the panel's eventFilter sees a box's events
    // before any filter installed on it by the calls above. Moving this line changes that order.
    box->installEventFilter(this);
    // The top is kept in twips because the widget's geometry holds only the converted pixels.
    topTwips_[box] = twips.y();
    return box;
}

void irsfPanel::buildPayerBlock()
{
    caption(layout_.payerCaption, spec_.payerCaption, 0);
    caption(layout_.payerTinCaption, spec_.payerTinCaption, 3);
    // The wide payer block adds Indexes 9 to 12: ProvCode, CountryCode, EINType and Address2. On
    // other panels lblCompInfo ends at 8, so code using the later Indexes must check that they
    // exist.
    const int labels = spec_.has(kWidePayer) ? 13 : 9;
    for (int i = 0; i < labels; ++i) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText); // an ampersand shows as typed
        label->setGeometry(px(layout_.payer[std::size_t(i)]));
        DataField::set(label, text(kPayerKeys[i]));
        label->setObjectName(QStringLiteral("lblCompInfo_") + QString::number(i));
        lblCompInfo[i] = label;
    }
}

void irsfPanel::buildRecipientBlock()
{
    caption(layout_.recipTinCaption, spec_.recipTinCaption, 4);
    caption(layout_.recipNameCaption, spec_.recipNameCaption, 5);
    caption(layout_.streetCaption, spec_.streetCaption, 7);
    cityCaption_ = caption(layout_.cityCaption, spec_.cityCaption, 8);
    if (!spec_.has(kNoCityKey))
        DataField::set(cityCaption_, QStringLiteral("CityStateZip"));
    if (!spec_.has(kNoName2NoAccount)) {
        QLabel* account = caption(layout_.accountCaption, spec_.accountCaption, 9);
        // A hidden account caption is still created and keeps Index 9, so the captions that follow
        // start at 10 either way.
        account->setVisible(!spec_.has(kAccountHidden));
    }

    // index counts only the boxes this panel has, while i is the place in kRecipientBoxes and in
    // the layout. If the entry at i = 3 is skipped, the one at i = 4 gets Index 3 but still uses
    // layout_.recipient[4]. The same Index can therefore mean different fields on two panels; the
    // key is the reliable way to find a box.
    int index = 0;
    for (std::size_t i = 0; i < std::size(kRecipientBoxes); ++i) {
        const RecipientBox& r = kRecipientBoxes[i];
        const QString key = text(r.key);
        if (!spec_.hasRecipientBox(r.key))
            continue;
        QString help = text(r.help);
        if (r.key == "AccountNum")
            help = text(spec_.accountHelp);
        if (r.key == "TaxID" && spec_.has(kTinNoHelp))
            help.clear();
        QLineEdit* box = textBox(layout_.recipient[i], key, r.maxLength, help);
        box->setObjectName(QStringLiteral("txtRecipInfo_") + key);
        // The hidden box stays in txtRecipInfo, so it can still be found by key; being hidden, it
        // is dropped from tabOrder_.
        if (r.key == "AccountNum" && spec_.has(kAccountHidden))
            box->setVisible(false);
        for (std::string_view s : spec_.scrollKeys)
            if (s == r.key)
                scrollBoxes_.append(box);
        txtRecipInfo[index++] = box;
    }

    auto* foreign = new QCheckBox(text(kForeignCaption), this);
    foreign->setObjectName(QStringLiteral("cbRecipInfo_ForeignCountry"));
    foreign->setGeometry(px(layout_.foreign));
    DataField::set(foreign, QStringLiteral("ForeignCountry"));
    HelpTag::set(foreign, QString());
    foreign->installEventFilter(this);
    // Index 0 is fixed: buildTabOrder takes the "Foreign Address?" box from there.
    cbRecipInfo[0] = foreign;
    connect(foreign, &QCheckBox::toggled, this, &irsfPanel::onForeignToggled);
}

void irsfPanel::buildFormBoxes()
{
    for (const auto& [at, s] : layout_.extraCaptions)
        caption(at, s);
    // Text boxes and check boxes are counted apart. An amount, an indicator and another amount
    // become txtFormInfo 0, cbFormInfo 0 and txtFormInfo 1. Hidden boxes count too, so hiding one
    // does not shift the Indexes after it.
    int txt = 0;
    int cb = 0;
    for (std::size_t i = 0; i < spec_.boxes.size(); ++i) {
        const PanelBox& b = spec_.boxes[i];
        const PanelLayout::Placed& at = layout_.boxes[i];
        const QString key = text(b.key);
        const bool hidden = b.has(kHidden) || b.has(kRetired);
        // Headings are left out here because their own case below draws the caption; otherwise it
        // would appear twice.
        if (b.kind != BoxKind::Recipient && b.kind != BoxKind::Heading && !b.caption.empty() && !at.caption.isNull())
            caption(at.caption, b.caption);
        if (b.kind == BoxKind::Amount && !hidden)
            caption(at.dollar, "$");
        switch (b.kind) {
        case BoxKind::Heading:
            caption(at.caption, b.caption);
            break;
        case BoxKind::Text:
        case BoxKind::Amount:
        case BoxKind::Date:
        case BoxKind::Year: {
            QLineEdit* box = textBox(at.input, key, b.maxLength, text(b.help));
            box->setObjectName(QStringLiteral("txtFormInfo_") + key);
            if (b.has(kMultiLine))
                box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            if (b.has(kScroll))
                scrollBoxes_.append(box);
            box->setVisible(!hidden);
            txtFormInfo[txt++] = box;
            break;
        }
        case BoxKind::Mirror: {
            // The mirror gets no field key and joins no control array, so the key maps never lead
            // to it and it is reached through lblNQICC alone.
            lblNQICC = new QLineEdit(this);
            lblNQICC->setObjectName(QStringLiteral("lblNQICC"));
            lblNQICC->setFrame(false);
            // It shows its box's value whole, as the box does; typing into it stops at the length.
            BoxTyping::install(lblNQICC, formCode_, key, b.maxLength);
            lblNQICC->setGeometry(px(at.input));
            lblNQICC->installEventFilter(this);
            break;
        }
        case BoxKind::Indicator: {
            auto* box = new QCheckBox(this);
            box->setObjectName(QStringLiteral("cbFormInfo_") + key);
            box->setGeometry(px(at.input));
            DataField::set(box, key);
            box->setVisible(!hidden);
            HelpTag::set(box, text(b.help));
            box->installEventFilter(this);
            if (b.has(kRetired))
                retiredChecks_.append(key);
            if (spec_.has(kExclusiveIndicators))
                connect(box, &QCheckBox::toggled, this, [this, box](bool on) { onExclusiveIndicatorToggled(box, on); });
            cbFormInfo[cb++] = box;
            break;
        }
        case BoxKind::GroupMember: {
            // Rows with the same key gather in one group, in table order: three such rows give
            // Indexes 0, 1 and 2, which buildTabOrder counts on. Adding a group may move the
            // vector's storage, so found is taken afresh afterwards.
            auto found = std::find_if(groups.begin(), groups.end(), [&](const OneOfGroup& g) { return g.key == key; });
            if (found == groups.end()) {
                groups.push_back(OneOfGroup {key, {}, false});
                found = std::prev(groups.end());
            }
            auto* box = new QCheckBox(this);
            const QString code = text(b.code);
            box->setObjectName(QStringLiteral("cb") + key + QLatin1Char('_') + code);
            box->setGeometry(px(at.input));
            // The box carries its code, not the field key; the key is held once, by the group.
            DataField::set(box, code);
            box->installEventFilter(this);
            found->boxes[int(found->boxes.size())] = box;
            break;
        }
        case BoxKind::YesNo: {
            // Option buttons under one parent exclude each other. Each pair needs its own
            // container, or answering one question would clear the answer to another.
            auto* container = new QWidget(this);
            container->setObjectName(QStringLiteral("pbRBCont_") + key);
            container->setGeometry(px(at.input));
            auto* yes = new QRadioButton(QStringLiteral("Yes"), container);
            auto* no = new QRadioButton(QStringLiteral("No"), container);
            yes->setObjectName(QStringLiteral("ob") + key + QStringLiteral("_1"));
            no->setObjectName(QStringLiteral("ob") + key + QStringLiteral("_0"));
            yes->setGeometry(0, 0, Twips::toPixels(700), container->height());
            no->setGeometry(Twips::toPixels(800), 0, Twips::toPixels(700), container->height());
            no->setChecked(true);
            for (QRadioButton* option : {yes, no}) {
                HelpTag::set(option, QString());
                option->installEventFilter(this);
            }
            pairs.push_back(YesNoPair {key, {{0, no}, {1, yes}}});
            break;
        }
        // The box already exists from buildRecipientBlock; such a row only marks where it stands
        // in the tab order.
        case BoxKind::Recipient:
            break;
        }
    }
    // Wire the groups once their arrays are complete (the vector no longer moves).
    for (OneOfGroup& g : groups)
        for (const auto& [index, box] : g.boxes)
            connect(box, &QCheckBox::toggled, this, [this, &g, box = box](bool on) { onGroupToggled(g, box, on); });
}

// Without an own tab order, the recipient boxes come first, then the form boxes in table order,
// then "Foreign Address?". With one, recipient inputs get a place only through their Recipient
// rows.
void irsfPanel::buildTabOrder()
{
    const auto recipBox = [this](std::string_view key) -> QWidget* {
        if (key == "ForeignCountry")
            return cbRecipInfo[0];
        for (const auto& [i, box] : txtRecipInfo)
            if (DataField::of(box) == text(key))
                return box;
        return nullptr;
    };
    QList<QWidget*> order;
    if (!spec_.hasOwnTabOrder())
        for (const auto& [i, box] : txtRecipInfo)
            order.append(box);
    // Counts the rows met so far per group, so the first row of a key takes box 0 and the second
    // box 1. Both passes walk the same rows, so the count stays within the group.
    std::map<QString, int> memberSeen;
    for (const PanelBox& b : spec_.boxes) {
        const QString key = text(b.key);
        switch (b.kind) {
        case BoxKind::Recipient:
            order.append(recipBox(b.key));
            break;
        case BoxKind::Text:
        case BoxKind::Amount:
        case BoxKind::Date:
        case BoxKind::Year:
            for (const auto& [i, box] : txtFormInfo)
                if (DataField::of(box) == key)
                    order.append(box);
            break;
        case BoxKind::Indicator:
            for (const auto& [i, box] : cbFormInfo)
                if (DataField::of(box) == key)
                    order.append(box);
            break;
        case BoxKind::GroupMember:
            for (const OneOfGroup& g : groups)
                if (g.key == key)
                    order.append(g.boxes.at(memberSeen[key]++));
            break;
        case BoxKind::YesNo:
            for (const YesNoPair& p : pairs)
                if (p.key == key) {
                    order.append(p.options.at(1));
                    order.append(p.options.at(0));
                }
            break;
        case BoxKind::Mirror:
            order.append(lblNQICC);
            break;
        case BoxKind::Heading:
            break;
        }
    }
    if (!spec_.hasOwnTabOrder())
        order.append(cbRecipInfo[0]);
    // recipBox gives nullptr for a key this panel lacks. Those entries must go before the loops
    // below, which use each widget.
    order.removeAll(nullptr);
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // A Yes/No pair is one Tab stop, at "Yes"; the arrow keys move between its two options.
    for (const YesNoPair& p : pairs)
        order.removeAll(p.options.at(0));
    // isHidden tells whether a box was hidden on purpose. isVisible would be false for every box
    // here, because the panel itself is not shown yet.
    for (QWidget* w : order)
        if (!w->isHidden())
            tabOrder_.append(w);
}

void irsfPanel::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    // With a one-pixel pen, drawRect puts the right and bottom lines one pixel beyond the
    // rectangle. A cell at x 100 and 50 pixels wide has its right line at 150, where a neighbour
    // starting at 150 draws its left one, so the two share a single line.
    for (const QRect& r : layout_.borders)
        painter.drawRect(px(r));
    // A box without a cell of its own has a null rectangle and gets no frame.
    for (std::size_t i = 0; i < layout_.boxes.size(); ++i)
        if (!layout_.boxes[i].cell.isNull())
            painter.drawRect(px(layout_.boxes[i].cell));
}
