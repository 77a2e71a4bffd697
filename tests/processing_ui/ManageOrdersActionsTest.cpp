#include "data/FieldCipher.h"
#include "data/cTWK.h"
#include "data/cTWKOrders.h"
#include "processing/ui/frmProcOrders.h"
#include "processing_ui/ProcessingScreenFixture.h"
#include "support/FakeProcessingService.h"

#include <QDir>

#include <algorithm>
#include <optional>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// A stand-in card cipher: reversible, and never the clear text.
class ReversingCipher final : public FieldCipher
{
public:
    QString Encrypt(const QString& clear) const override
    {
        QString s = clear;
        std::reverse(s.begin(), s.end());
        return clear.isEmpty() ? clear : QStringLiteral("R:") + s;
    }
    std::optional<QString> Decrypt(const QString& cipher) const override
    {
        if (cipher.isEmpty())
            return cipher;
        if (!cipher.startsWith(QLatin1String("R:")))
            return std::nullopt;
        QString s = cipher.mid(2);
        std::reverse(s.begin(), s.end());
        return s;
    }
};

class ManageOrdersActions : public ProcessingScreenTest
{
protected:
    // The order shown in the screen, as the operator would have it after clicking its row.
    void Show(frmProcOrders& screen, int id, const QString& type, const QString& customer = QStringLiteral("ann@example.com"))
    {
        SeedOrder(id, QStringLiteral("P"), customer);
        ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"TWKOrders\" SET \"OrderType\" = ? WHERE \"OrderID\" = ?"), {type, id}}));
        screen.activateScreen();
        ASSERT_GT(screen.list()->topLevelItemCount(), 0);
        screen.list()->setCurrentItem(screen.list()->topLevelItem(0));
        screen.lvList_Click();
        ASSERT_EQ(screen.box(QStringLiteral("OrderID"))->text(), QString::number(id));
    }
    void Click(frmProcOrders& screen, const char* name)
    {
        QPushButton* b = screen.button(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }

};

} // namespace

// A wrong order type is told at once, before any dialog; a cancelled dialog ends the action silently.
TEST_P(ManageOrdersActions, EachButtonChecksTheOrderTypeFirstAndStopsOnCancel)
{
    struct Case
    {
        const char* button;
        const char* type;
        QStringList said;
    };
    const Case cases[] = {
        {"cmdViewAttach", "SOFTWARE", {"info||Invalid Order Type. Order Type must be Excel or BTIN"}},
        {"cmdPostBTINFile", "EXCEL", {"info||Invalid Order Type. Order Type must be BTIN or Software."}},
        {"cmdGenBTINCheck", "EXCEL", {"info||Invalid Order Type. Order Type must be BTIN"}},
        {"cmdViewAttach", "BTIN", {"folder|Select Attachment Folder|"}},
        {"cmdExportXML", "SOFTWARE", {"folder|Select Attachment Folder|"}},
        {"cmdPostBTINFile", "SOFTWARE", {"save|"}},
        {"cmdSPMM", "SOFTWARE", {"input|Enter Customer Message|Enter custom message information"}},
    };
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.type);
        frmProcOrders screen;
        Show(screen, ++id, QLatin1String(c.type));
        prompter_.said.clear();
        Click(screen, c.button);
        ASSERT_EQ(prompter_.said.size(), c.said.size()) << prompter_.said.join('\n').toStdString();
        for (int i = 0; i < c.said.size(); ++i)
            EXPECT_TRUE(prompter_.said[i].startsWith(c.said[i])) << prompter_.said[i].toStdString();
    }
    EXPECT_EQ(Count("TWKOrderNotes", "1 = 1"), 0);
}

// The chosen result file and the order shown reach the posting: another order's file is refused.
TEST_P(ManageOrdersActions, PostBTINResultRefusesAnotherOrdersFile)
{
    QTemporaryDir dir;
    const QString other = QDir(dir.path()).filePath(QStringLiteral("1234BTIN0115.txt"));
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("123456789,Ann,0\r\n");
    f.close();
    frmProcOrders screen;
    Show(screen, 234, QStringLiteral("BTIN"));
    prompter_.fileAnswers = {other};
    prompter_.said.clear();
    Click(screen, "cmdPostBTINFile");
    EXPECT_EQ(prompter_.said.last(),
        "info||File ID does not match order id. Please verify you have selected the proper file and try again.");
}

// Send PM E-Mail goes to the order's customer and is noted once on the order.
TEST_P(ManageOrdersActions, SendPMEMailReachesTheServiceAndNotesTheOrder)
{
    qputenv("TARNWICK_SERVICE_TIMEOUT_MS", "3000");
    FakeProcessingService fake;
    fake.use();
    frmProcOrders screen;
    Show(screen, 1234, QStringLiteral("SOFTWARE"));
    prompter_.inputAnswers = {QStringLiteral("mailed today")};
    Click(screen, "cmdSPMM");
    qunsetenv("TARNWICK_SERVICE_TIMEOUT_MS");
    ASSERT_EQ(fake.emails().size(), 1) << prompter_.said.join('\n').toStdString();
    EXPECT_TRUE(fake.emails()[0].xml.contains(QStringLiteral("<EMail>ann@example.com</EMail>")));
    EXPECT_EQ(Count("TWKOrderNotes", "\"OrderID\" = 1234 AND \"Message0\" = ?",
                  {QStringLiteral("Sent Print and Mail e-mail confirmation to customer. Notes:mailed today")}),
        1);
}

// Clear CC Num leaves twelve asterisks and the last four characters, written on save; the full
// number reaches no note.
TEST_P(ManageOrdersActions, ClearCardNumberMasksTheStoredNumberOnSave)
{
    struct Case
    {
        int id;
        const char* stored;
        const char* shown;
    };
    ReversingCipher cipher;
    twk().SetCardCipher(&cipher);
    const Case cases[] = {{11, "4111 1111 1111 1234", "************1234"}, {12, "123", "************123"}, {13, "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SeedOrder(c.id, QStringLiteral("P"));
        ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"TWKOrders\" SET \"CCNumber\" = ? WHERE \"OrderID\" = ?"),
            {*c.stored ? twk().CardCipher()->Encrypt(QLatin1String(c.stored)) : QString(), c.id}}));
        frmProcOrders screen;
        screen.activateScreen();
        screen.list()->setCurrentItem(screen.list()->topLevelItem(0));
        screen.lvList_Click();
        EXPECT_FALSE(screen.button(QStringLiteral("cmdClearCCNum"))->isEnabled()) << "edit state only";
        prompter_.said.clear();
        screen.cmdEdit_Click();
        ASSERT_EQ(iEditMode, EditModeEdit) << prompter_.said.join('\n').toStdString();
        prompter_.said.clear();
        Click(screen, "cmdClearCCNum");
        Click(screen, "cmdClearCCNum"); // a second press changes nothing
        EXPECT_EQ(screen.box(QStringLiteral("CCNumber"))->text(), QLatin1String(c.shown));
        if (!*c.stored) {
            EXPECT_EQ(prompter_.texts(), (QStringList {"No credit card number present", "No credit card number present"}));
            continue;
        }
        screen.cmdSave_Click();
        const std::optional<cTWKOrders> saved = twk().GetTWKOrder(QString::number(c.id));
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->CCNumber, QLatin1String(c.shown));
        EXPECT_EQ(Count("TWKOrderNotes", "\"Message0\" LIKE ?", {QStringLiteral("%") + QLatin1String(c.stored) + "%"}), 0);
    }
    twk().SetCardCipher(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, ManageOrdersActions, TestEngines(), TestEngineName);
