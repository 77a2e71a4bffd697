#include "data/ui/frmSysRecipients.h"

#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/RecordsetHelpers.h"
#include "app/StatusReporter.h"
#include "app/Twips.h"
#include "data/RowReader.h"
#include "data/cTWK.h"
#include "data/ui/RecipientAutoFill.h"
#include "forms/FormCatalogue.h"
#include "forms/ui/PanelFactory.h"
#include "reports/ui/EnvelopeList.h"
#include "widgets/AccessKeys.h"
#include "widgets/ControlArrays.h"
#include "widgets/HelpTag.h"
#include "widgets/ListRow.h"
#include "widgets/ScreenHost.h"
#include "widgets/SearchStrip.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The forms in the order their tabs stand, by their index in the catalogue (iFormTab).
constexpr std::array<int, 29> kTabForms
    = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 27, 28, 23, 24, 25, 26, 0};

struct ListColumn
{
    const char* key;
    int width; // twips; 1 hides the column
};
constexpr ListColumn kColumns[] = {{"CompanyID", 1}, {"FormID", 1000}, {"BatchID", 1}, {"Seq", 1000}, {"TaxID", 1500},
    {"TINType", 1}, {"NameControl", 1}, {"AccountNum", 1440}, {"OfficeCode", 1}, {"ForeignCountry", 1440},
    {"Name1", 1440}, {"Name2", 1440}, {"Address1", 1440}, {"City", 1440}, {"State", 1440}, {"ZipCode", 1440},
    {"CorrectedReturn", 1}, {"BTINStatus", 1}, {"BTINResult", 1}, {"MailingStatus", 1}, {"PrintingStatus", 1},
    {"EFileStatus", 1}, {"SysValidated", 1}, {"WhoStamp", 1440}, {"DateStamp", 1440}};

const QList<SearchField> kSearchBoxes = {
    {"FormID", "Form ID",
        "Enter the FormID of the form you wish to filter by. Wildcards are permited. E.G. 1099* would mean any form "
        "that started with 1099, in this case excluding forms 5498, and 1098. Valid FormIDs: 1098, "
        "1098C,1098E,1098T,1099A,1099B,1099C,1099CAP,1099DIV,1099G,1099H,1099INT,1099LTC,1099MISC,1099OID,1099PATR,"
        "1099Q,1099R,1099S,1099SA,5498,5498ESA,5498SA,W2G"},
    {"TaxID", "Tax ID", "Enter the TaxID of the recipient you wish to display. Wildcards are permitted. "},
    {"Name1", "Name", "Enter the Name of the recipient you wish to display. Wildcards are permitted. "},
    {"Address1", "Addr", "Enter the address of the recipients you wish to display. Wildcards are permitted. "},
};

QString Caption(int formTab)
{
    const std::string_view c = FormCatalogue::kForms[std::size_t(formTab)].caption;
    return QString::fromLatin1(c.data(), qsizetype(c.size()));
}

QString FormIdOf(int formTab)
{
    return FormCatalogue::toQString(FormCatalogue::kForms[std::size_t(formTab)].formId);
}

QPushButton* Button(QWidget* parent, const char* name, const char* text, int widthTwips)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumWidth(Twips::toPixels(widthTwips));
    return b;
}

} // namespace

frmSysRecipients::frmSysRecipients(QWidget* parent)
    : TwkScreen(ScreenId, parent)
{
    setObjectName(QStringLiteral("frmSysRecipients"));
    setWindowTitle(QStringLiteral("Manage Recipients"));
    auto* layout = new QVBoxLayout(this);
    fmeRecips_ = new QGroupBox(QStringLiteral("Identify Recipients"), this);
    fmeMForms_ = new QGroupBox(QStringLiteral("Manage Recipient Information"), this);
    layout->addWidget(fmeRecips_);
    layout->addWidget(fmeMForms_, 1);
    buildUpperFrame(fmeRecips_);
    buildLowerFrame(fmeMForms_);

    // Load: the 1099-MISC tab, every panel disabled, browse.
    SelectFormTab(QStringLiteral("1099-MISC"));
    SetAllFormsState(false);
    iEditMode = EditModeBrowse;
    SetEditMode(false);
}

frmSysRecipients::~frmSysRecipients() = default;

