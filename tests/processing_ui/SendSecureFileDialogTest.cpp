/*
 * Tests the dialog that sends files for an order, first alone and then as opened from Manage
 * Orders. The fixture points the global sDataFolder at a temporary folder and sets a service
 * timeout in the environment, then puts both back. The first test follows what the boxes hold as
 * window activation moves away and returns; the second goes from the order's row through a refused
 * and an accepted send to the note stored on the order, against a fake service.
 */
#include "app/AppGlobals.h"
#include "processing/SecureFileSend.h"
#include "processing/ui/frmProcOrders.h"
#include "processing/ui/frmProcOrdersSendSec.h"
#include "processing_ui/ProcessingScreenFixture.h"
#include "support/CaptionFit.h"
#include "support/FakeProcessingService.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

class SendSecureFileDialog : public ProcessingScreenTest
{
protected:
    void SetUp() override
    {
        ProcessingScreenTest::SetUp();
        savedData_ = sDataFolder;
        // The closing slash matters because code appends folder names straight to sDataFolder.
        sDataFolder = data_.path() + u'/';
        // Asked for after the switch above, so a path built on sDataFolder falls inside the
        // temporary folder.
        QDir().mkpath(SecureFileSend::PackageRoot());
        qputenv("TARNWICK_SERVICE_TIMEOUT_MS", "3000");
    }
    void TearDown() override
    {
        // The variable and the folder are process-wide, so they are restored here before the base
        // fixture is taken down.
        qunsetenv("TARNWICK_SERVICE_TIMEOUT_MS");
        sDataFolder = savedData_;
        ProcessingScreenTest::TearDown();
    }
    // Writes a small file outside the data folder and returns its path. The QFile closes as the
    // function ends, so the text is on disk before the caller uses the path.
    QString Source(const QString& name)
    {
        const QString path = QDir(sources_.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("corrected forms");
        return path;
    }

    QTemporaryDir data_;
    QTemporaryDir sources_;
    QString savedData_;
};

} // namespace

// Shown, and again when the operator comes back to it from another window of the program, the
// dialog puts the opener's values into the boxes; Name and Msg are kept. Being activated without
// having been left for another window (after its own boxes) changes nothing.
TEST_P(SendSecureFileDialog, ComingBackFromAnotherWindowRefillsFromTheOpenersValues)
{
    QWidget mainWindow;
    mainWindow.show();
    frmProcOrdersSendSec dialog;
    dialog.OrderID = QStringLiteral("1234");
    dialog.EmailAddr = QStringLiteral("ann@example.com");
    dialog.Password = QStringLiteral("pw");
    dialog.show();
    dialog.activateWindow();
    // Activation arrives through the event loop, so the test has to wait for it rather than check
    // at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
    EXPECT_EQ(dialog.txtPass1->text(), "pw");
    EXPECT_EQ(dialog.txtOrderID->text(), "1234");
    const QString a = Source(QStringLiteral("a.pdf"));
    // Two picks are queued with one path: the first fills slot 0, the second is a duplicate that
    // must leave slot 3 empty.
    prompter_.fileAnswers = {a, a};
    dialog.cmdSeFile_Click(0);
    dialog.cmdSeFile_Click(3); // the same path again: nothing changes
    // The Save form without its question whether to replace the file picked.
    EXPECT_EQ(prompter_.said, QStringList({"pick|Select File|", "pick|Select File|"}));
    EXPECT_EQ(dialog.txtFileLoc[0]->text(), a);
    EXPECT_EQ(dialog.txtFileLoc[3]->text(), QString());
    EXPECT_FALSE(dialog.txtFileLoc[0]->isEnabled());

    dialog.txtPass1->setText(QStringLiteral("new"));
    dialog.txtPass2->setText(QStringLiteral("new"));
    dialog.txtName->setText(QStringLiteral("Ann Smith"));
    // A bare activation event with no leaving before it; the typed "new" and the picked file must
    // survive.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&dialog, &activate);
    EXPECT_EQ(dialog.txtPass1->text(), "new");
    EXPECT_EQ(dialog.txtFileLoc[0]->text(), a);

    // This time the dialog really loses activation to another window, so coming back replaces
    // "new" with the opener's "pw" and empties the file box.
    mainWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &mainWindow; }));
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
    EXPECT_EQ(dialog.txtPass1->text(), "pw");
    EXPECT_EQ(dialog.txtPass2->text(), "pw");
    EXPECT_EQ(dialog.txtFileLoc[0]->text(), QString());
    EXPECT_EQ(dialog.txtEMailAddr->text(), "ann@example.com");
    EXPECT_EQ(dialog.txtOrderID->text(), "1234");
    EXPECT_EQ(dialog.txtName->text(), "Ann Smith");
    EXPECT_EQ(dialog.txtPass1->echoMode(), QLineEdit::Password);

    // Pending layout work is finished first, so that captions are measured at their final sizes.
    QApplication::processEvents();
    EXPECT_EQ(Clipped(&dialog).join(u'\n').toStdString(), "");
    if (qEnvironmentVariableIsSet("TARNWICK_PNG"))
        dialog.grab().save(qEnvironmentVariable("TARNWICK_PNG"));
}

