#include "shell/MainMenus.h"

#include "app/AppGlobals.h"
#include "app/Desktop.h"
#include "app/EditGuard.h"
#include "app/Prompter.h"
#include "data/RecipientOperations.h"
#include "data/cTWK.h"
#include "shell/IrsInstructions.h"
#include "shell/SectionHelp.h"
#include "shell/frmGenContactUS.h"
#include "shell/frmGenHelp.h"
#include "shell/frmGenLicense.h"
#include "shell/mfrmTarnwick.h"
#include "widgets/ScreenIds.h"
#include "widgets/TwkScreen.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

namespace {

constexpr int kImportPriorYear = 3;

const char* const kRecipOps[] = {"&Apply Acount Numbers", "Rollback Uncorrected Transmitted Recipients",
    "ZERO Displayed Recipients As Corrections", "Import Previous Year Recipients"};

// The year submenus keep the names the program has always given them.
QString yearMenuName(int year)
{
    return year == IrsInstructions::FirstYear
        ? QStringLiteral("mnu2007Instr")
        : QStringLiteral("mnuIRSInstr%1").arg(year % 100, 2, 10, QLatin1Char('0'));
}

QString yearItemsName(int year)
{
    return year == IrsInstructions::FirstYear ? QStringLiteral("mnuIRSOps")
                                              : QStringLiteral("mnuIRSOps%1").arg(year % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

MainMenus::MainMenus(mfrmTarnwick& window)
    : QObject(&window)
    , window_(window)
{
    QMenuBar* bar = window.menuBar();
    mnuFileTop_ = TopMenu(bar, QStringLiteral("mnuFileTop"), QStringLiteral("&File"));
    QAction* exit = mnuFileTop_->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuExit1"));
    connect(exit, &QAction::triggered, this, [this] { mnuExit_Click(1); });

    QMenu* database = TopMenu(bar, QStringLiteral("mnuDatabase"), QStringLiteral("&Database"));
    mnuDBRecip_ = database->addMenu(QStringLiteral("&Recipients"));
    mnuDBRecip_->setObjectName(QStringLiteral("mnuDBRecip"));
    addRecipientItem(1);

    mnuHelp_ = TopMenu(bar, QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    const QString ops[] = {QStringLiteral("&License Agreement"), QStringLiteral("&Help File"),
        QStringLiteral("&Contact Us"), QStringLiteral("Online &Support")};
    for (int i = 0; i < 4; ++i) {
        QAction* a = mnuHelp_->addAction(ops[i]);
        a->setObjectName(QStringLiteral("mnuHelpOps%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { mnuHelpOps_Click(i); });
    }
    QMenu* irs = mnuHelp_->addMenu(QStringLiteral("&IRS Related"));
    irs->setObjectName(QStringLiteral("mnuIRS"));
    for (int year = IrsInstructions::FirstYear; year <= IrsInstructions::LastYear; ++year) {
        // The year's last digit is its key: each year menu opens with a key of its own.
        const QString y = QString::number(year);
        QMenu* yearMenu = irs->addMenu(y.chopped(1) + QLatin1Char('&') + y.back());
        yearMenu->setObjectName(yearMenuName(year));
        const QList<IrsInstruction> items = IrsInstructions::Items(year);
        for (int i = 0; i < items.size(); ++i) {
            QAction* a = yearMenu->addAction(items[i].caption);
            a->setObjectName(yearItemsName(year) + QString::number(i));
            connect(a, &QAction::triggered, this, [this, year, i] { mnuIRSOps_Click(year, i); });
        }
    }
}

QMenu* MainMenus::TopMenu(QMenuBar* bar, const QString& objectName, const QString& title)
{
    for (QAction* a : bar->actions()) {
        if (a->menu() && a->menu()->objectName() == objectName)
            return a->menu();
    }
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(objectName);
    return menu;
}

void MainMenus::addRecipientItem(int index)
{
    const QString name = QStringLiteral("mnuDBRecipOps%1").arg(index);
    if (mnuDBRecip_->findChild<QAction*>(name, Qt::FindDirectChildrenOnly))
        return;
    // The items stand in index order, whenever they join.
    QAction* before = nullptr;
    for (QAction* a : mnuDBRecip_->actions()) {
        if (a->property("index").toInt() > index) {
            before = a;
            break;
        }
    }
    auto* action = new QAction(QLatin1String(kRecipOps[index]), mnuDBRecip_);
    action->setObjectName(name);
    action->setProperty("index", index);
    connect(action, &QAction::triggered, this, [this, index] { mnuDBRecipOps_Click(index); });
    mnuDBRecip_->insertAction(before, action);
}

void MainMenus::setRecipientOperation(int index, std::function<void()> run)
{
    if (index < 0 || index > 3 || index == 1)
        return;
    operations_[index] = std::move(run);
    addRecipientItem(index);
    if (index == kImportPriorYear && !mnuFileTop_->findChild<QAction*>(QStringLiteral("mnuExit0"))) {
        auto* action = new QAction(QStringLiteral("Import Prior Year Data"), mnuFileTop_);
        action->setObjectName(QStringLiteral("mnuExit0"));
        connect(action, &QAction::triggered, this, [this] { mnuExit_Click(0); });
        mnuFileTop_->insertAction(mnuFileTop_->actions().value(0), action);
    }
}

void MainMenus::mnuDBRecipOps_Click(int index)
{
    RecipientOperations ops(cTWK::Instance());
    if (index == 1) {
        ops.Rollback();
        return;
    }
    const auto found = operations_.find(index);
    if (found == operations_.end() || !ops.MayRun())
        return;
    const std::function<void()>& run = found->second;
    switch (index) {
    case 0:
        run();
        break;
    case 2:
        // The right first: a user without it is not asked a question whose Yes would be refused.
        if (ops.MayAdjustRecipients(QString::fromLatin1(RecipientOperations::kEditRefusal))
            && Prompter::current().yesNo(QStringLiteral("Confirm Zero As Corrections"),
                QStringLiteral("WARNING This process will mark all recipients CURRENTLY DISPLAYED for the active "
                               "company as corrected, with zero amount fields. You should only do this if you are "
                               "absolutely certain you intend to do so, or are instructed by an Tarnwick Staff "
                               "member to do so."))) {
            window_.xpbMainMenu_ItemClick(QStringLiteral("SYS_RECIP"));
            run();
        }
        break;
    case kImportPriorYear:
        if (Prompter::current().yesNo(QStringLiteral("Confirm Import Prior Year"),
                QStringLiteral("WARNING This process will import the prior data if a prior year version of Tarnwick "
                               "is found. This process erases all current user, default, company, and recipient "
                               "information.\nAre you sure you wish to continue? "))) {
            run();
            // The companies and recipients the import brought in show on the screen in front. The
            // companies screen's activation names itself the active screen: the recipients screen,
            // when it is the one shown, is read before and activated after it.
            const int shown = iActiveScreen;
            if (shown == Screens::SysCompanies || shown == Screens::SysRecipients) {
                if (TwkScreen* companies = window_.screen(Screens::SysCompanies))
                    companies->activateScreen();
            }
            if (shown == Screens::SysRecipients) {
                if (TwkScreen* recipients = window_.screen(Screens::SysRecipients))
                    recipients->activateScreen();
            }
        }
        break;
    }
}

void MainMenus::mnuExit_Click(int index)
{
    if (index == 0) {
        mnuDBRecipOps_Click(kImportPriorYear);
        return;
    }
    // Refused while a record is under work, before asking: the close would refuse it anyway.
    if (!EditGuard::CheckBrowsing())
        return;
    if (Prompter::current().yesNo(QString(), QStringLiteral("Are you sure you wish to quit?")))
        window_.close();
}

void MainMenus::mnuHelpOps_Click(int index)
{
    switch (index) {
    case 0:
        (new frmGenLicense(window_.programFolder(), &window_))->show();
        break;
    case 1:
        (new frmGenHelp(window_.programFolder(), &window_))->show();
        break;
    case 2:
        (new frmGenContactUS(&window_))->show();
        break;
    case 3:
        OpenWebSite();
        break;
    }
}

void MainMenus::OpenWebSite()
{
    const QString address = SectionHelp::websiteAddress();
    if (!Desktop::current().openUrl(address))
        Prompter::current().warning(QString(), NoBrowserText(address));
}

QString MainMenus::NoBrowserText(const QString& address)
{
    return QStringLiteral("No web browser could be started to open ") + address
        + QStringLiteral(". Please open this address in your browser.");
}

void MainMenus::mnuIRSOps_Click(int year, int index)
{
    const QString path = IrsInstructions::Path(window_.programFolder(), year, index);
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    if (!file.isFile()) {
        Prompter::current().warning(QString(),
            QStringLiteral("The IRS document '") + file.fileName()
                + QStringLiteral("' is not installed. Tarnwick looks for it in the folder '")
                + QDir::toNativeSeparators(file.absolutePath()) + QStringLiteral("'."));
        return;
    }
    if (!Desktop::current().openFile(path))
        Prompter::current().warning(QString(),
            QStringLiteral("No program could be started to show the IRS document '") + QDir::toNativeSeparators(path)
                + QStringLiteral("'. Please install a PDF viewer."));
}
