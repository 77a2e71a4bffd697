// The first year on fresh machines, through the program's own windows, against the (fake)
// processing service. The operator starts from an empty data folder: a login of their own, the
// service's key pair made with the processing side's tool, the same pass phrase given to Assign
// Processing Key. A filer on another empty data folder finds the operator's public.key through
// TARNWICK_SERVICE_PUBLIC_KEY and sends an order. The operator takes it in, fills in the
// transmitter details and writes the first FIRE file, which passes the FIRE file validator.
#include "app/AppGlobals.h"
#include "data/TwkStartupData.h"
#include "data/cTWK.h"
#include "data/ui/frmSysRecipients.h"
#include "fire/FireFileValidator.h"
#include "processing/ui/frmProcBatchFiles.h"
#include "processing/ui/frmProcImportOrders.h"
#include "processing/ui/frmProcKeyPair.h"
#include "processing/ui/frmProcTransmitter.h"
#include "processing_ui/TransmitterValues.h"
#include "shell/DatabaseMenu.h"
#include "shell/NavigationBar.h"
#include "shell/frmGenSetupMultiUser.h"
#include "shell/frmGenUsers.h"
#include "shell/frmLoginUser.h"
#include "shell/mfrmTarnwick.h"
#include "support/FakeProcessingService.h"
#include "support/FilerSteps.h"
#include "support/TestFiles.h"
#include "support/TestSeams.h"
#include "widgets/DialogRunner.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using namespace FilerSteps;

const QString kOperator = QStringLiteral("oper");
const QString kLoginPassword = QStringLiteral("operator's login");
const QString kPassPhrase = QStringLiteral("first year pass phrase");

class FirstYearRoad : public ::testing::Test
{
protected:
    FirstYearRoad()
    {
        iEditMode = EditModeBrowse;
        iActiveScreen = 0;
        qputenv("TARNWICK_SERVICE_TIMEOUT_MS", "10000");
        // Every dialog of the road is answered as its user would.
        DialogRunner::install([this](QDialog& d) {
            shown << d.objectName();
            if (auto* login = dynamic_cast<frmLoginUser*>(&d)) {
                login->txtUserID()->setText(kOperator);
                login->txtPassword()->setText(kLoginPassword);
                login->cmdLogin_Click();
            } else if (auto* keys = dynamic_cast<frmProcKeyPair*>(&d)) {
                QTest::keyClicks(keys->txtPassPhrase(), kPassPhrase);
                QTest::keyClicks(keys->txtConfirm(), kPassPhrase);
                keys->cmdCreate()->click();
            } else if (auto* sender = dynamic_cast<frmProcTransmitter*>(&d)) {
                for (const auto& [name, value] : CompleteTransmitter())
                    QTest::keyClicks(sender->box(name), value);
                sender->findChild<QPushButton*>("cmdSave")->click();
            }
            return d.result();
        });
    }
    ~FirstYearRoad() override
    {
        DialogRunner::install({});
        cTWK::Release();
        qunsetenv("TARNWICK_SERVICE_TIMEOUT_MS");
        qunsetenv("TARNWICK_SERVICE_PUBLIC_KEY");
        iEditMode = EditModeBrowse;
    }

    QString Said() const { return prompter.said.join('\n'); }

    // The filer's whole part, on a data folder of their own.
    void FilerSendsAnOrder(const QString& publicKey)
    {
        TempDir filerMachine;
        const QByteArray operatorFolder = qgetenv("TARNWICK_DATA_DIR");
        qputenv("TARNWICK_DATA_DIR", filerMachine.filePath("Tarnwick 2012").toUtf8());
        // Where the README tells a filer to name the key the service gave them.
        qputenv("TARNWICK_SERVICE_PUBLIC_KEY", publicKey.toUtf8());
        {
            TwkStartupData filerData;
            mfrmTarnwick w(filerData);
            ASSERT_EQ(w.MDIForm_Load(), StartResult::Ready) << Said().toStdString();
            ASSERT_FALSE(QFileInfo::exists(sDataFolder + "public.key")) << "no key copied by hand";

            EnterContact(w);
            AddActiveCompany(w);
            auto& recipients = Show<frmSysRecipients>(w, "SYS_RECIP");
            AddRecipient(recipients, {"1099-MISC", "1099MISC", "111-22-3333", "Harbor Supply", "Rents", "1250.50"});
            ASSERT_FALSE(HasFatalFailure()) << Said().toStdString();
            Validate(w, prompter);
            Transmit(w, prompter);
            ASSERT_EQ(fake.orders().size(), 1) << Said().toStdString();
            w.close();
        }
        cTWK::Release();
        qputenv("TARNWICK_DATA_DIR", operatorFolder);
    }

    TempDataFolder folder;
    TestPrompter prompter;
    TestDesktop desktop;
    TestClock clock;
    TwkStartupData data;
    FakeProcessingService fake;
    QStringList shown;
};