// The Manage Orders button opens the dialog for the order shown; Send uploads the package and notes
// it on the order once, then hides the dialog. A mismatched confirmation sends nothing.
TEST_P(SendSecureFileDialog, OpenedFromManageOrdersSendsAndNotesTheOrder)
{
    FakeProcessingService fake;
    fake.use();
    // The address goes in as the order's CustomerID, which is where the dialog's e-mail box is
    // expected to get it.
    SeedOrder(1234, QStringLiteral("P"), QStringLiteral("ann@example.com"));
    ASSERT_TRUE(db().exec(
        {QStringLiteral("UPDATE \"TWKOrders\" SET \"FilePassword\" = 'filepw' WHERE \"OrderID\" = 1234"), {}}));
    frmProcOrders screen;
    screen.activateScreen();
    screen.list()->setCurrentItem(screen.list()->topLevelItem(0));
    // The click handler is called by hand, since setting the current item is not a mouse click.
    screen.lvList_Click();
    screen.button(QStringLiteral("cmdSendSecureFile"))->click();
    auto* dialog = screen.findChild<frmProcOrdersSendSec*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Send Secure File");
    EXPECT_EQ(dialog->txtOrderID->text(), "1234");
    EXPECT_EQ(dialog->txtEMailAddr->text(), "ann@example.com");
    EXPECT_EQ(dialog->txtPass1->text(), "filepw");

    prompter_.fileAnswers = {Source(QStringLiteral("a.pdf"))};
    dialog->cmdSeFile_Click(0);
    dialog->txtPass2->setText(QStringLiteral("other"));
    prompter_.said.clear();
    // The refusal keeps the dialog open with its file still picked, so the next send needs just
    // the corrected confirmation.
    EXPECT_FALSE(dialog->cmdSend_Click());
    EXPECT_EQ(prompter_.texts(), QStringList {"Password and confirm password must match."});
    EXPECT_TRUE(dialog->isVisible());

    dialog->txtPass2->setText(QStringLiteral("filepw"));
    ASSERT_TRUE(dialog->cmdSend_Click()) << prompter_.said.join('\n').toStdString();
    EXPECT_FALSE(dialog->isVisible());
    // Two sends were tried, but the refused one must leave no note, hence exactly one.
    EXPECT_EQ(Count("TWKOrderNotes", "\"OrderID\" = 1234"), 1);
    EXPECT_EQ(prompter_.texts().last(), "Secure file transmission complete!");

    // A second opening reuses the one dialog.
    screen.button(QStringLiteral("cmdSendSecureFile"))->click();
    // The first dialog was hidden, not destroyed, and is still a child of the screen; a second one
    // would make this count 2.
    EXPECT_EQ(screen.findChildren<frmProcOrdersSendSec*>().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, SendSecureFileDialog, TestEngines(), TestEngineName);
