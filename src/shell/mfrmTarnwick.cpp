#include "shell/mfrmTarnwick.h"

#include "app/AppGlobals.h"
#include "app/Clock.h"
#include "app/DbConnection.h"
#include "app/EditGuard.h"
#include "app/Prompter.h"
#include "app/RecordsetHelpers.h"
#include "app/Twips.h"
#include "app/UpdateChecker.h"
#include "data/RegistrationDetails.h"
#include "data/cTWK.h"
#include "data/ui/RecipientsWiring.h"
#include "import/ui/PriorYearWiring.h"
#include "processing/ProcessingAccess.h"
#include "service/ui/frmSysTranHTTP.h"
#include "shell/FormPosition.h"
#include "shell/LockKeyPanels.h"
#include "shell/MainMenus.h"
#include "shell/NavigationBar.h"
#include "shell/SectionHelp.h"
#include "shell/TwkIcon.h"
#include "shell/frmGenAboutProgram.h"
#include "shell/frmTWKSplash.h"
#include "widgets/HelpTag.h"
#include "widgets/KeyboardUse.h"
#include "widgets/ScreenIds.h"
#include "widgets/TwkScreen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The main windows alive, in the order they were made.
QList<mfrmTarnwick*>& LiveWindows()
{
    static QList<mfrmTarnwick*> windows;
    return windows;
}

QFont boldFont(qreal points)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

} // namespace

