#include "reports/ui/frmSysEnvelopeSetup.h"

#include "app/AppGlobals.h"
#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/RecordsetHelpers.h"
#include "app/StatusReporter.h"
#include "data/cTWK.h"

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

namespace {

using Position = QString cEnvelopeDetail::*;

struct Box
{
    int index;
    const char* key;
    const char* label;
    Position position; // nullptr for the ID and the description
    int yOffset;       // from the Y slider's base; -1 for an X box or no position
    int xOffset;       // from the X slider's base; -1 for a Y box or no position
};

using D = cEnvelopeDetail;
constexpr int kNo = -1;

// The boxes in their order on the window: the ID and the description, the payer's block, then
// the recipient's block. Each line of a block stands at a fixed distance from the slider's base.
const Box kBoxes[] = {
    {0, "EnvID", "ID:", nullptr, kNo, kNo},
    {21, "Description", "Description:", nullptr, kNo, kNo},
    {1, "CompanyImageY", "Company Image Y:", &D::CompanyImageY, 0, kNo},
    {2, "CompanyImageX", "Company Image X:", &D::CompanyImageX, kNo, 0},
    {3, "CompanyName1Y", "Company Name1 Y:", &D::CompanyName1Y, 250, kNo},
    {4, "CompanyName1X", "Company Name1 X:", &D::CompanyName1X, kNo, 0},
    {5, "CompanyName2Y", "Company Name2 Y:", &D::CompanyName2Y, 500, kNo},
    {6, "CompanyName2X", "Company Name2 X:", &D::CompanyName2X, kNo, 0},
    {7, "CompanyAddress1Y", "Company Address1 Y:", &D::CompanyAddress1Y, 750, kNo},
    {9, "CompanyAddress1X", "Company Address1 X:", &D::CompanyAddress1X, kNo, 0},
    {8, "CompanyCSZY", "Company CSZ Y:", &D::CompanyCSZY, 1000, kNo},
    {15, "CompanyCSZX", "Company CSZ X:", &D::CompanyCSZX, kNo, 0},
    {14, "RecipBarcodeY", "Recip. Barcode Y:", &D::RecipBarcodeY, 2450, kNo},
    {13, "RecipBarcodeX", "Recip. Barcode X:", &D::RecipBarcodeX, kNo, -300},
    {12, "RecipName1Y", "Recip. Name1 Y:", &D::RecipName1Y, 1450, kNo},
    {11, "RecipName1X", "Recip. Name1 X:", &D::RecipName1X, kNo, 0},
    {10, "RecipName2Y", "Recip. Name2 Y:", &D::RecipName2Y, 1700, kNo},
    {16, "RecipName2X", "Recip. Name2 X:", &D::RecipName2X, kNo, 0},
    {18, "RecipAddress1Y", "Recip. Address1 Y:", &D::RecipAddress1Y, 1950, kNo},
    {19, "RecipAddress1X", "Recip. Address1 X:", &D::RecipAddress1X, kNo, 0},
    {17, "RecipCSZY", "Recip. CSZ Y:", &D::RecipCSZY, 2200, kNo},
    {20, "RecipCSZX", "Recip. CSZ X:", &D::RecipCSZX, kNo, 0},
};
constexpr int kBoxCount = 22;

// A Letter page and the margin every printer keeps, in twips.
constexpr int kPageHeight = 15840;
constexpr int kPageWidth = 12240;
constexpr int kMargin = 360;
// The lowest line of a layout is the barcode, 2450 below the base; the widest are the name and
// address lines of 40 characters.
constexpr int kBlockHeight = 2450 + 300;
constexpr int kBlockWidth = 4320;

const QString kCoordinateHelp =
    QStringLiteral("Enter the cordinates where this field should be placed on the printed form in twips. ");
const QString kBusyMessage =
    QStringLiteral("Please save or cancel your existing working before creating a new record.");

QString HelpOf(const Box& b)
{
    if (b.index == 0)
        return QStringLiteral("Enter a helpful ID for this envelope. E.G. NUMBER10, or Number9812.");
    if (b.index == 21)
        return QStringLiteral(
            "Enter a description for this envelope. E.G. 'Number 10 envelope for printing all forms.'");
    return kCoordinateHelp;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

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
    for (int i = 0; i < columns.size(); ++i)
        SetColumnKey(lvEnvelopes_, i, columns[i]);
    lvEnvelopes_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(lvEnvelopes_, &QTreeWidget::itemClicked, this, [this] { lvEnvelopes_Click(); });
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
    for (int n = 0; n < kBoxCount; ++n) {
        const Box& b = kBoxes[n];
        auto* edit = new QLineEdit(fmeEnvSetup);
        edit->setObjectName(QStringLiteral("txtEnvInfo_") + QString::number(b.index));
        edit->setMaxLength(b.index == 0 ? 10 : b.index == 21 ? 255 : 8);
        if (b.position)
            edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 16);
        DataField::set(edit, QLatin1String(b.key));
        edit->installEventFilter(this);
        auto* label = new QLabel(QLatin1String(b.label), fmeEnvSetup);
        label->setBuddy(edit);
        txtEnvInfo_[b.index] = edit;
        int row = 0;
        int column = 0;
        if (n < 2) {
            row = n;
        } else {
            const int k = n - 2;             // 0..19: ten elements, Y then X
            const int element = k / 2;       // 0..4 payer, 5..9 recipient
            row = 2 + element % 5;
            column = (element < 5 ? 0 : 4) + (k % 2) * 2;
        }
        grid->addWidget(label, row, column, Qt::AlignRight);
        grid->addWidget(edit, row, column + 1, 1, n < 2 ? 7 : 1);
        if (previous)
            setTabOrder(previous, edit);
        previous = edit;
    }
    txtHelp_ = new QPlainTextEdit(fmeEnvSetup);
    txtHelp_->setObjectName(QStringLiteral("txtHelp"));
    txtHelp_->setReadOnly(true);
    txtHelp_->setMaximumHeight(txtHelp_->fontMetrics().lineSpacing() * 5);
    txtHelp_->setPlainText(
        QStringLiteral("The Envelope management screen allows you to make adjustments to \n"
                       "the default envelope format. Select the envelop you wish to adjust\n"
                       "or create a new envelope and adjust the position of the address, and\n"
                       "as required."));

