#include "app/AppGlobals.h"
#include "app/StatusReporter.h"
#include "processing/SecureFileSend.h"
#include "processing/ui/frmProcOrders.h"
#include "processing/ui/frmProcOrdersSendSec.h"
#include "processing_ui/ProcessingScreenFixture.h"
#include "support/FakeProcessingService.h"
#include "support/HeardBoxes.h"
#include "support/RealDisplay.h"
#include "widgets/MessageBoxPrompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace RealDisplay;

namespace {

// Busy work disables the window that stands for the main window, as the main window does itself.
class MainWindowBusy final : public StatusReporter
{
public:
    explicit MainWindowBusy(QWidget* main)
        : main_(main)
    {
        StatusReporter::install(this);
    }
    ~MainWindowBusy() override { StatusReporter::install(nullptr); }
    void SetStatusText(const QString&) override { }
    void EnableMainForm(bool enabled) override { main_->setEnabled(enabled); }

private:
    QWidget* main_;
};

bool IsFileDialog(QWidget* w)
{
    return qobject_cast<QFileDialog*>(w) != nullptr;
}
bool IsMessageBox(QWidget* w)
{
    return qobject_cast<QMessageBox*>(w) != nullptr;
}

class SendSecureFileOnDisplay : public ProcessingScreenTest
{
protected:
    void SetUp() override
    {
        ProcessingScreenTest::SetUp();
        if (!Available())
            GTEST_SKIP() << Why();
        savedData_ = sDataFolder;
        sDataFolder = data_.path() + u'/';
        QDir().mkpath(SecureFileSend::PackageRoot());
        qputenv("TARNWICK_SERVICE_TIMEOUT_MS", "10000");
    }
    void TearDown() override
    {
        qunsetenv("TARNWICK_SERVICE_TIMEOUT_MS");
        if (!savedData_.isNull())
            sDataFolder = savedData_;
        ProcessingScreenTest::TearDown();
    }
    QString Source(const QString& name)
    {
        const QString path = QDir(sources_.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 corrected forms");
        return path;
    }
    // The box given the focus, what it held selected and replaced by the keys typed.
    static void TypeInto(QLineEdit* box, const QString& text)
    {
        box->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(WaitUntil([box] { return box->hasFocus(); }));
        Keys({QStringLiteral("ctrl+a")});
        Type(text);
        ASSERT_TRUE(WaitUntil([box, text] { return box->text() == text; })) << box->objectName().toStdString();
    }
    // The dialog active again after a window of its own closed, and what that brings delivered.
    static void BackOn(QWidget* dialog)
    {
        EXPECT_TRUE(WaitUntil([dialog] { return QApplication::activeWindow() == dialog; }))
            << "active: "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
        Settle();
    }

    QTemporaryDir data_;
    QTemporaryDir sources_;
    QString savedData_;
};

} // namespace

// On a real window system the file dialog and the message boxes are windows of their own: closing
// one makes the window manager activate the dialog again. What was picked and typed stays; only
// coming back from another window of the program puts the order's values into the boxes again.
TEST_P(SendSecureFileOnDisplay, PickedFileAndTypedPasswordsSurviveItsOwnBoxes)
{
    FakeProcessingService fake;
    fake.use();
    SeedOrder(1234, QStringLiteral("P"), QStringLiteral("ann@example.com"));
    ASSERT_TRUE(db().exec(
        {QStringLiteral("UPDATE \"TWKOrders\" SET \"FilePassword\" = 'filepw' WHERE \"OrderID\" = 1234"), {}}));
    const QString pdf = Source(QStringLiteral("order-1234.pdf"));

    frmProcOrders screen; // stands for the main window: the dialog's opener and the boxes' owner
    screen.setWindowTitle(QStringLiteral("Manage Orders"));
    screen.resize(1000, 700);
    screen.show();
    MessageBoxPrompter boxes(&screen);
    Prompter::install(&boxes);
    const struct Restore
    {
        TestPrompter& fixture;
        ~Restore() { Prompter::install(&fixture); }
    } restore {prompter_};
    HeardBoxes heard;
    MainWindowBusy busy(&screen);
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &screen; }));
    screen.activateScreen();
    screen.list()->setCurrentItem(screen.list()->topLevelItem(0));
    screen.lvList_Click();
    Click(screen.button(QStringLiteral("cmdSendSecureFile")));
    frmProcOrdersSendSec* dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        dialog = screen.findChild<frmProcOrdersSendSec*>();
        return dialog && QApplication::activeWindow() == dialog;
    }));
    Settle();
    EXPECT_EQ(dialog->txtPass1->text(), "filepw");

    // Away to the main window and back: the boxes hold the order's values again.
    TypeInto(dialog->txtPass1, QStringLiteral("changed"));
    Activate(&screen);
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &screen; }));
    Activate(dialog);
    BackOn(dialog);
    EXPECT_EQ(dialog->txtPass1->text(), "filepw");

    // The passwords typed, the file picked in the file dialog: all three stay.
    TypeInto(dialog->txtPass1, QStringLiteral("secret1"));
    TypeInto(dialog->txtPass2, QStringLiteral("secret1"));
    bool answered = false;
    WhenActive(IsFileDialog, [&] {
        Type(pdf);
        Keys({QStringLiteral("Return")});
        answered = true;
    });
    Click(dialog->cmdSeFile[0]);
    ASSERT_TRUE(WaitUntil([&] { return answered && !QApplication::activeModalWidget(); }, 30000));
    BackOn(dialog);
    EXPECT_EQ(dialog->txtFileLoc[0]->text(), pdf);
    EXPECT_EQ(dialog->txtPass1->text(), "secret1");
    EXPECT_EQ(dialog->txtPass2->text(), "secret1");

    // A confirmation that differs: the message closed with Enter, both boxes as typed.
    TypeInto(dialog->txtPass2, QStringLiteral("typo"));
    answered = false;
    WhenActive(IsMessageBox, [&] {
        Keys({QStringLiteral("Return")});
        answered = true;
    });
    Click(dialog->cmdSend);
    ASSERT_TRUE(WaitUntil([&] { return answered && !QApplication::activeModalWidget(); }, 30000));
    BackOn(dialog);
    EXPECT_EQ(heard.said, QStringList {"Password and confirm password must match."});
    EXPECT_EQ(dialog->txtPass1->text(), "secret1");
    EXPECT_EQ(dialog->txtPass2->text(), "typo");
    EXPECT_EQ(dialog->txtFileLoc[0]->text(), pdf);

    // Sent with the password typed, noted on the order; the dialog goes.
    TypeInto(dialog->txtPass2, QStringLiteral("secret1"));
    heard.said.clear();
    answered = false;
    WhenActive(
        IsMessageBox,
        [&] {
            Keys({QStringLiteral("Return")});
            answered = true;
        },
        60000);
    Click(dialog->cmdSend);
    ASSERT_TRUE(WaitUntil([&] { return answered && !QApplication::activeModalWidget(); }, 60000));
    Settle();
    EXPECT_EQ(heard.said, QStringList {"Secure file transmission complete!"});
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(screen.isEnabled());
    ASSERT_EQ(fake.secureFiles().size(), 1);
    EXPECT_TRUE(fake.secureFiles().front().xml.contains(
        QStringLiteral("<Password>secret1</Password><RealFileName>order-1234.pdf</RealFileName>")))
        << fake.secureFiles().front().xml.toStdString();
    EXPECT_EQ(Count("TWKOrderNotes", "\"OrderID\" = 1234"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, SendSecureFileOnDisplay, TestEngines(), TestEngineName);