void frmSysRecipients::buildUpperFrame(QGroupBox* frame)
{
    auto* grid = new QGridLayout(frame);
    auto* search = new QHBoxLayout;
    auto* strip = new SearchStrip(kSearchBoxes, {SearchStrip::Captions::Beside}, frame);
    for (std::size_t i = 0; i < txtSearchParams_.size(); ++i) {
        txtSearchParams_[i] = strip->boxes().at(qsizetype(i));
        txtSearchParams_[i]->installEventFilter(this);
    }
    cmdSearch_ = strip->goButton();
    cmdSearch_->setMinimumWidth(Twips::toPixels(600));
    connect(strip, &SearchStrip::search, this, &frmSysRecipients::cmdSearch_Click);
    search->addWidget(strip);
    search->addWidget(new QLabel(QStringLiteral("Env:"), frame));
    lstPEnvelopes_ = new QComboBox(frame);
    lstPEnvelopes_->setObjectName(QStringLiteral("lstPEnvelopes"));
    lstPEnvelopes_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    search->addWidget(lstPEnvelopes_);
    grid->addLayout(search, 0, 0, 1, 2);

    lvRecips_ = new QTreeWidget(frame);
    lvRecips_->setObjectName(QStringLiteral("lvRecips"));
    lvRecips_->setRootIsDecorated(false);
    lvRecips_->setAllColumnsShowFocus(true);
    lvRecips_->setColumnCount(int(std::size(kColumns)));
    QStringList headers;
    for (const ListColumn& c : kColumns)
        headers << QString::fromLatin1(c.key);
    lvRecips_->setHeaderLabels(headers);
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        SetColumnKey(lvRecips_, i, headers[i]);
        if (kColumns[i].width == 1)
            lvRecips_->setColumnHidden(i, true);
        else
            SetColumnWidth(lvRecips_, i, Twips::toPixels(kColumns[i].width));
    }
    lvRecips_->setMinimumHeight(Twips::toPixels(2400));
    lvRecips_->installEventFilter(this);
    // The panel shows the row the buttons act on, however it became the current one.
    ListRow::Follow(lvRecips_, [this] { lvRecips_Click(); });
    // A click on a column header sorts the list by that column.
    lvRecips_->header()->setSectionsClickable(true);
    lvRecips_->header()->setSortIndicatorShown(true);
    connect(lvRecips_->header(), &QHeaderView::sectionClicked, this, &frmSysRecipients::lvRecips_ColumnClick);
    // A left press where there is no row reopens the selected one (eventFilter); the right button
    // or the menu keys put up the main window's recipient menu, whose items come back as editRecip.
    lvRecips_->viewport()->installEventFilter(this);
    ScreenHost::OfferRecordMenu(lvRecips_, this, ScreenHost::RecordMenu::Recipient);
    grid->addWidget(lvRecips_, 1, 0, 1, 2);

    lblDisplaying_ = new QLabel(frame);
    lblDisplaying_->setObjectName(QStringLiteral("lblDisplaying"));
    grid->addWidget(lblDisplaying_, 2, 0);
    pbLRecips_ = new QProgressBar(frame);
    pbLRecips_->setObjectName(QStringLiteral("pbLRecips"));
    pbLRecips_->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: rgb(244, 123, 32); }"));
    pbLRecips_->hide();
    grid->addWidget(pbLRecips_, 2, 1);

    auto* buttons = new QHBoxLayout;
    cmdNew_ = Button(frame, "cmdNew", "New", 1275);
    cmdEdit_ = Button(frame, "cmdEdit", "Edit", 1275);
    cmdDelete_ = Button(frame, "cmdDelete", "Delete", 1275);
    cmdPrintRecip_ = Button(frame, "cmdPrintRecip", "Print Recipient", 1635);
    connect(cmdNew_, &QPushButton::clicked, this, &frmSysRecipients::cmdNew_Click);
    connect(cmdEdit_, &QPushButton::clicked, this, &frmSysRecipients::cmdEdit_Click);
    connect(cmdDelete_, &QPushButton::clicked, this, &frmSysRecipients::cmdDelete_Click);
    connect(cmdPrintRecip_, &QPushButton::clicked, this, &frmSysRecipients::cmdPrintRecip_Click);
    for (QPushButton* b : {cmdNew_, cmdEdit_, cmdDelete_, cmdPrintRecip_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    grid->addLayout(buttons, 3, 0, 1, 2);
}

void frmSysRecipients::buildLowerFrame(QGroupBox* frame)
{
    auto* v = new QVBoxLayout(frame);
    auto* top = new QHBoxLayout;
    lblStatus_ = new QLabel(frame);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setMinimumWidth(Twips::toPixels(4395));
    cmdApplyAcctNums_ = Button(frame, "cmdApplyAcctNums", "Apply Account Nums", 2295);
    cmdCancel_ = Button(frame, "cmdCancel", "Cancel", 1275);
    cmdSave_ = Button(frame, "cmdSave", "Save", 1275);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmSysRecipients::cmdCancel_Click);
    connect(cmdApplyAcctNums_, &QPushButton::clicked, this, &frmSysRecipients::cmdApplyAcctNums_Click);
    connect(cmdSave_, &QPushButton::clicked, this, &frmSysRecipients::cmdSave_Click);
    top->addWidget(lblStatus_, 1);
    for (QPushButton* b : {cmdApplyAcctNums_, cmdCancel_, cmdSave_})
        top->addWidget(b);
    v->addLayout(top);

    tsForms_ = new QTabWidget(frame);
    tsForms_->setObjectName(QStringLiteral("tsForms"));
    tsForms_->setUsesScrollButtons(true);
    tsForms_->setElideMode(Qt::ElideNone);
    const std::array<irsfPanel*, 29> made = PanelFactory::createAll(nullptr);
    for (int i = 0; i < kForms; ++i)
        panels_[std::size_t(i)] = made[std::size_t(i)];
    for (int formTab : kTabForms) {
        auto* page = new QWidget;
        irsfPanel* p = panels_[std::size_t(formTab)];
        p->setParent(page);
        p->move(Twips::toPixels(45), Twips::toPixels(945));
        p->resize(p->sizeHint());
        page->setMinimumSize(p->x() + p->width() + Twips::toPixels(60), p->y() + p->height() + Twips::toPixels(1400));
        connect(p, &irsfPanel::helpText, this, &TwkScreen::helpText);
        connect(
            p, &irsfPanel::scrollBoxFocused, this, [this, p](int boxTopTwips) { BringBoxIntoView(p, boxTopTwips); });
        p->setRecipientFill(RecipientAutoFill::Lookup());
        pages_[std::size_t(formTab)] = page;
        tsForms_->addTab(page, Caption(formTab));
    }
    connect(tsForms_, &QTabWidget::currentChanged, this, [this] { tsForms_Click(); });
    v->addWidget(tsForms_, 1);

    cmdMarkCorrected_ = Button(nullptr, "cmdMarkCorrected", "Mark\nCorrected", 1005);
    cmdMarkCorrected_->setFixedSize(Twips::toPixels(1005), Twips::toPixels(735));
    cmdAddAddlInfo_ = Button(nullptr, "cmdAddAddlInfo", "Misc Info", 1275);
    cmdCancel1_ = Button(nullptr, "cmdCancel1", "Cancel", 1275);
    cmdSave1_ = Button(nullptr, "cmdSave1", "Save", 1275);
    for (QPushButton* b : {cmdAddAddlInfo_, cmdCancel1_, cmdSave1_})
        b->setFixedSize(Twips::toPixels(1275), Twips::toPixels(285));
    connect(cmdAddAddlInfo_, &QPushButton::clicked, this, &frmSysRecipients::cmdAddAddlInfo_Click);
    connect(cmdMarkCorrected_, &QPushButton::clicked, this, &frmSysRecipients::cmdMarkCorrected_Click);
    connect(cmdCancel1_, &QPushButton::clicked, this, &frmSysRecipients::cmdCancel_Click);
    connect(cmdSave1_, &QPushButton::clicked, this, &frmSysRecipients::cmdSave_Click);
    cmdMarkCorrected_->setEnabled(false);
    // Save and Cancel under the panel repeat the two above it, which hold Alt+S and Alt+L.
    AccessKeys::Exclude(cmdSave1_);
    AccessKeys::Exclude(cmdCancel1_);
}