    fmePosSlider_ = new QGroupBox(QStringLiteral("Position Slider"), fmeEnvSetup);
    fmePosSlider_->setObjectName(QStringLiteral("fmePosSlider"));
    sldrY_ = new QSlider(Qt::Vertical, fmePosSlider_);
    sldrY_->setObjectName(QStringLiteral("sldrY"));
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

    SetEditState(false);
    PopulateEnvelopes();
}

frmSysEnvelopeSetup::~frmSysEnvelopeSetup()
{
    // However the window goes, the screens behind it browse again.
    iEditMode = EditModeBrowse;
}

QLineEdit* frmSysEnvelopeSetup::box(const QString& key) const
{
    const int index = GetTextIndex(txtEnvInfo_, key);
    return DataField::of(txtEnvInfo_.at(index)) == key ? txtEnvInfo_.at(index) : nullptr;
}

QPushButton* frmSysEnvelopeSetup::button(const QString& objectName) const
{
    return findChild<QPushButton*>(objectName);
}

void frmSysEnvelopeSetup::done(int result)
{
    // Closing drops what was not saved.
    iEditMode = EditModeBrowse;
    QDialog::done(result);
}

bool frmSysEnvelopeSetup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        for (const Box& b : kBoxes)
            if (watched == txtEnvInfo_.at(b.index))
                txtHelp_->setPlainText(HelpOf(b));
    }
    return QDialog::eventFilter(watched, event);
}

void frmSysEnvelopeSetup::SetEditState(bool bEdit)
{
    for (QWidget* w : {static_cast<QWidget*>(cmdSave_), static_cast<QWidget*>(cmdCancel_),
             static_cast<QWidget*>(fmePosSlider_)})
        w->setEnabled(bEdit);
    for (const auto& [index, edit] : txtEnvInfo_)
        edit->setEnabled(bEdit);
    for (QPushButton* b : {cmdNew_, cmdEdit_, cmdDelete_})
        b->setEnabled(!bEdit);
}