TEST_F(FirstYearRoad, FromEmptyDataFoldersToTheFirstOrderAndTheFirstFireFile)
{
    fake.use();
    QString operatorFolder;

    // The operator's first start: a user of their own, a processing key, logins on.
    {
        mfrmTarnwick w(data);
        ASSERT_EQ(w.MDIForm_Load(), StartResult::Ready) << Said().toStdString();
        operatorFolder = sDataFolder;
        auto& users = Show<frmGenUsers>(w, "GEN_USERS");
        users.cmdNew_Click();
        Type(users.box("UserID"), kOperator);
        Type(users.box("FirstName"), "Ann");
        Type(users.box("LastName"), "Operator");
        users.txtPassword()->setText(kLoginPassword);
        users.txtConfirm()->setText(kLoginPassword);
        users.cmdSave_Click();
        ASSERT_EQ(iEditMode, EditModeBrowse) << Said().toStdString();

        prompter.said.clear();
        prompter.inputAnswers = {kPassPhrase, kLoginPassword};
        users.cmdAPKey_Click();
        ASSERT_EQ(prompter.said.size(), 3) << Said().toStdString();
        EXPECT_TRUE(prompter.said[2].contains("could not be checked")) << Said().toStdString();

        w.databaseMenu()->setDialogRunner([](QDialog& d) {
            auto& setup = dynamic_cast<frmGenSetupMultiUser&>(d);
            setup.cbRequireAuth()->setChecked(true);
            setup.cmdOK_Click();
        });
        users.cmdSetMU_Click();
        ASSERT_TRUE(cTWK::Instance().SwitchOn("RequireAuth")) << Said().toStdString();
        w.close();
    }
    cTWK::Release();

    // Logged in, the operator sees the processing side, makes the key pair with its tool and
    // gives the same pass phrase to Assign Processing Key, which now checks it.
    QString publicKey;
    {
        mfrmTarnwick w(data);
        ASSERT_EQ(w.MDIForm_Load(), StartResult::ReadyAfterPrompt) << Said().toStdString();
        ASSERT_TRUE(w.xpbMainMenu()->groupVisible("PROC"));
        DatabaseMenu& menu = *w.databaseMenu();
        emit menu.menu()->aboutToShow();
        ASSERT_TRUE(menu.processingMenu()->menuAction()->isVisible());
        prompter.said.clear();
        menu.processingItem(4)->trigger();
        EXPECT_EQ(shown.last(), "frmProcKeyPair");
        ASSERT_EQ(prompter.texts(), QStringList {"Keys Generated..."}) << Said().toStdString();
        publicKey = sDataFolder + "public.key";
        ASSERT_TRUE(QFileInfo::exists(publicKey));

        auto& users = Show<frmGenUsers>(w, "GEN_USERS");
        users.lvUsers()->setCurrentItem(users.lvUsers()->topLevelItem(0));
        users.lvUsers_Click();
        ASSERT_EQ(users.box("UserID")->text(), kOperator);
        prompter.said.clear();
        prompter.inputAnswers = {kPassPhrase, kLoginPassword};
        users.cmdAPKey_Click();
        EXPECT_EQ(prompter.said.size(), 2) << "no question, no warning: " << Said().toStdString();
        w.close();
    }
    cTWK::Release();

    FilerSendsAnOrder(publicKey);
    if (HasFatalFailure())
        return;

    // The operator takes the order in and writes the first FIRE file.
    mfrmTarnwick w(data);
    ASSERT_EQ(w.MDIForm_Load(), StartResult::ReadyAfterPrompt) << Said().toStdString();
    ASSERT_EQ(sDataFolder, operatorFolder);
    auto& intake = Show<frmProcImportOrders>(w, "PROC_IMPORTORDERS");
    intake.cmdListOrders_Click();
    ASSERT_EQ(intake.lvOrders()->topLevelItemCount(), 1) << Said().toStdString();
    prompter.said.clear();
    intake.cmdImportOrders_Click();
    ASSERT_TRUE(Said().contains("Completed Importing Orders")) << Said().toStdString();
    EXPECT_EQ(intake.txtRCnt()->text(), "1");

    auto& batches = Show<frmProcBatchFiles>(w, "PROC_FIREFILES");
    batches.button("cmdNew")->click();
    Type(batches.box("BatchID"), "FB1");
    Type(batches.box("BatchDescription"), "first FIRE file");
    batches.lstFYear()->setCurrentRow(0);
    batches.txtNumOrders()->setText("5");
    batches.button("cmdFillBatchOrders")->click();
    ASSERT_EQ(batches.lvBatchOrders()->topLevelItemCount(), 1) << Said().toStdString();
    batches.button("cmdSave")->click();
    ASSERT_EQ(iEditMode, EditModeBrowse) << Said().toStdString();

    // Without the transmitter details the file is refused, naming what is missing and where.
    QTemporaryDir out;
    prompter.said.clear();
    batches.button("cmdGenSpecFile")->click();
    EXPECT_TRUE(Said().contains("Please fill in: transmitter's TIN, transmitter control code")) << Said().toStdString();
    EXPECT_TRUE(Said().contains("FIRE Files screen with Transmitter Details")) << Said().toStdString();

    batches.button("cmdTransmitter")->click();
    EXPECT_EQ(shown.last(), "frmProcTransmitter");
    prompter.said.clear();
    prompter.fileAnswers = {out.path()};
    batches.button("cmdGenSpecFile")->click();
    const QStringList files = QDir(out.path()).entryList({"IRST-FB1-*.irs"}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << Said().toStdString();
    // The screen ends the run naming the file and the upload type it takes.
    EXPECT_TRUE(Said().contains("Processing of IRS Spec File Complete!\n\nUpload as an Original File: "
        + QDir::toNativeSeparators(out.filePath(files.first()))))
        << Said().toStdString();
    const QByteArray file = readTestFile(out.filePath(files.first()));
    EXPECT_EQ(FireFileValidator::validate(file).join('\n').toStdString(), "");
    EXPECT_EQ(file.mid(6, 9), "987654321") << "the transmitter's TIN from the details dialog";
    EXPECT_TRUE(file.contains("HARBOR SUPPLY") || file.contains("Harbor Supply")) << "the filer's payee";
    w.close();
}

} // namespace