QPushButton* frmSysRecipients::button(const QString& objectName) const
{
    for (QPushButton* b : {cmdNew_, cmdEdit_, cmdDelete_, cmdSearch_, cmdPrintRecip_, cmdApplyAcctNums_, cmdSave_,
             cmdCancel_, cmdSave1_, cmdCancel1_, cmdMarkCorrected_, cmdAddAddlInfo_})
        if (b->objectName() == objectName)
            return b;
    return nullptr;
}

irsfPanel* frmSysRecipients::panel(const QString& formId) const
{
    for (int i = 0; i < kForms; ++i)
        if (FormIdOf(i) == formId)
            return panels_[std::size_t(i)];
    return nullptr;
}

irsfPanel* frmSysRecipients::currentPanel() const
{
    return iFormTab_ >= 0 && iFormTab_ < kForms ? panels_[std::size_t(iFormTab_)] : nullptr;
}

// ---- frame

void frmSysRecipients::activateScreen()
{
    iActiveScreen = ScreenId;
    cTWK& twk = cTWK::Instance();
    const bool stale = stale_.take();
    if (!loaded_) {
        loaded_ = true;
        if (!bFromHandOver)
            UpdateRecipientList();
    } else if (stale || twk.CurrentCompany.CompanyID != listedCompany_) {
        UpdateRecipientList();
    }
    if (!twk.CurrentCompany.CompanyID.trimmed().isEmpty()) {
        ApplyCompanyDataToForms();
        SetAllFormsYear();
    }
    PopulateEnvelopes();
    if (twk.SwitchOn(QStringLiteral("HotKeys"))) {
        if (ScreenHost* host = ScreenHost::Containing(this))
            host->setHotKeysActive(true);
    }
}