void frmSysEnvelopeSetup::PopulateEnvelopes()
{
    {
        BusyGuard busy;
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
            Prompter::current().error(QString(), QStringLiteral("Error: ") + error.number + u'-' + error.text);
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

void frmSysEnvelopeSetup::lvEnvelopes_Click()
{
    QTreeWidgetItem* row = lvEnvelopes_->currentItem();
    if (lvEnvelopes_->topLevelItemCount() == 0 || !row)
        return;
    current_ = cTWK::Instance().GetEnvelope(row->text(0)).value_or(cEnvelope {});
    remembered_ = lvEnvelopes_->indexOfTopLevelItem(row) + 1;
    ShowSelected();
}

void frmSysEnvelopeSetup::ShowSelected()
{
    const cEnvelope& e = *current_;
    SetTextByField(txtEnvInfo_, QStringLiteral("EnvID"), e.EnvID);
    SetTextByField(txtEnvInfo_, QStringLiteral("Description"), e.Description);
    for (const Box& b : kBoxes)
        if (b.position)
            SetTextByField(txtEnvInfo_, QLatin1String(b.key), e.Detail.*(b.position));
}

int frmSysEnvelopeSetup::GetYCord(int value)
{
    const int base = std::clamp(value * 800, 8000, 18000);
    // No line of the block may fall below the page's printable area.
    return std::min(base, kPageHeight - kMargin - kBlockHeight);
}

int frmSysEnvelopeSetup::GetXCord(int value)
{
    const int base = std::clamp(value * 800, 500, 8000);
    return std::min(base, kPageWidth - kMargin - kBlockWidth);
}

void frmSysEnvelopeSetup::SetAllYCords(int value)
{
    const int base = GetYCord(value);
    for (const Box& b : kBoxes)
        if (b.yOffset != kNo)
            txtEnvInfo_.at(b.index)->setText(QString::number(base + b.yOffset));
}

void frmSysEnvelopeSetup::SetAllXCords(int value)
{
    const int base = GetXCord(value);
    for (const Box& b : kBoxes)
        if (b.xOffset != kNo)
            txtEnvInfo_.at(b.index)->setText(QString::number(base + b.xOffset));
}

void frmSysEnvelopeSetup::cmdNew_Click()
{
    iEditMode = EditModeNew;
    SetEditState(true);
    ClearTextBoxes(txtEnvInfo_);
    txtEnvInfo_.at(0)->setFocus();
}

void frmSysEnvelopeSetup::cmdEdit_Click()
{
    QTreeWidgetItem* row = lvEnvelopes_->currentItem();
    if (lvEnvelopes_->topLevelItemCount() == 0 || !row)
        return;
    if (iEditMode != EditModeBrowse) {
        Prompter::current().info(QString(), kBusyMessage);
        return;
    }
    iEditMode = EditModeEdit;
    SetEditState(true);
    current_ = cTWK::Instance().GetEnvelope(row->text(0)).value_or(cEnvelope {});
}

void frmSysEnvelopeSetup::cmdDelete_Click()
{
    QTreeWidgetItem* row = lvEnvelopes_->currentItem();
    if (lvEnvelopes_->topLevelItemCount() == 0 || !row)
        return;
    if (iEditMode != EditModeBrowse) {
        Prompter::current().info(QString(), kBusyMessage);
        return;
    }
    if (!Prompter::current().yesNo(QString(), QStringLiteral("WARNING! Are you sure you wish to delete this envelope?")))
        return;
    int position = lvEnvelopes_->indexOfTopLevelItem(row) + 1;
    cEnvelope doomed = cTWK::Instance().GetEnvelope(row->text(0)).value_or(cEnvelope {});
    bool deleted = false;
    {
        BusyGuard busy(QStringLiteral("Deleting envelope record...."));
        deleted = cTWK::Instance().Delete(doomed, QStringLiteral("ENVELOPE"), false);
    }
    if (!deleted)
        return;
    delete row;
    if (lvEnvelopes_->topLevelItemCount() == 0) {
        ClearTextBoxes(txtEnvInfo_);
        current_.reset();
        return;
    }
    SelectListRow(lvEnvelopes_, position);
    lvEnvelopes_Click();
}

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
        std::optional<QSqlQuery> q =
            db->select({QStringLiteral("SELECT 1 FROM \"Envelopes\" WHERE \"EnvID\" = ?"), {BindText(id)}});
        if (q && q->next())
            lines += QStringLiteral("-A envelope with this ID already exists. Please choose another ID and try again.\r\n");
    }
    return lines;
}

cEnvelope frmSysEnvelopeSetup::FromBoxes() const
{
    const QString who = cTWK::Instance().CurrentUser.UserID;
    const QString when = Clock::stamp();
    cEnvelope e;
    e.EnvID = GetTextByField(txtEnvInfo_, QStringLiteral("EnvID"));
    // The lists show a layout as its ID, "-" and its description.
    e.Description = GetTextByField(txtEnvInfo_, QStringLiteral("Description")).remove(u'-');
    e.WhoStamp = who;
    e.DateStamp = when;
    e.Detail.EnvID = e.EnvID;
    for (const Box& b : kBoxes)
        if (b.position)
            e.Detail.*(b.position) = txtEnvInfo_.at(b.index)->text();
    e.Detail.WhoStamp = who;
    e.Detail.DateStamp = when;
    return e;
}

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
            if (!twk.CompareAndUpdate(stored, saved, QStringLiteral("ENVELOPE"), false))
                return;
            QTreeWidgetItem* row = lvEnvelopes_->currentItem();
            const int index = row ? lvEnvelopes_->indexOfTopLevelItem(row) + 1 : 0;
            if (index > 0) {
                UpdateListRowFromFields(lvEnvelopes_, index, txtEnvInfo_, saved.DateStamp, saved.WhoStamp);
                remembered_ = index;
            }
        } else {
            if (!twk.Insert(saved, QStringLiteral("ENVELOPE"), false))
                return;
            QTreeWidgetItem* selected = lvEnvelopes_->currentItem();
            const std::optional<int> added =
                AddListRowFromFields(lvEnvelopes_, txtEnvInfo_, saved.DateStamp, saved.WhoStamp);
            remembered_ = selected ? lvEnvelopes_->indexOfTopLevelItem(selected) + 1 : added.value_or(0);
        }
    }
    int row = remembered_;
    SelectListRow(lvEnvelopes_, row);
    lvEnvelopes_Click();
    iEditMode = EditModeBrowse;
    SetEditState(false);
}

void frmSysEnvelopeSetup::cmdCancel_Click()
{
    iEditMode = EditModeBrowse;
    SetEditState(false);
    if (remembered_ >= 1 && remembered_ <= lvEnvelopes_->topLevelItemCount()) {
        int row = remembered_;
        SelectListRow(lvEnvelopes_, row);
        lvEnvelopes_Click();
    }
}
