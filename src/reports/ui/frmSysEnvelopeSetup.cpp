/*
 * Lists the stored envelope layouts and edits one at a time through an array of text boxes. The
 * selected row's ID fetches the layout into current_, which fills the boxes; saving runs the other
 * way, from the checked boxes to a new cEnvelope that is inserted or compared with current_ and
 * updated. One table, kLines, ties each printed line to its two boxes, its two record fields and
 * its distance from the slider base, so building, showing, moving and saving all loop over it.
 * iEditMode, which is not a member, and SetEditState must change together, as the mode decides
 * whether a save inserts or updates.
 */
#include "reports/ui/frmSysEnvelopeSetup.h"

#include "app/AppGlobals.h"
#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/RecordsetHelpers.h"
#include "app/StatusReporter.h"
#include "data/cTWK.h"
#include "forms/ui/BoxTyping.h"
#include "widgets/KeyboardUse.h"
#include "widgets/ListRow.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <tuple>

namespace {

using Position = QString cEnvelopeDetail::*;
using D = cEnvelopeDetail;

// One printed line of a block: its Y and X boxes (their places in the box array), and where it
// stands from the sliders' base.
struct Line
{
    // Key into txtEnvInfo_ and the number at the end of the box's object name, so 3 is
    // txtEnvInfo_3. The numbers follow no row order but must stay unique, with 0 and 21 taken by
    // the ID and the description.
    int yIndex;
    int xIndex;
    const char* name; // the boxes' keys are it with "Y" and "X"
    const char* caption; // their labels are it with " Y:" and " X:"
    // Pointers to members: loops read and write the field as Detail.*(l.y), so a new line needs a
    // table entry and no further code in them.
    Position y;
    Position x;
    // Twips added to the base from GetYCord. With base 11200, RecipName1 (1450) lands at 12650 and
    // RecipBarcode (2450) at 13650.
    int yOffset;
    // Twips added to the base from GetXCord; the barcode's -300 starts it to the left of the other
    // lines.
    int xOffset;
};

// The payer's block, then the recipient's, in their order on the window.
const Line kLines[] = {
    {1, 2, "CompanyImage", "Company Image", &D::CompanyImageY, &D::CompanyImageX, 0, 0},
    {3, 4, "CompanyName1", "Company Name1", &D::CompanyName1Y, &D::CompanyName1X, 250, 0},
    {5, 6, "CompanyName2", "Company Name2", &D::CompanyName2Y, &D::CompanyName2X, 500, 0},
    {7, 9, "CompanyAddress1", "Company Address1", &D::CompanyAddress1Y, &D::CompanyAddress1X, 750, 0},
    {8, 15, "CompanyCSZ", "Company CSZ", &D::CompanyCSZY, &D::CompanyCSZX, 1000, 0},
    {14, 13, "RecipBarcode", "Recip. Barcode", &D::RecipBarcodeY, &D::RecipBarcodeX, 2450, -300},
    {12, 11, "RecipName1", "Recip. Name1", &D::RecipName1Y, &D::RecipName1X, 1450, 0},
    {10, 16, "RecipName2", "Recip. Name2", &D::RecipName2Y, &D::RecipName2X, 1700, 0},
    {18, 19, "RecipAddress1", "Recip. Address1", &D::RecipAddress1Y, &D::RecipAddress1X, 1950, 0},
    {17, 20, "RecipCSZ", "Recip. CSZ", &D::RecipCSZY, &D::RecipCSZX, 2200, 0},
};
// Some methods below reach the ID box as txtEnvInfo_.at(0), so this value cannot change alone.
constexpr int kIdIndex = 0;
constexpr int kDescriptionIndex = 21;

// A Letter page and the margin every printer keeps, in twips.
constexpr int kPageHeight = 15840;
constexpr int kPageWidth = 12240;
constexpr int kMargin = 360;
// The lowest line of a layout is the barcode, 2450 below the base; the widest are the name and
// address lines of 40 characters.
constexpr int kBlockHeight = 2450 + 300;
// Three inches at 1440 twips to the inch, measured rightwards from the base; GetXCord keeps this
// much room before the right margin.
constexpr int kBlockWidth = 4320;

const QString kCoordinateHelp
    = QStringLiteral("Enter the cordinates where this field should be placed on the printed form in twips. ");
const QString kBusyMessage
    = QStringLiteral("Please save or cancel your existing working before creating a new record.");

QString HelpOf(int index)
{
    if (index == kIdIndex)
        return QStringLiteral("Enter a helpful ID for this envelope. E.G. NUMBER10, or Number9812.");
    if (index == kDescriptionIndex)
        return QStringLiteral(
            "Enter a description for this envelope. E.G. 'Number 10 envelope for printing all forms.'");
    return kCoordinateHelp;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box could
    // then press one of them.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Builds the list, the boxes and the sliders first and loads data last, because SetEditState and
// PopulateEnvelopes reach into the widgets made here.
frmSysEnvelopeSetup::frmSysEnvelopeSetup(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSysEnvelopeSetup"));
    setWindowTitle(QStringLiteral("Envelope Setup"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // Existing Envelopes.
    auto* fmeEnvelopes = new QGroupBox(QStringLiteral("Existing Envelopes"), this);
    fmeEnvelopes->setObjectName(QStringLiteral("fmeEnvelopes"));
    lvEnvelopes_ = new QTreeWidget(fmeEnvelopes);
    lvEnvelopes_->setObjectName(QStringLiteral("lvEnvelopes"));
    lvEnvelopes_->setRootIsDecorated(false);
    const QStringList columns = {QStringLiteral("EnvID"), QStringLiteral("Description"), QStringLiteral("WhoStamp"),
        QStringLiteral("DateStamp")};
    lvEnvelopes_->setHeaderLabels(columns);
    // The keys equal the headings, and PopulateEnvelopes finds its columns by them. EnvID must
    // stay in column 0, where the other methods read it with row->text(0).
    for (int i = 0; i < columns.size(); ++i)
        SetColumnKey(lvEnvelopes_, i, columns[i]);
    lvEnvelopes_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The boxes show the row Edit and Delete act on, however it became the current one.
    ListRow::Follow(lvEnvelopes_, [this] { lvEnvelopes_Click(); });
    cmdNew_ = Button(fmeEnvelopes, "cmdNew", "New");
    cmdEdit_ = Button(fmeEnvelopes, "cmdEdit", "Edit");
    cmdDelete_ = Button(fmeEnvelopes, "cmdDelete", "Delete");
    connect(cmdNew_, &QPushButton::clicked, this, &frmSysEnvelopeSetup::cmdNew_Click);
    connect(cmdEdit_, &QPushButton::clicked, this, &frmSysEnvelopeSetup::cmdEdit_Click);
    connect(cmdDelete_, &QPushButton::clicked, this, &frmSysEnvelopeSetup::cmdDelete_Click);
    auto* listButtons = new QHBoxLayout;
    for (QPushButton* b : {cmdNew_, cmdEdit_, cmdDelete_})
        listButtons->addWidget(b);
    listButtons->addStretch(1);
    listButtons->addWidget(new QLabel(QStringLiteral("1 CM = 567 Twips. All units below in Twips."), fmeEnvelopes));
    auto* envelopesBox = new QVBoxLayout(fmeEnvelopes);
    envelopesBox->addWidget(lvEnvelopes_, 1);
    envelopesBox->addLayout(listButtons);

    // Adjust Envelope Details: ID and description, then the payer's block beside the
    // recipient's, each element a row of its Y and X.
    auto* fmeEnvSetup = new QGroupBox(QStringLiteral("Adjust Envelope Details"), this);
    fmeEnvSetup->setObjectName(QStringLiteral("fmeEnvSetup"));
    auto* grid = new QGridLayout;
    QWidget* previous = nullptr;
    // Makes one labelled box and files it in txtEnvInfo_ under its index. The key stored with
    // DataField::set is what box() and CheckInput later read back. The boxes are chained for Tab
    // in the order of the calls, so the order of kLines is also the order the user walks through.
    const auto addBox
        = [&](int index, const QString& key, const QString& caption, int maxLength, int row, int column, int span) {
              auto* edit = new QLineEdit(fmeEnvSetup);
              edit->setObjectName(QStringLiteral("txtEnvInfo_") + QString::number(index));
              DataField::set(edit, key);
              // The length limits typing and pasting only: a stored layout is shown, and saved,
              // whole.
              BoxTyping::install(edit, QString(), key, maxLength);
              // Lets eventFilter see the box gain focus and change the help text.
              edit->installEventFilter(this);
              auto* label = new QLabel(caption, fmeEnvSetup);
              label->setBuddy(edit);
              txtEnvInfo_[index] = edit;
              grid->addWidget(label, row, column, Qt::AlignRight);
              grid->addWidget(edit, row, column + 1, 1, span);
              if (previous)
                  setTabOrder(previous, edit);
              previous = edit;
              return edit;
          };
    addBox(kIdIndex, QStringLiteral("EnvID"), QStringLiteral("ID:"), 10, 0, 0, 7);
    addBox(kDescriptionIndex, QStringLiteral("Description"), QStringLiteral("Description:"), 255, 1, 0, 7);
    // Each line a row of its Y and X: the payer's five on the left, the recipient's on the right.
    const int coordinateWidth = fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 16;
    for (int n = 0; n < int(std::size(kLines)); ++n) {
        const Line& l = kLines[n];
        // The first five entries fill rows 2 to 6 on the left and the next five the same rows on
        // the right. RecipName2 is entry 7, so it gets row 2 + 7 % 5 = 4 and column 4. Moving an
        // entry across the middle of the table moves it to the other block.
        const int row = 2 + n % 5;
        const int column = n < 5 ? 0 : 4;
        const QString name = QLatin1String(l.name);
        const QString caption = QLatin1String(l.caption);
        // Each pass makes a label and a box, two grid columns in all, so the X pair starts 2
        // columns after the Y pair. The key is the name plus the axis, such as CompanyCSZ and Y
        // giving CompanyCSZY.
        for (auto [index, axis, offset] : {std::tuple {l.yIndex, u'Y', 0}, std::tuple {l.xIndex, u'X', 2}})
            addBox(index, name + axis, caption + u' ' + axis + u':', 8, row, column + offset, 1)
                ->setMinimumWidth(coordinateWidth);
    }
    txtHelp_ = new QPlainTextEdit(fmeEnvSetup);
    txtHelp_->setObjectName(QStringLiteral("txtHelp"));
    txtHelp_->setReadOnly(true);
    txtHelp_->setMaximumHeight(txtHelp_->fontMetrics().lineSpacing() * 5);
    txtHelp_->setPlainText(QStringLiteral("The Envelope management screen allows you to make adjustments to \n"
                                          "the default envelope format. Select the envelop you wish to adjust\n"
                                          "or create a new envelope and adjust the position of the address, and\n"
                                          "as required."));

    fmePosSlider_ = new QGroupBox(QStringLiteral("Position Slider"), fmeEnvSetup);
    fmePosSlider_->setObjectName(QStringLiteral("fmePosSlider"));
    sldrY_ = new QSlider(Qt::Vertical, fmePosSlider_);
    sldrY_->setObjectName(QStringLiteral("sldrY"));
    // Slider steps, not twips: GetYCord turns each into a base position.
    sldrY_->setRange(14, 18);
    sldrY_->setValue(14);
    sldrY_->setSingleStep(1);
    sldrY_->setPageStep(5);
    sldrY_->setInvertedAppearance(true); // the smallest value at the top
    sldrY_->setMinimumHeight(sldrY_->fontMetrics().lineSpacing() * 5);
    sldrX_ = new QSlider(Qt::Horizontal, fmePosSlider_);
    sldrX_->setObjectName(QStringLiteral("sldrX"));
    sldrX_->setRange(1, 8);
    sldrX_->setValue(1);
    sldrX_->setSingleStep(1);
    sldrX_->setPageStep(5);
    // Connected after the ranges and start values are set: setRange(14, 18) alone moves a new
    // slider from 0 to 14, and that change would write positions into the boxes.
    connect(sldrY_, &QSlider::valueChanged, this, &frmSysEnvelopeSetup::SetAllYCords);
    connect(sldrX_, &QSlider::valueChanged, this, &frmSysEnvelopeSetup::SetAllXCords);
    auto* sliders = new QGridLayout(fmePosSlider_);
    sliders->addWidget(new QLabel(QStringLiteral("Y"), fmePosSlider_), 0, 0, Qt::AlignHCenter);
    sliders->addWidget(sldrY_, 1, 0, Qt::AlignHCenter);
    sliders->addWidget(new QLabel(QStringLiteral("X"), fmePosSlider_), 2, 1);
    sliders->addWidget(sldrX_, 2, 2);
    sliders->setColumnStretch(2, 1);

    cmdSave_ = Button(fmeEnvSetup, "cmdSave", "Save");
    cmdCancel_ = Button(fmeEnvSetup, "cmdCancel", "Cancel");
    connect(cmdSave_, &QPushButton::clicked, this, &frmSysEnvelopeSetup::cmdSave_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmSysEnvelopeSetup::cmdCancel_Click);
    auto* lower = new QHBoxLayout;
    lower->addWidget(txtHelp_, 2);
    lower->addWidget(fmePosSlider_, 1);
    auto* saveButtons = new QVBoxLayout;
    saveButtons->addWidget(cmdSave_);
    saveButtons->addWidget(cmdCancel_);
    saveButtons->addStretch(1);
    lower->addLayout(saveButtons);
    auto* setupBox = new QVBoxLayout(fmeEnvSetup);
    setupBox->addLayout(grid);
    setupBox->addLayout(lower);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(fmeEnvelopes, 1);
    outer->addWidget(fmeEnvSetup);

    // The window opens in browsing state, with the boxes, sliders, Save and Cancel disabled,
    // before the first row is shown.
    SetEditState(false);
    PopulateEnvelopes();
    KeyboardUse::PrepareDialog(this);
}

frmSysEnvelopeSetup::~frmSysEnvelopeSetup()
{
    // However the window goes, the screens behind it browse again.
    iEditMode = EditModeBrowse;
}

// Compares the key again after the lookup, so an index that belongs to another field gives nullptr
// and not the wrong box.
QLineEdit* frmSysEnvelopeSetup::box(const QString& key) const
{
    const int index = GetTextIndex(txtEnvInfo_, key);
    return DataField::of(txtEnvInfo_.at(index)) == key ? txtEnvInfo_.at(index) : nullptr;
}

QPushButton* frmSysEnvelopeSetup::button(const QString& objectName) const
{
    return findChild<QPushButton*>(objectName);
}

// QDialog brings accept(), reject(), Escape and the title bar's close button through here, so the
// mode is reset on each of these ways out. The destructor covers a window that is destroyed
// without being closed.
void frmSysEnvelopeSetup::done(int result)
{
    // Closing drops what was not saved.
    iEditMode = EditModeBrowse;
    QDialog::done(result);
}

bool frmSysEnvelopeSetup::eventFilter(QObject* watched, QEvent* event)
{
    // Only looks at the event: the base class result is returned, so the box still receives its
    // focus.
    if (event->type() == QEvent::FocusIn) {
        for (const auto& [index, edit] : txtEnvInfo_)
            if (watched == edit)
                txtHelp_->setPlainText(HelpOf(index));
    }
    return QDialog::eventFilter(watched, event);
}

// Switches between two exclusive states: the boxes, sliders, Save and Cancel are enabled for
// editing, New, Edit and Delete for browsing. It does not touch iEditMode, so a caller sets both.
void frmSysEnvelopeSetup::SetEditState(bool bEdit)
{
    for (QWidget* w :
        {static_cast<QWidget*>(cmdSave_), static_cast<QWidget*>(cmdCancel_), static_cast<QWidget*>(fmePosSlider_)})
        w->setEnabled(bEdit);
    for (const auto& [index, edit] : txtEnvInfo_)
        edit->setEnabled(bEdit);
    for (QPushButton* b : {cmdNew_, cmdEdit_, cmdDelete_})
        b->setEnabled(!bEdit);
}

void frmSysEnvelopeSetup::PopulateEnvelopes()
{
    // Lives to the end of the method, over the refill and the selection of the first row, while
    // the inner block ends the busy state before that selection. The handler is therefore called
    // explicitly at the end.
    ListRow::Quiet quiet(lvEnvelopes_);
    {
        BusyGuard busy;
        // Runs before the connection is checked, so without a connection or after a failed query
        // the list stays empty.
        lvEnvelopes_->clear();
        DbConnection* db = cTWK::Instance().Connection();
        if (!db)
            return;
        DbError error;
        std::optional<QSqlQuery> q = db->select(
            {QStringLiteral("SELECT \"EnvID\", \"Description\", \"WhoStamp\", \"DateStamp\" FROM \"Envelopes\" "
                            "ORDER BY \"EnvID\""),
                {}},
            &error);
        if (!q) {
            Prompter::current().error(QString(), error.errorLine());
            return;
        }
        while (q->next()) {
            auto* row = new QTreeWidgetItem(lvEnvelopes_);
            row->setText(0, GetFieldText(*q, QStringLiteral("EnvID")));
            for (const char* key : {"Description", "WhoStamp", "DateStamp"})
                row->setText(GetColumnIndex(lvEnvelopes_, QLatin1String(key)), GetFieldText(*q, QLatin1String(key)));
        }
    }
    if (lvEnvelopes_->topLevelItemCount() > 0)
        lvEnvelopes_->setCurrentItem(lvEnvelopes_->topLevelItem(0));
    lvEnvelopes_Click();
}

// Reads the layout again by its ID and does not rely on the list's texts, which lack the
// positions. An ID that is no longer found gives an empty cEnvelope, so the boxes go blank while
// current_ still holds a value.
void frmSysEnvelopeSetup::lvEnvelopes_Click()
{
    QTreeWidgetItem* row = lvEnvelopes_->currentItem();
    if (lvEnvelopes_->topLevelItemCount() == 0 || !row)
        return;
    current_ = cTWK::Instance().GetEnvelope(row->text(0)).value_or(cEnvelope {});
    // Counted from 1, so the first row is 1 and 0 can mean that no row has been shown.
    remembered_ = lvEnvelopes_->indexOfTopLevelItem(row) + 1;
    ShowSelected();
}

// Needs current_ to hold a value, since dereferencing an empty optional is undefined;
// lvEnvelopes_Click sets it just before the call.
void frmSysEnvelopeSetup::ShowSelected()
{
    const cEnvelope& e = *current_;
    SetTextByField(txtEnvInfo_, QStringLiteral("EnvID"), e.EnvID);
    SetTextByField(txtEnvInfo_, QStringLiteral("Description"), e.Description);
    for (const Line& l : kLines) {
        txtEnvInfo_.at(l.yIndex)->setText(e.Detail.*(l.y));
        txtEnvInfo_.at(l.xIndex)->setText(e.Detail.*(l.x));
    }
}

// Turns a slider step into the Y of the block's top line, in twips. Step 15 gives 15 * 800 =
// 12000. Step 16 gives 12800, which is cut to 15840 - 360 - 2750 = 12730, so the barcode at 12730
// + 2450 = 15180 still has its 300 above the margin at 15480. Steps 17 and 18 end at 12730 too.
int frmSysEnvelopeSetup::GetYCord(int value)
{
    const int base = std::clamp(value * 800, 8000, 18000);
    // No line of the block may fall below the page's printable area.
    return std::min(base, kPageHeight - kMargin - kBlockHeight);
}

// Works like GetYCord across the page, with a limit of 12240 - 360 - 4320 = 7560. The slider's
// steps 1 to 8 give 800 to 6400 and stay below it; a call with 10 would give 8000 and be cut to
// 7560. At step 1 the barcode, 300 to the left, stands at 500.
int frmSysEnvelopeSetup::GetXCord(int value)
{
    const int base = std::clamp(value * 800, 500, 8000);
    return std::min(base, kPageWidth - kMargin - kBlockWidth);
}

// Replaces each Y box, including numbers typed by hand, and leaves the X boxes alone. At step 15
// CompanyImage gets 12000 and RecipAddress1 gets 12000 + 1950 = 13950. Nothing is stored until
// Save reads the boxes.
void frmSysEnvelopeSetup::SetAllYCords(int value)
{
    const int base = GetYCord(value);
    for (const Line& l : kLines)
        txtEnvInfo_.at(l.yIndex)->setText(QString::number(base + l.yOffset));
}

// The same for the X boxes: step 2 gives 1600 on each line but the barcode, which gets 1300.
void frmSysEnvelopeSetup::SetAllXCords(int value)
{
    const int base = GetXCord(value);
    for (const Line& l : kLines)
        txtEnvInfo_.at(l.xIndex)->setText(QString::number(base + l.xOffset));
}

// Leaves the list's selection and remembered_ as they are, so Cancel can return to the row shown
// before.
void frmSysEnvelopeSetup::cmdNew_Click()
{
    iEditMode = EditModeNew;
    // Must come before setFocus, because a disabled box cannot take the focus.
    SetEditState(true);
    ClearTextBoxes(txtEnvInfo_);
    txtEnvInfo_.at(0)->setFocus();
}

QTreeWidgetItem* frmSysEnvelopeSetup::RowToChange() const
{
    QTreeWidgetItem* row = lvEnvelopes_->currentItem();
    if (lvEnvelopes_->topLevelItemCount() == 0 || !row)
        return nullptr;
    // Tested after the row, so the busy message appears only when a row is selected.
    if (iEditMode != EditModeBrowse) {
        Prompter::current().info(QString(), kBusyMessage);
        return nullptr;
    }
    return row;
}

void frmSysEnvelopeSetup::cmdEdit_Click()
{
    QTreeWidgetItem* row = RowToChange();
    if (!row)
        return;
    iEditMode = EditModeEdit;
    SetEditState(true);
    // Read again as editing starts. CheckInput compares the typed ID with this copy, and
    // cmdSave_Click hands it to CompareAndUpdate as the stored side.
    current_ = cTWK::Instance().GetEnvelope(row->text(0)).value_or(cEnvelope {});
}

// Asks first, deletes the record and only then the row, so a refused or failed deletion leaves the
// list as it was.
void frmSysEnvelopeSetup::cmdDelete_Click()
{
    QTreeWidgetItem* row = RowToChange();
    if (!row)
        return;
    if (!Prompter::current().yesNo(
            QString(), QStringLiteral("WARNING! Are you sure you wish to delete this envelope?")))
        return;
    // Taken while the row still exists; its number is needed after the item is gone.
    int position = lvEnvelopes_->indexOfTopLevelItem(row) + 1;
    cEnvelope doomed = cTWK::Instance().GetEnvelope(row->text(0)).value_or(cEnvelope {});
    bool deleted = false;
    {
        BusyGuard busy(QStringLiteral("Deleting envelope record...."));
        deleted = cTWK::Instance().Delete(doomed, RecordKind::Envelope, false);
    }
    if (!deleted)
        return;
    {
        // Deleting the item takes it out of the tree, and Qt may move the current row by itself
        // meanwhile; quiet spans just that step.
        ListRow::Quiet quiet(lvEnvelopes_);
        delete row;
    }
    if (lvEnvelopes_->topLevelItemCount() == 0) {
        ClearTextBoxes(txtEnvInfo_);
        // With no layout left nothing is selected, so CheckInput must not find an old ID to
        // compare with.
        current_.reset();
        return;
    }
    // The number now belongs to the row that followed the deleted one: after deleting row 2 of 4,
    // it names the former row 3.
    ListRow::Show(lvEnvelopes_, position);
}

// Gathers every complaint into one text, so the user sees them together; an empty result means the
// boxes may be saved. Each box has to be filled, unused lines' positions included, and the message
// names the field by its key, as in "-RecipCSZY is required."
QString frmSysEnvelopeSetup::CheckInput() const
{
    QString lines;
    for (const auto& [index, edit] : txtEnvInfo_)
        if (edit->text().isEmpty())
            lines += u'-' + DataField::of(edit) + QStringLiteral(" is required.\r\n");
    const QString id = txtEnvInfo_.at(0)->text();
    // A new layout, or a changed one under another ID, may not take an ID that is in use.
    const bool newID = iEditMode == EditModeNew || (current_ && id != current_->EnvID);
    DbConnection* db = cTWK::Instance().Connection();
    if (newID && !id.isEmpty() && db) {
        std::optional<QSqlQuery> q
            = db->select({QStringLiteral("SELECT 1 FROM \"Envelopes\" WHERE \"EnvID\" = ?"), {BindText(id)}});
        // A query that fails adds no line here; the save itself then reports success or failure
        // through its result.
        if (q && q->next())
            lines += QStringLiteral(
                "-A envelope with this ID already exists. Please choose another ID and try again.\r\n");
    }
    return lines;
}

// Builds a whole new record and leaves current_ alone, since an update needs the old and the new
// side by side.
cEnvelope frmSysEnvelopeSetup::FromBoxes() const
{
    const QString who = cTWK::Instance().CurrentUser.UserID;
    // Taken once, so the envelope and its detail carry the same stamp.
    const QString when = Clock::stamp();
    cEnvelope e;
    e.EnvID = GetTextByField(txtEnvInfo_, QStringLiteral("EnvID"));
    // The lists show a layout as its ID, "-" and its description.
    e.Description = GetTextByField(txtEnvInfo_, QStringLiteral("Description")).remove(u'-');
    e.WhoStamp = who;
    e.DateStamp = when;
    // The detail carries the same ID as its envelope, also when the ID was changed.
    e.Detail.EnvID = e.EnvID;
    for (const Line& l : kLines) {
        e.Detail.*(l.y) = txtEnvInfo_.at(l.yIndex)->text();
        e.Detail.*(l.x) = txtEnvInfo_.at(l.xIndex)->text();
    }
    e.Detail.WhoStamp = who;
    e.Detail.DateStamp = when;
    return e;
}

// Checks, stores, then brings the list into line, in that order. A failed check or store returns
// early with the mode and the boxes unchanged, so the user can correct the entries and save again,
// or cancel.
void frmSysEnvelopeSetup::cmdSave_Click()
{
    if (const QString lines = CheckInput(); !lines.isEmpty()) {
        Prompter::current().info(
            QString(), QStringLiteral("The following errors were encountered while saving your data:\r\n") + lines);
        return;
    }
    cTWK& twk = cTWK::Instance();
    cEnvelope saved = FromBoxes();
    {
        BusyGuard busy;
        if (iEditMode == EditModeEdit) {
            cEnvelope stored = current_.value_or(cEnvelope {});
            if (!twk.CompareAndUpdate(stored, saved, RecordKind::Envelope, false))
                return;
            // The list row is changed in place from the boxes, without reading the table again.
            QTreeWidgetItem* row = lvEnvelopes_->currentItem();
            const int index = row ? lvEnvelopes_->indexOfTopLevelItem(row) + 1 : 0;
            if (index > 0) {
                UpdateListRowFromFields(lvEnvelopes_, index, txtEnvInfo_, saved.DateStamp, saved.WhoStamp);
                remembered_ = index;
            }
        } else {
            if (!twk.Insert(saved, RecordKind::Envelope, false))
                return;
            // Noted before the new row is added, to tell whether a row was selected at that time.
            QTreeWidgetItem* selected = lvEnvelopes_->currentItem();
            const std::optional<int> added
                = AddListRowFromFields(lvEnvelopes_, txtEnvInfo_, saved.DateStamp, saved.WhoStamp);
            // The earlier selection stays the one to show; the new row is shown only if nothing
            // was selected. The index is worked out after the adding, so it holds even if the new
            // row went in above.
            remembered_ = selected ? lvEnvelopes_->indexOfTopLevelItem(selected) + 1 : added.value_or(0);
        }
    }
    int row = remembered_;
    ListRow::Show(lvEnvelopes_, row);
    iEditMode = EditModeBrowse;
    SetEditState(false);
}

// Drops the typed text by showing the remembered row again. The range test covers 0, when no row
// was ever shown, and a number beyond the end of a list that has become shorter; the boxes then
// keep their contents.
void frmSysEnvelopeSetup::cmdCancel_Click()
{
    iEditMode = EditModeBrowse;
    SetEditState(false);
    if (remembered_ >= 1 && remembered_ <= lvEnvelopes_->topLevelItemCount()) {
        int row = remembered_;
        ListRow::Show(lvEnvelopes_, row);
    }
}