void frmSysRecipients::tsForms_Click()
{
    const QString caption = tsForms_->tabText(tsForms_->currentIndex());
    for (int i = 0; i < kForms; ++i) {
        if (Caption(i) == caption) {
            if (iFormTab_ != i)
                emit helpText(QString()); // the help of another form's box no longer applies
            iFormTab_ = i;
            PlaceEditButtons();
            break;
        }
    }
}

void frmSysRecipients::PlaceEditButtons()
{
    irsfPanel* p = currentPanel();
    QWidget* page = pages_[std::size_t(iFormTab_)];
    // The buttons go along to the page of the form shown; a save shows its own form again, where
    // they stand already.
    const bool moved = cmdSave1_->parentWidget() != page;
    if (moved)
        for (QPushButton* b : {cmdMarkCorrected_, cmdAddAddlInfo_, cmdCancel1_, cmdSave1_})
            b->setParent(page);
    const int right = p->x() + p->width();
    cmdCancel1_->move(right - Twips::toPixels(2650), p->y() + p->height() + Twips::toPixels(575) / 2);
    cmdSave1_->move(cmdCancel1_->x() + cmdCancel1_->width() + Twips::toPixels(25), cmdCancel1_->y());
    // Mark Corrected stands above the panel's top right corner, over nothing the panel draws.
    cmdMarkCorrected_->move(right - Twips::toPixels(1200), p->y() - cmdMarkCorrected_->height() - 4);
    // Misc Info stands beside Mark Corrected, above the panel, on every form: over the panel it would
    // cover a printed caption (1042-S box 12a).
    cmdAddAddlInfo_->move(cmdMarkCorrected_->x() - cmdAddAddlInfo_->width() - 8,
        cmdMarkCorrected_->y() + cmdMarkCorrected_->height() - cmdAddAddlInfo_->height());
    if (!moved)
        return;
    for (QPushButton* b : {cmdMarkCorrected_, cmdAddAddlInfo_, cmdCancel1_, cmdSave1_}) {
        b->show();
        b->raise();
    }
    // After the form's last box Tab comes to the buttons beside the panel, then back to its first.
    p->setTabExits({cmdSave1_, cmdCancel1_, cmdAddAddlInfo_, cmdMarkCorrected_});
}

bool frmSysRecipients::focusNextPrevChild(bool next)
{
    if (irsfPanel* p = currentPanel(); p && p->stepFocus(next))
        return true;
    return TwkScreen::focusNextPrevChild(next);
}

void frmSysRecipients::BringBoxIntoView(const irsfPanel* panel, int boxTopTwips)
{
    // Only when the window is shorter than this screen: the screen moves up so that the box stands
    // a little below the document area's top. The box's top is taken from the screen's top, so the
    // box shows whatever stands above its panel.
    ScreenHost* host = ScreenHost::Of(this);
    if (!host)
        return;
    const int topInScreen = Twips::fromPixels(panel->mapTo(this, QPoint()).y()) + boxTopTwips;
    if (const std::optional<int> top = irsfPanel::ScrolledTop(host->ScaleHeight(), GetRecipPrefHeight(), topInScreen))
        host->SetActiveScreenTop(*top);
}

void frmSysRecipients::ScrollToTop()
{
    // Only the host the screen stands in scrolls it; any other host shows another screen.
    if (ScreenHost* host = ScreenHost::Containing(this))
        host->SetActiveScreenTop(0);
}

int frmSysRecipients::GetRecipPrefHeight() const
{
    return Twips::fromPixels(fmeMForms_->sizeHint().height() + fmeRecips_->sizeHint().height()) + 500;
}

void frmSysRecipients::SetTabActiveState(bool bState)
{
    // The current form's tab is never disabled, even for a moment: the tab bar would move away
    // from a disabled current tab. Only the tabs change: disabling the pages too would walk every
    // box of all 29 panels on each New and Save, and the panels set their own boxes' state.
    const int current = iFormTab_ >= 0 && iFormTab_ < kForms ? tsForms_->indexOf(pages_[std::size_t(iFormTab_)]) : -1;
    QTabBar* tabs = tsForms_->tabBar();
    for (int i = 0; i < tabs->count(); ++i)
        tabs->setTabEnabled(i, bState || i == current);
}

