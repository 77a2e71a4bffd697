#include "startup/StartupController.h"

#include "app/AppGlobals.h"
#include "app/DataFolder.h"
#include "app/Desktop.h"
#include "app/ProgramVersion.h"
#include "app/Prompter.h"
#include "app/StartupData.h"
#include "data/DBConnect.h"
#include "data/DbSchema.h"
#include "data/cTWK.h"
#include "processing/ProcessingAccess.h"
#include "reports/ReportDefsInstaller.h"
#include "startup/StartupWindow.h"

#include <QFileInfo>

namespace {

// The service's addresses; the deployment may name others in the environment.
QString address(const char* variable, const char* fallback)
{
    const QString set = qEnvironmentVariable(variable);
    return set.isEmpty() ? QString::fromLatin1(fallback) : set;
}

// The very first start of a user: there is no data folder yet. Lays out the folder and a fresh
// database, silently, as an installer would have.
void firstStartSetUp()
{
    if (QFileInfo::exists(sDataFolder))
        return;
    DataFolder::ensure(sDataFolder);
    DbSchema::createSQLiteFile(DefaultDatabasePath());
}

} // namespace

StartupController::StartupController(StartupData& data, StartupWindow& window)
    : data_(data)
    , window_(window)
{ }

bool StartupController::switchOn(const char* defaultId)
{
    // Exactly one capital Y: "y", " Y" and a missing row are off.
    return data_.DefaultValue(QString::fromLatin1(defaultId)) == QLatin1String("Y");
}

StartResult StartupController::StartApplication()
{
    sProgramYear = QStringLiteral("2012");
    sLocalAppData = DataFolder::parent();
    sDataFolder = DataFolder::path(sProgramYear);
    firstStartSetUp();
    // A run that ended in the middle of a backup leaves its clear copy of the database behind; a
    // second instance on the same data folder keeps its own working files. Without a working
    // folder of its own the program has nowhere safe for them, and does not run.
    QString noClaim;
    if (!DataFolder::claimRun(sDataFolder, &noClaim)) {
        Prompter::current().error(QString(), noClaim + QStringLiteral(" Shutting down system."));
        EndApplication(1);
        return StartResult::Ending;
    }
    DataFolder::clearWorkingFiles(sDataFolder);
    bIniFound = QFileInfo::exists(sDataFolder + QStringLiteral("twk.ini"));

    if (!DBConnect()) {
        Prompter::current().error(
            QString(), QStringLiteral("Unable to connect to database. Critical Error. Shutting down system."));
        EndApplication(1);
        return StartResult::Ending;
    }
    data_.HandOver(adbDB1);

    sProcessingURL = address("TARNWICK_PROCESSING_URL", "https://processing.tarnwick.example/index.php");
    sVersionURL = address("TARNWICK_VERSION_URL", "https://www.tarnwick.example/latest_version.txt");
    sDownloadURL = address("TARNWICK_DOWNLOAD_URL", "https://www.tarnwick.example/download");
    iEditMode = 2;

    DataFolder::ensure(sDataFolder);
    // A definition file changed on this computer stays; the user hears once that it is older than
    // the program's own. One that could not be written is said at every start until it is.
    const ReportDefsInstaller::Outcome definitions
        = ReportDefsInstaller::Install(sDataFolder + QStringLiteral("ReportDefs/"));
    if (!definitions.notice.isEmpty())
        Prompter::current().info(QStringLiteral("Report Definitions"), definitions.notice);
    if (!definitions.errors.isEmpty())
        Prompter::current().warning(QStringLiteral("Report Definitions"), definitions.Failure());
    sXMLTransFolder = sDataFolder + QStringLiteral("XMLTrans/");
    // Without the users and the switches there is no telling whether a login is required: the
    // program must not run on as the built-in user. SetupTWK has said what went wrong.
    if (!data_.SetupTWK()) {
        EndApplication(1);
        return StartResult::Ending;
    }

    const bool requireAuth = switchOn("RequireAuth");
    const bool encrypt = switchOn("EncryptRecipient");
    StartResult result = StartResult::Ready;
    if (requireAuth) {
        window_.Hide();
        if (!window_.RunLogin()) {
            EndApplication();
            return StartResult::Ending;
        }
        // The processing side is for an operator who logged in with a processing key of his own.
        window_.ShowProcessingGroup(ProcessingAccess::SeesProcessingSide(cTWK::Instance().CurrentUser));
        if (!encrypt)
            window_.Show();
        result = StartResult::ReadyAfterPrompt;
    } else {
        data_.SetDefaultUser();
        window_.ShowRegistrationDetails();
    }
    if (encrypt) {
        window_.Hide();
        if (!window_.RunEncryptPassword()) {
            EndApplication();
            return StartResult::Ending;
        }
        window_.Show();
        result = StartResult::ReadyAfterPrompt;
    }

    if (iDBType == 0) {
        window_.ShowDatabaseItem(StartupWindow::RepairAndCompact);
        window_.ShowDatabaseItem(StartupWindow::BackupDatabase);
        window_.ShowDatabaseItem(StartupWindow::DecryptBackup);
    }
    if (switchOn("EnableMultiUser"))
        window_.ShowDatabaseItem(StartupWindow::MultiUserSetup);
    ApplyConfigDefaults();
    iEditMode = 2;
    return result;
}

