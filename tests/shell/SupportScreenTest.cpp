/*
 * The support screen's e-mail form is tested from the click on Send to the outcome shown in its
 * label. A click passes the permission check first, then the check for required fields, and only
 * then is a message dispatched to the mail server, here a fake one on the local machine. Further
 * tests place the screen in the main window to check help texts and length limits, and open the
 * website through a recording desktop.
 */
#include "app/AppGlobals.h"
#include "app/BasicStartupData.h"
#include "data/cTWK.h"
#include "shell/frmGenSupport.h"
#include "shell/mfrmTarnwick.h"
#include "support/FakeSmtpServer.h"
#include "support/TestSeams.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void fill(frmGenSupport& s, const QString& from, const QString& subject, const QString& body)
{
    s.txtFrom()->setText(from);
    s.txtSubject()->setText(subject);
    s.txtBody()->setPlainText(body);
}

} // namespace

TEST(SupportScreen, PermissionComesBeforeRequiredFields)
{
    TestPrompter prompter;
    frmGenSupport s;
    // isHidden tells that the form itself was hidden; isVisible would be false in any case, since
    // the screen is never shown here.
    EXPECT_TRUE(s.fmeEmailSup()->isHidden()) << "the e-mail form is created hidden";
    QStringList asked;
    // The replaced check records the right it is asked for and refuses. All boxes are still empty,
    // so a single authorization message proves the order of the two checks.
    s.setPassCheckPoint([&](const QString& right) {
        asked << right;
        return false;
    });
    s.cmdSend_Click();
    EXPECT_EQ(asked, QStringList({"Gen_SubmitSupport"}));
    EXPECT_EQ(prompter.said,
        QStringList({"warning|Authorization Denied|You are not authorized to submit support requests."}));

    s.setPassCheckPoint([](const QString&) { return true; });
    // Each case leaves one field blank in turn. Spaces and line breaks alone count as blank, and
    // no case may reach the dispatch.
    for (const auto& blanks : {QStringList {"a@b.com", "Help", "   \n  "}, QStringList {"  ", "Help", "Body"},
             QStringList {"a@b.com", "", "Body"}}) {
        prompter.said.clear();
        fill(s, blanks[0], blanks[1], blanks[2]);
        s.cmdSend_Click();
        EXPECT_EQ(
            prompter.texts(), QStringList({"From, Subject and Message body are required fields. Please try again."}));
        EXPECT_EQ(s.dispatchCount(), 0);
    }
}

TEST(SupportScreen, DispatchAsksTheCurrentUser)
{
    TestPrompter prompter;
    cUserPerm denied;
    denied.PermID = QStringLiteral("Gen_SubmitSupport");
    denied.PermValue = QStringLiteral("N");
    // No check point is set in this test, so the screen's own check has to find the "N" among the
    // current user's permissions.
    cTWK::Instance().CurrentUser.Permissions = {denied};
    frmGenSupport s;
    s.cmdSend_Click();
    cTWK::Release();
    EXPECT_EQ(prompter.texts(), QStringList({"You are not authorized to submit support requests."}));
}

TEST(SupportScreen, DispatchReportsTheOutcomeAndResetsForTheNextOne)
{
    cTWK::Instance().CurrentUser = cUser::BuiltIn();
    TestPrompter prompter;
    TestStatus status;
    FakeSmtpServer server;
    frmGenSupport s;
    s.setMailSettings({"127.0.0.1", server.port(), "support@tarnwick.example"});
    fill(s, "alice@example.com", "First", "It broke.");
    s.cmdSend_Click();
    EXPECT_EQ(s.lblEmailStatus()->text(), "E-Mail Status: E-Mail successfully sent!");
    EXPECT_EQ(status.disabled, 0) << "the main window is enabled again";
    EXPECT_TRUE(s.findChild<QWidget*>("cmdSend")->isEnabled());

    fill(s, "alice@example.com", "Second", "Still broken.");
    s.cmdSend_Click();
    // Two sends give two connections, so each message opens its own and nothing is left over from
    // the first.
    EXPECT_EQ(s.dispatchCount(), 2);
    EXPECT_EQ(server.connections, 2);
    EXPECT_TRUE(server.message.contains("Subject: Second\r\n"));
    EXPECT_EQ(s.txtSubject()->text(), "Second") << "the typed texts stay";

    // The server now refuses the sender with a 550 reply. The failure shows only in the status
    // label; the prompter stays silent.
    server.replies["MAIL"] = "550 refused";
    s.cmdSend_Click();
    EXPECT_EQ(s.lblEmailStatus()->text(), "E-Mail Status: E-Mail failed to send!");
    EXPECT_TRUE(prompter.said.isEmpty());
    cTWK::Release();
}

TEST(SupportScreen, BoxesShowTheirHelpAndKeepTo255Characters)
{
    iEditMode = EditModeBrowse;
    BasicStartupData data;
    mfrmTarnwick w(data);
    w.show();
    QApplication::setActiveWindow(&w);
    w.xpbMainMenu_ItemClick("GEN_SUPPORT");
    auto* s = static_cast<frmGenSupport*>(w.screen(1));
    // The form starts hidden and a hidden box cannot take the focus, which the help text follows.
    s->fmeEmailSup()->show();
    s->txtSubject()->setFocus();
    QTRY_COMPARE(w.txtHelp()->toPlainText(), QString("The subject of your e-mail message."));

    s->txtBody()->setFocus();
    // Of 300 keys, 45 are dropped. QPlainTextEdit has no length limit of its own, so the program
    // must enforce this one.
    QTest::keyClicks(s->txtBody(), QString(300, 'x'));
    EXPECT_EQ(s->txtBody()->toPlainText().size(), 255);
    QTest::keyClicks(s->txtFrom(), QString(300, 'y'));
    EXPECT_EQ(s->txtFrom()->text().size(), 255);
}

TEST(SupportScreen, WebsiteOpensThroughTheDesktop)
{
    TestDesktop desktop;
    frmGenSupport s;
    s.cmdVisWeb_Click();
    EXPECT_EQ(desktop.opened, QStringList({"https://www.tarnwick.example"}));
}