void frmSysRecipients::SelectFormTab(const QString& captionOrFormId)
{
    const QString s = captionOrFormId.trimmed().toUpper();
    // A saved or loaded recipient is mostly of the form shown already.
    if (iFormTab_ >= 0 && iFormTab_ < kForms && tsForms_->currentWidget() == pages_[std::size_t(iFormTab_)]
        && (FormIdOf(iFormTab_) == s || Caption(iFormTab_) == s))
        return;
    for (int i = 0; i < kForms; ++i) {
        if (FormIdOf(i) == s || Caption(i) == s) {
            tsForms_->setCurrentWidget(pages_[std::size_t(i)]);
            tsForms_Click();
            return;
        }
    }
}

QString frmSysRecipients::GetCurrentFormID() const
{
    return iFormTab_ >= 0 && iFormTab_ < kForms ? FormIdOf(iFormTab_) : QString();
}

QString frmSysRecipients::GetFormValue(const QString& sType, const QString& sField) const
{
    const irsfPanel* p = currentPanel();
    return p ? p->GetVal(sType, sField) : QString();
}

void frmSysRecipients::SetEditMode(bool bEdit)
{
    const std::initializer_list<QWidget*> browsing {
        cmdEdit_, cmdNew_, cmdDelete_, cmdSearch_, lvRecips_, cmdApplyAcctNums_};
    irsfPanel* p = currentPanel();
    if (bEdit) {
        // Into an edit the panel opens first, and the focus on a control that closes goes to its
        // first box rather than from one control being disabled to the next. The window's focus
        // widget is the one it gives the focus back to, also while another window is in front.
        for (QPushButton* b : {cmdSave_, cmdSave1_, cmdCancel_, cmdCancel1_, cmdAddAddlInfo_})
            b->setEnabled(true);
        if (p)
            p->SetState(true);
        if (std::find(browsing.begin(), browsing.end(), window()->focusWidget()) != browsing.end())
            FocusFirstBox();
        for (QWidget* w : browsing)
            w->setEnabled(false);
        return;
    }
    for (QWidget* w : browsing)
        w->setEnabled(true);
    // Back to browsing, the focus goes to the list rather than from one box or button being
    // disabled to the next.
    if (fmeMForms_->isAncestorOf(window()->focusWidget()))
        lvRecips_->setFocus(Qt::OtherFocusReason);
    for (QPushButton* b : {cmdSave_, cmdSave1_, cmdCancel_, cmdCancel1_, cmdAddAddlInfo_})
        b->setEnabled(false);
    if (p)
        p->SetState(false);
}

void frmSysRecipients::SetAllFormsState(bool bState)
{
    for (irsfPanel* p : panels_)
        p->SetState(bState);
}

void frmSysRecipients::SetAllFormsYear()
{
    const QString year = cTWK::Instance().CurrentCompany.FormYear;
    if (year.isEmpty())
        return;
    for (irsfPanel* p : panels_)
        p->SetFormYear(year);
}

void frmSysRecipients::ShowRecipientInForm()
{
    if (irsfPanel* p = currentPanel(); p && cCurRecipient_)
        p->SetRecipObj(*cCurRecipient_);
}

void frmSysRecipients::ClearActiveForm()
{
    if (irsfPanel* p = currentPanel()) {
        p->ClearFormInfo();
        p->ClearRecipInfo();
    }
}

void frmSysRecipients::ClearAllForms()
{
    for (irsfPanel* p : panels_) {
        p->ClearFormInfo();
        p->ClearRecipInfo();
    }
}

void frmSysRecipients::ApplyCompanyDataToForms()
{
    const cCompany& company = cTWK::Instance().CurrentCompany;
    if (company.CompanyID.isEmpty())
        return;
    ApplyCompanyObjToForms(company);
}

void frmSysRecipients::ApplyCompanyObjToForms(const cCompany& company)
{
    QString shown = company.GetXML();
    if (shown == payerShown_)
        return;
    for (irsfPanel* p : panels_)
        p->SetCompanyDataByObj(company);
    payerShown_ = std::move(shown);
    payerCompany_ = company.CompanyID;
}

void frmSysRecipients::PopulateEnvelopes()
{
    EnvelopeList::Fill(*lstPEnvelopes_, QStringLiteral("ListPrintableForms"));
}