void StartupController::ApplyConfigDefaults()
{
    window_.SetConfigMark(0, switchOn("AutoFill"));
    window_.SetConfigMark(1, switchOn("HotKeys"));
    if (switchOn("GamblingMode")) {
        window_.SetConfigMark(2, true);
        window_.SetGamblingMode(1);
    }
    if (switchOn("1098CMode")) {
        window_.SetConfigMark(3, true);
        window_.Set1098CMode(1);
    }
    window_.SetConfigMark(4, switchOn("EncryptRecipient"));
    window_.SetConfigMark(5, switchOn("MaskTaxID"));
    const bool multiUser = switchOn("EnableMultiUser");
    window_.SetConfigMark(6, multiUser);
    if (multiUser)
        window_.ToggleGenUsers(true);
    window_.SetConfigMark(7, switchOn("EditOrders"));
}

void StartupController::ReleaseDataObjects()
{
    CloseDB();
    data_.Release();
    adbDB1.reset();
}

void StartupController::EndApplication(int exitCode)
{
    ReleaseDataObjects();
    Desktop::current().terminate(exitCode);
}

QString StartupController::MainCaption(const QString& sCompanyID, const QString& sName1, const QString& sName2)
{
    QString caption
        = QStringLiteral("Tarnwick v%1.%2 - ").arg(ProgramVersion::major).arg(ProgramVersion::minor) + sProgramYear;
    // The mode names the engine in use.
    caption
        += iDBType == 1 ? QStringLiteral(" (PostgreSQL Database Mode) ") : QStringLiteral(" (SQLite Database Mode) ");
    if (!sCompanyID.isEmpty())
        caption += QString(18, QLatin1Char(' ')) + QStringLiteral("Active Company: ") + sCompanyID;
    if (!sName1.isEmpty() || !sName2.isEmpty())
        caption += QStringLiteral(" | ");
    if (!sName1.isEmpty())
        caption += sName1 + QLatin1Char(' ');
    if (!sName2.isEmpty())
        caption += sName2 + QLatin1Char(' ');
    return caption;
}

void StartupController::ShowTransmitReminder()
{
    Prompter::current().info(QString(),
        QStringLiteral("Notice: Be sure to Transmit your data to Tarnwick for upload to the IRS when you're ready. ")
            + QStringLiteral("We transmit data to the IRS throughout the year, however, the IRS Due Date is typically "
                             "March 31st for most forms. "));
}