mfrmTarnwick::mfrmTarnwick(StartupData& data, NavigationTable table, QWidget* parent)
    : QMainWindow(parent)
    , controller_(data, *this)
    , table_(std::move(table))
    , xpbMainMenu_(new NavigationBar)
    , pbMnuContainer_(new QWidget)
    , pbLocation_(new QWidget)
    , txtLocation_(new QLabel)
    , mdiArea_(new QMdiArea)
    , txtHelp_(new QPlainTextEdit)
    , statusText_(new QLabel)
    , progress_(new QProgressBar)
    , programFolder_(QCoreApplication::applicationDirPath())
{
    setObjectName(QStringLiteral("mfrmTarnwick"));
    LiveWindows().append(this);
    SetMainCaption(QString(), QString(), QString());
    resize(Twips::toPixels(15360), Twips::toPixels(11520));

    // Left: the navigation bar in its panel.
    pbMnuContainer_->setObjectName(QStringLiteral("pbMnuContainer"));
    pbMnuContainer_->setFixedWidth(Twips::toPixels(3000));
    auto* scroll = new QScrollArea;
    // Tab goes from item to item; the area around them takes no focus the user could not see.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(xpbMainMenu_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: rgb(0, 39, 76); }"));
    auto* menuBox = new QVBoxLayout(pbMnuContainer_);
    menuBox->setContentsMargins(0, 0, 0, 0);
    menuBox->addWidget(scroll);
    xpbMainMenu_->setObjectName(QStringLiteral("xpbMainMenu"));

    // Top: the location strip, kept hidden.
    pbLocation_->setObjectName(QStringLiteral("pbLocation"));
    pbLocation_->setFixedHeight(Twips::toPixels(315));
    txtLocation_->setObjectName(QStringLiteral("txtLocation"));
    txtLocation_->setFont(boldFont(8.25));
    auto* locationBox = new QHBoxLayout(pbLocation_);
    locationBox->setContentsMargins(4, 0, 4, 0);
    locationBox->addWidget(txtLocation_);
    pbLocation_->setVisible(false);

    // Bottom: the help strip.
    auto* pbHelp = new QWidget;
    pbHelp->setObjectName(QStringLiteral("pbHelp"));

    auto* lblTxtHelp = new QLabel(QStringLiteral("Tarnwick Help:"));
    lblTxtHelp->setObjectName(QStringLiteral("lblTxtHelp"));
    lblTxtHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    txtHelp_->setObjectName(QStringLiteral("txtHelp"));
    txtHelp_->setReadOnly(true);
    txtHelp_->setFrameShape(QFrame::NoFrame);
    txtHelp_->setFocusPolicy(Qt::NoFocus);
    txtHelp_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Bold in the program's font, at its size: a user with large fonts reads the help large too.
    QFont helpFont = txtHelp_->font();
    helpFont.setBold(true);
    txtHelp_->setFont(helpFont);
    auto* helpBox = new QHBoxLayout(pbHelp);
    helpBox->setContentsMargins(6, 4, 6, 4);
    // Three lines of help show without scrolling.
    const int helpLines = 3 * QFontMetrics(helpFont).lineSpacing() + 2 * int(txtHelp_->document()->documentMargin())
        + 2 * txtHelp_->frameWidth();
    pbHelp->setFixedHeight(helpLines + 8);
    helpBox->addWidget(lblTxtHelp);
    helpBox->addWidget(txtHelp_, 1);

    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    // The screens' controls take the focus, not the area that holds them.
    mdiArea_->setFocusPolicy(Qt::NoFocus);
    // The document area gets its size after the window's own resize: the screen follows it.
    mdiArea_->viewport()->installEventFilter(this);
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A box reached with the keyboard is never typed into out of sight on a short window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { KeepInView(now); });

    // The panels sit edge to edge: the bar's column, the document area, the help strip.
    const auto edgeToEdge = [](QBoxLayout* box) {
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        return box;
    };
    auto* right = edgeToEdge(new QVBoxLayout);
    right->addWidget(pbLocation_);
    right->addWidget(mdiArea_, 1);
    auto* central = new QWidget;
    auto* columns = edgeToEdge(new QHBoxLayout(central));
    columns->addWidget(pbMnuContainer_);
    columns->addLayout(right, 1);
    auto* page = new QWidget;
    auto* rows = edgeToEdge(new QVBoxLayout(page));
    rows->addWidget(central, 1);
    rows->addWidget(pbHelp);
    setCentralWidget(page);

    statusBar()->setObjectName(QStringLiteral("sbMain"));
    statusText_->setObjectName(QStringLiteral("statusText"));
    statusText_->setTextFormat(Qt::PlainText); // it names batches, companies and files as they are
    progress_->setObjectName(QStringLiteral("statusProgress"));
    statusBar()->addWidget(statusText_, 1);
    progress_->setMaximumWidth(200);
    progress_->setVisible(false);
    statusBar()->addPermanentWidget(progress_);
    new LockKeyPanels(statusBar());

    tmHideSplash_.setInterval(500);
    tmHideSplash_.setSingleShot(true);
    connect(&tmHideSplash_, &QTimer::timeout, this, &mfrmTarnwick::tmHideSplash_Timer);
    tmCheckUpdates_.setInterval(15000);
    tmCheckUpdates_.setSingleShot(true);
    connect(&tmCheckUpdates_, &QTimer::timeout, this, &mfrmTarnwick::tmCheckUpdates_Timer);

    buildNavigationBar();
    // The bar's column is as wide as its widest caption needs, and never narrower than its design.
    const int barWidth = xpbMainMenu_->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width();
    pbMnuContainer_->setFixedWidth(std::max(Twips::toPixels(3000), barWidth));
    buildMenus();
    buildAdminMenus();
    buildRecordMenus();
    buildHotKeys();

    StatusReporter::install(this);
    // Requests to the processing service show the transfer window over this one.
    frmSysTranHTTP::installFor(this);

    // The help strip follows the focused control's help sentence.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (HelpTag::has(now) && now->window() == this)
            txtHelp_->setPlainText(HelpTag::of(now));
    });
}

mfrmTarnwick::~mfrmTarnwick()
{
    LiveWindows().removeOne(this);
    if (&StatusReporter::current() == this)
        StatusReporter::install(nullptr);
}

mfrmTarnwick* mfrmTarnwick::Of(const QWidget* widget)
{
    if (auto* main = qobject_cast<mfrmTarnwick*>(widget->window()))
        return main;
    // The main windows kept aside: the application's list of windows is a walk over every widget
    // of the program, thousands with the recipients screen's panels, and screens ask on every save.
    for (mfrmTarnwick* main : LiveWindows())
        if (main->isWindow())
            return main;
    return nullptr;
}

void mfrmTarnwick::buildNavigationBar()
{
    for (const NavigationGroup& g : table_.groups()) {
        xpbMainMenu_->addGroup(g.key, g.caption, g.description);
        for (const ScreenRow* row : table_.barItems(g.key))
            xpbMainMenu_->addItem(g.key, row->key, row->caption);
    }
    xpbMainMenu_->setGroupVisible(QStringLiteral("PROC"), false);
    connect(xpbMainMenu_, &NavigationBar::itemClicked, this, &mfrmTarnwick::xpbMainMenu_ItemClick);
    KeyboardUse::PressOnEnter(xpbMainMenu_);
    // F6 moves between the navigation bar and the screen shown, as between the panes of a window.
    auto* panes = new QShortcut(QKeySequence(Qt::Key_F6), this);
    panes->setObjectName(QStringLiteral("paneKey"));
    connect(panes, &QShortcut::activated, this, &mfrmTarnwick::SwitchPane);
    connect(xpbMainMenu_, &NavigationBar::sectionPointed, this, &mfrmTarnwick::ShowSectionHelp);
}

void mfrmTarnwick::buildMenus()
{
    menus_ = new MainMenus(*this);
    // The Recipients submenu holds all four operations from the start: the two that need the
    // recipients screen bring it up when chosen.
    for (auto& [index, run] : RecipientsWiring::MenuOperations(*this))
        menus_->setRecipientOperation(index, std::move(run));
    menus_->setRecipientOperation(3, PriorYearWiring::ImportOperation(*this));
    QMenu* help = menus_->mnuHelp();
    help->addSeparator();
    const QString about[] = {QStringLiteral("&About This Program"), QStringLiteral("Check For &Updates")};
    for (int i = 0; i < 2; ++i) {
        QAction* a = help->addAction(about[i]);
        a->setObjectName(QStringLiteral("mnuAbout%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { mnuAbout_Click(i); });
    }
}

void mfrmTarnwick::buildRecordMenus()
{
    const char* names[] = {"User", "Company", "Recipient"};
    const QString items[] = {QStringLiteral("New"), QStringLiteral("Edit"), QStringLiteral("Delete")};
    for (int m = 0; m < 3; ++m) {
        mnuRC_[m] = new QMenu(this);
        mnuRC_[m]->setObjectName(QStringLiteral("mnuRC") + QLatin1String(names[m]));
        for (int i = 0; i < 3; ++i) {
            QAction* a = mnuRC_[m]->addAction(items[i]);
            a->setObjectName(QStringLiteral("editRC%1%2").arg(QLatin1String(names[m])).arg(i));
            connect(a, &QAction::triggered, this, [this, i] {
                if (popupScreen_)
                    popupScreen_->editRecord(i);
            });
        }
    }
}

QMenu* mfrmTarnwick::recordMenu(RecordMenu menu) const
{
    return mnuRC_[int(menu)];
}

void mfrmTarnwick::PopupRecordMenu(RecordMenu menu, TwkScreen* screen, const QPoint& globalPos)
{
    popupScreen_ = screen;
    mnuRC_[int(menu)]->popup(globalPos);
}

void mfrmTarnwick::buildHotKeys()
{
    const struct
    {
        Qt::Key key;
        HotKey action;
    } keys[] = {{Qt::Key_N, HotKey::New}, {Qt::Key_P, HotKey::Print}, {Qt::Key_S, HotKey::Save}};
    for (const auto& k : keys) {
        // Shift or Alt held with Ctrl does not stop a hot key.
        const Qt::KeyboardModifiers modifiers[] = {Qt::ControlModifier, Qt::ControlModifier | Qt::ShiftModifier,
            Qt::ControlModifier | Qt::AltModifier, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier};
        for (const Qt::KeyboardModifiers m : modifiers) {
            const QKeySequence sequence(QKeyCombination(m, k.key));
            auto* shortcut = new QShortcut(sequence, this);
            shortcut->setAutoRepeat(false); // once per key press, never again while the keys stay down
            shortcut->setObjectName(QStringLiteral("hotKey ") + sequence.toString());
            connect(shortcut, &QShortcut::activated, this, [this, a = k.action] { onHotKey(a); });
        }
    }
}

void mfrmTarnwick::onHotKey(HotKey key)
{
    if (QApplication::activeModalWidget() || !hotKeysActive_)
        return;
    if (iActiveScreen != Screens::SysRecipients) {
        hotKeysActive_ = false;
        return;
    }
    TwkScreen* recipients = screen(Screens::SysRecipients);
    auto* target = dynamic_cast<HotKeyTarget*>(recipients);
    if (!target)
        return;
    switch (key) {
    case HotKey::New:
        if (iEditMode == EditModeBrowse)
            target->editRecip(0);
        break;
    case HotKey::Print:
        if (iEditMode == EditModeBrowse)
            target->cmdPrintRecip_Click();
        break;
    case HotKey::Save:
        if (iEditMode == EditModeNew || iEditMode == EditModeEdit)
            target->cmdSave_Click();
        break;
    }
}

StartResult mfrmTarnwick::MDIForm_Load()
{
    // Where the user left it last time; on a first start the design size, centred, as far as the
    // screen holds it with the window's frame and the desktop's panels.
    if (!FormPosition::LoadFormPosition(this, Twips::toPixels(9000), Twips::toPixels(6000)))
        FitFirstWindow();
    ShowSplash(true);
    const StartResult result = controller_.StartApplication();
    if (result != StartResult::Ending) {
        SetMainCaption(QString(), QString(), QString());
        show();
        if (const ScreenRow* companies = table_.byId(7))
            ensureScreen(*companies)->hide();
        // The screen start-up chose (Registration Details) was hidden with the window when it took
        // the focus: it takes it now, for the window's first key.
        if (TwkScreen* first = screen(iActiveScreen))
            first->focusFirstControl();
        txtLocation_->setText(QStringLiteral("Location: General > Registration Details"));
        TwkIcon::SetWindowIcons(this, true);
        tmHideSplash_.start();
        RemindPendingOrders();
        tmCheckUpdates_.start();
    } else {
        ShowSplash(false);
        close();
    }
    return result;
}

void mfrmTarnwick::FitFirstWindow()
{
    const QScreen* s = QWidget::screen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    // The frame a window manager puts round the window is known only once it is shown: room for a
    // title bar and borders is kept. A design size that does not fit starts maximised, so the
    // status bar stays on the screen.
    constexpr int kFrameWidth = 16;
    constexpr int kFrameHeight = 48;
    if (width() + kFrameWidth > area.width() || height() + kFrameHeight > area.height()) {
        resize(std::min(width(), area.width() - kFrameWidth), std::min(height(), area.height() - kFrameHeight));
        move(area.topLeft());
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    move(area.center() - rect().center());
}

QMdiSubWindow* mfrmTarnwick::ensureScreen(const ScreenRow& row)
{
    const auto found = screens_.find(row.id);
    if (found != screens_.end())
        return found->second;
    TwkScreen* screen = row.create(nullptr);
    KeyboardUse::PrepareScreen(screen);
    QMdiSubWindow* sub = mdiArea_->addSubWindow(screen, Qt::FramelessWindowHint);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // Shift+Tab from the screen's first control goes on to the navigation, not to the frameless
    // window around the screen, which would only hand the focus back.
    sub->setFocusPolicy(Qt::NoFocus);
    sub->resize(mdiArea_->viewport()->size().expandedTo(screen->sizeHint()));
    connect(screen, &TwkScreen::helpText, txtHelp_, &QPlainTextEdit::setPlainText);
    // The window's Tab order runs through the screen and the navigation bar alike.
    connect(screen, &TwkScreen::tabPressed, this, [this](bool next) { focusNextPrevChild(next); });
    // A screen whose height is known only once shown (wrapped text) is sized again then, so that
    // the document area scrolls to its foot.
    sub->installEventFilter(this);
    screen->installEventFilter(this);
    screens_[row.id] = sub;
    return sub;
}

TwkScreen* mfrmTarnwick::screen(int id) const
{
    const auto found = screens_.find(id);
    return found == screens_.end() ? nullptr : static_cast<TwkScreen*>(found->second->widget());
}

void mfrmTarnwick::xpbMainMenu_ItemClick(const QString& itemKey)
{
    if (!EditGuard::CheckBrowsing())
        return;
    HideActiveScreen();
    // The strip spoke of a box of the screen just hidden; the next screen's focus fills it anew.
    txtHelp_->clear();
    const ScreenRow* row = table_.byKey(itemKey);
    if (!row)
        return;
    iActiveScreen = row->id;
    QMdiSubWindow* sub = ensureScreen(*row);
    SetOrResizeActiveMDIForm();
    sub->show();
    // Shown, the screen knows the height its wrapped text takes at this width.
    SetOrResizeActiveMDIForm();
    mdiArea_->setActiveSubWindow(sub);
    // A keyboard user starts typing on the screen he chose.
    static_cast<TwkScreen*>(sub->widget())->focusFirstControl();
    static_cast<TwkScreen*>(sub->widget())->activateScreen();
    if (!row->location.isEmpty())
        txtLocation_->setText(row->location);
    // The document area scrolls a tall screen by itself, so there is no wheel hook to update.
}

void mfrmTarnwick::SwitchPane()
{
    TwkScreen* shown = screen(iActiveScreen);
    if (xpbMainMenu_->isAncestorOf(QApplication::focusWidget())) {
        if (shown && shown->isVisible())
            shown->focusFirstControl();
        return;
    }
    // The bar's item of the screen shown, else its first item.
    QPushButton* item = nullptr;
    for (const QString& group : xpbMainMenu_->groupKeys()) {
        if (!xpbMainMenu_->groupVisible(group))
            continue;
        for (const QString& key : xpbMainMenu_->itemKeys(group)) {
            QPushButton* b = xpbMainMenu_->item(group, key);
            const ScreenRow* row = table_.byKey(key);
            if (!item || (row && row->id == iActiveScreen && shown && shown->isVisible()))
                item = b;
        }
    }
    if (item)
        item->setFocus(Qt::ShortcutFocusReason);
}

void mfrmTarnwick::HideActiveScreen()
{
    const auto found = screens_.find(iActiveScreen);
    if (found != screens_.end())
        found->second->hide();
}

void mfrmTarnwick::SetOrResizeActiveMDIForm()
{
    const auto found = screens_.find(iActiveScreen);
    if (found == screens_.end())
        return;
    QMdiSubWindow* sub = found->second;
    const int width = Twips::fromPixels(this->width()) - Twips::fromPixels(pbMnuContainer_->width()) - 360;
    // Never narrower or shorter than the screen's layout needs: its captions stay whole, and the
    // document area scrolls instead.
    const QSize least = sub->minimumSizeHint().expandedTo(sub->minimumSize());
    if (width > 0) {
        const int w = std::max(Twips::toPixels(width), least.width());
        // Wrapped text needs more height the narrower the screen is.
        const int wrapped = sub->hasHeightForWidth() ? sub->heightForWidth(w) : 0;
        sub->resize(w, std::max({mdiArea_->viewport()->height(), least.height(), wrapped}));
    }
    // At the area's top left as far as the area is scrolled: the scroll bars keep the offset, so a
    // later scroll back to the top finds the screen's top and no grey above it.
    const QPoint top(-mdiArea_->horizontalScrollBar()->value(), -mdiArea_->verticalScrollBar()->value());
    // The area sets its scroll range when a sub-window moves or changes size, not when one that was
    // hidden shows again at its old place: a screen shown anew would keep the range of the one
    // before. A step aside and back has the area measure the shown screen.
    if (sub->isVisible() && sub->pos() == top)
        sub->move(top + QPoint(0, 1));
    sub->move(top);
}

void mfrmTarnwick::ResizeActiveSoon()
{
    if (resizePending_)
        return;
    resizePending_ = true;
    QTimer::singleShot(0, this, [this] {
        resizePending_ = false;
        SetOrResizeActiveMDIForm();
    });
}

void mfrmTarnwick::KeepInView(QWidget* w)
{
    QWidget* area = mdiArea_->viewport();
    if (!w || !area->isAncestorOf(w))
        return;
    const QRect r(w->mapTo(area, QPoint()), w->size());
    const int height = area->height();
    constexpr int kMargin = 6;
    // Only what is out of sight, by the least distance; something taller than the area (a list) is
    // left where it is.
    if (r.height() > height - 2 * kMargin || (r.top() >= 0 && r.bottom() < height))
        return;
    QScrollBar* bar = mdiArea_->verticalScrollBar();
    const int by = r.top() < 0 ? r.top() - kMargin : r.bottom() + kMargin - height;
    bar->setValue(bar->value() + by);
}

int mfrmTarnwick::ScaleHeight() const
{
    return Twips::fromPixels(mdiArea_->viewport()->height());
}

void mfrmTarnwick::SetActiveScreenTop(int topTwips)
{
    // The area's scroll bar holds the screen's offset; its range keeps the screen in the area.
    QScrollBar* bar = mdiArea_->verticalScrollBar();
    bar->setValue(std::clamp(-Twips::toPixels(topTwips), bar->minimum(), bar->maximum()));
}

void mfrmTarnwick::ShowSectionHelp(const QString& groupKey, const QString& itemKey)
{
    if (!groupKey.isEmpty()) {
        if (const auto text = SectionHelp::text(groupKey))
            txtHelp_->setPlainText(*text);
    }
    if (!itemKey.isEmpty()) {
        if (const auto text = SectionHelp::text(itemKey))
            txtHelp_->setPlainText(*text);
    }
}

void mfrmTarnwick::ToggleGenUsers(bool bOnOff)
{
    // Shown twice, the item stays one: the bar refuses a second item under the same key.
    if (bOnOff)
        xpbMainMenu_->addItem(QStringLiteral("GEN"), QStringLiteral("GEN_USERS"), QStringLiteral("User Setup"));
    else
        xpbMainMenu_->removeItem(QStringLiteral("GEN"), QStringLiteral("GEN_USERS"));
}

void mfrmTarnwick::ShowProcessingGroup(bool show)
{
    xpbMainMenu_->setGroupVisible(QStringLiteral("PROC"), show);
}

void mfrmTarnwick::ShowSplash(bool bShow)
{
    if (!bShow) {
        if (splash_) {
            splash_->hide();
            splash_->deleteLater();
            splash_ = nullptr;
        }
        return;
    }
    if (!splash_)
        splash_ = new frmTWKSplash(this);
    splash_->setGeometry(geometry());
    TwkIcon::SetWindowIcons(splash_, true);
    splash_->show();
    splash_->raise();
}

void mfrmTarnwick::tmHideSplash_Timer()
{
    ShowSplash(false);
    tmHideSplash_.stop();
}

void mfrmTarnwick::tmCheckUpdates_Timer()
{
    tmCheckUpdates_.stop();
    UpdateChecker checker(sVersionURL, sDownloadURL);
    const bool newer = checker.CheckForUpdates(true);
    sDownloadURL = checker.downloadUrl();
    if (newer)
        checker.OfferDownload();
}

void mfrmTarnwick::RemindPendingOrders()
{
    const QDate today = Clock::current().now().date();
    const QDate limit(sProgramYear.toInt() + 1, 3, 15);
    if (today < limit || !adbDB1 || !RegistrationDetails::ShownTicked(QStringLiteral("RemindMe")))
        return;
    QString sql = QStringLiteral("SELECT COUNT(*) AS \"NumRecip\" FROM \"Recipient\" WHERE \"EFileStatus\" = ?");
    // An operator's database also holds the recipients of the orders he imported: those are the
    // customers' forms, transmitted by the batches, not his own pending work.
    if (ProcessingAccess::SeesProcessingSide(cTWK::Instance().CurrentUser))
        sql += QStringLiteral(" AND \"CompanyID\" NOT IN (SELECT \"CompanyID\" FROM \"TWKOrders\" "
                              "WHERE \"CompanyID\" IS NOT NULL)");
    int pending = 0;
    if (auto rs = adbDB1->select({sql, {QStringLiteral("P")}}); rs && rs->next())
        pending = GetFieldText(*rs, QStringLiteral("NumRecip")).toInt();
    if (pending > 0) {
        Prompter::current().info(QString(),
            QStringLiteral("You have pending recipients that need to be transmitted to Tarnwick for "
                           "submission to the IRS for processing. Please make sure you navigate to the "
                           "Transmit Recipients screen and finalize your oder submission."));
    }
}

void mfrmTarnwick::SetMainCaption(const QString& companyId, const QString& name1, const QString& name2)
{
    setWindowTitle(StartupController::MainCaption(companyId, name1, name2));
}

void mfrmTarnwick::mnuAbout_Click(int index)
{
    if (index == 0) {
        frmGenAboutProgram about(adbDB1.get(), sDBLoc, iDBType == 1, this);
        about.exec();
    } else {
        UpdateChecker checker(sVersionURL, sDownloadURL);
        checker.CheckAndOffer();
        sDownloadURL = checker.downloadUrl();
    }
}

QString mfrmTarnwick::locationText() const
{
    return txtLocation_->text();
}

void mfrmTarnwick::SetStatusText(const QString& text)
{
    statusText_->setText(text);
}

void mfrmTarnwick::EnableMainForm(bool enabled)
{
    if (enabled == isEnabled())
        return;
    // Disabling the window takes the focus from its control for good: it comes back after the work,
    // so that a keyboard user goes on where he was (after GO, the list's refresh, a save). Work that
    // starts as a question box closes finds the window not yet active again (the window manager
    // gives it back later), and so does work begun while a window of its own (the transfer window of
    // a service call, one per imported order) is in front: the control the window will give the
    // focus to is the one to come back to.
    if (!enabled) {
        QWidget* focus = QApplication::focusWidget();
        busyFocus_ = isAncestorOf(focus) ? focus : focusWidget();
    }
    setEnabled(enabled);
    if (enabled) {
        QApplication::restoreOverrideCursor();
        // A control the work disabled or hid (a Save that ended its edit) leaves the focus to the
        // screen's first control. Nothing inside a disabled window takes the focus, so a control of
        // the window that holds it now was put there by Qt alone: after a message box shown during
        // the work (an import's result), the window's first control, the navigation bar, where the
        // next typed letter would open another screen.
        const QWidget* now = QApplication::focusWidget();
        if (busyFocus_ && (!now || now == this || isAncestorOf(now))) {
            if (busyFocus_->isEnabled() && busyFocus_->isVisible())
                busyFocus_->setFocus(Qt::OtherFocusReason);
            else if (TwkScreen* shown = screen(iActiveScreen); shown && shown->isVisible())
                shown->focusFirstControl();
        }
        busyFocus_ = nullptr;
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The busy pointer and the greyed window show before the work starts, not after it: work such
    // as deriving a password key holds the thread for a while.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void mfrmTarnwick::ProcessEvents()
{
    QApplication::processEvents();
}

void mfrmTarnwick::SetProgress(int value, int maximum)
{
    progress_->setVisible(maximum > 0);
    if (maximum > 0) {
        progress_->setMaximum(maximum);
        progress_->setValue(value);
    }
}

bool mfrmTarnwick::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mdiArea_->viewport() && event->type() == QEvent::Resize)
        SetOrResizeActiveMDIForm();
    // The active screen asks for another size (its wrapped text, a frame shown or hidden): once
    // its layout has done so, the window around it follows.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
        const auto active = screens_.find(iActiveScreen);
        if (active != screens_.end() && (watched == active->second || watched == active->second->widget()))
            ResizeActiveSoon();
    }
    return QMainWindow::eventFilter(watched, event);
}

void mfrmTarnwick::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    SetOrResizeActiveMDIForm();
}

void mfrmTarnwick::closeEvent(QCloseEvent* event)
{
    // A record being created, edited or corrected stays: closing would lose what was typed, so the
    // close is refused like leaving the screen.
    if (!released_ && !EditGuard::CheckBrowsing()) {
        event->ignore();
        return;
    }
    if (!released_) {
        if (isVisible())
            FormPosition::SaveFormPosition(this);
        controller_.ReleaseDataObjects();
        released_ = true;
    }
    ShowSplash(false);
    tmHideSplash_.stop();
    tmCheckUpdates_.stop();
    // Every other window goes with the main window, newest first.
    const QList<QWidget*> others = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (auto it = others.rbegin(); it != others.rend(); ++it) {
        if ((*it)->isWindow())
            (*it)->close();
    }
    mdiArea_->closeAllSubWindows();
    event->accept();
}

frmTWKSplash* mfrmTarnwick::splash() const
{
    return splash_;
}
