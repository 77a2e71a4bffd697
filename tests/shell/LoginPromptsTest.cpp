/*
 * Drives the main window's start-up through its login and encryption-password dialogs and checks
 * both what start-up returns and what it leaves in the globals. A test stores its switches with
 * prepare, hands answer a list of steps, then builds the window and calls MDIForm_Load, which runs
 * the dialogs inside itself, so the steps have to be installed beforehand. Each dialog that comes
 * up takes the next step from the list. What was said, whether the program was ended and which
 * dialogs appeared are then read from the recorders the fixture carries.
 */
#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "app/FieldCipherKey.h"
#include "app/PasswordVerifier.h"
#include "app/TransactionScope.h"
#include "data/FiledPayees.h"
#include "data/RecipientEncryption.h"
#include "data/SessionFieldCipher.h"
#include "data/cTWK.h"
#include "shell/frmGenEncryptPasswd.h"
#include "shell/frmLoginUser.h"
#include "shell/mfrmTarnwick.h"
#include "support/FreshStart.h"
#include "support/TestPaths.h"
#include "support/TestSeams.h"
#include "widgets/DialogRunner.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Start-up of the real program on a fresh data folder; the prompts are answered by the test.
class StartupPrompts : public FreshStart
{
protected:
    // The user "clerk" and the given switches stored, and nothing said yet.
    void prepare(const QList<std::pair<QString, QString>>& switches)
    {
        // A fatal failure inside StoreClerk only leaves StoreClerk, so the macro is needed to
        // leave prepare as well.
        ASSERT_NO_FATAL_FAILURE(StoreClerk(switches));
        prompter.said.clear();
    }

    // Answers each prompt with the next step, by the dialog's object name.
    void answer(QList<std::function<void(QDialog&)>> steps)
    {
        // The lambda is mutable because it uses up its own copy of the steps. It also holds this,
        // so it may only run while the fixture lives. A test with two start-ups calls answer again
        // with the steps for the second.
        DialogRunner::install([this, steps](QDialog& d) mutable {
            shown << d.objectName();
            // A dialog that comes up after the last step is still recorded in shown but nobody
            // touches it, so an unexpected prompt appears as a wrong list instead of waiting for
            // input.
            if (!steps.isEmpty())
                steps.takeFirst()(d);
            // The result is whatever the step's click left behind. A QDialog nobody accepted has
            // the result 0, which is Rejected, so a failed login counts here like a cancelled one.
            return d.result();
        });
    }

    // Fills the boxes and calls the button's handler directly, so its messages and the dialog's
    // result are there as soon as this returns.
    static void login(QDialog& d, const QString& id, const QString& password)
    {
        // Casting to a reference throws if another dialog came up, which fails the test instead of
        // reading the wrong object.
        auto& dlg = dynamic_cast<frmLoginUser&>(d);
        EXPECT_EQ(dlg.txtPassword()->echoMode(), QLineEdit::Password);
        dlg.txtUserID()->setText(id);
        dlg.txtPassword()->setText(password);
        dlg.cmdLogin_Click();
    }

    // Object names in the order the dialogs came up. It is not emptied between two start-ups of
    // one test.
    QStringList shown;
};

TEST_F(StartupPrompts, CancelledLoginEndsTheProgram)
{
    prepare({{"RequireAuth", "Y"}});
    answer({[](QDialog& d) { dynamic_cast<frmLoginUser&>(d).cmdCancel_Click(); }});
    mfrmTarnwick w(data);
    EXPECT_EQ(w.MDIForm_Load(), StartResult::Ending);
    EXPECT_EQ(shown, QStringList({"frmLoginUser"}));
    EXPECT_EQ(desktop.terminated, QList<int>({0}));
    EXPECT_FALSE(adbDB1);
    EXPECT_TRUE(cTWK::Instance().CurrentUser.UserID.isEmpty());
}

TEST_F(StartupPrompts, LoginMakesTheUserCurrentAfterAWrongTry)
{
    prepare({{"RequireAuth", "Y"}});
    answer({[this](QDialog& d) {
        login(d, "clerk", "pw two");
        EXPECT_EQ(prompter.texts(), QStringList({"Invalid UserID or Password! Please try again"}));
        auto& dlg = dynamic_cast<frmLoginUser&>(d);
        EXPECT_TRUE(dlg.cmdLogin()->isEnabled()) << "the next try is taken at once";
        EXPECT_EQ(dlg.txtPassword()->text(), "pw two") << "the boxes keep their text";
    }});
    {
        mfrmTarnwick w(data);
        EXPECT_EQ(w.MDIForm_Load(), StartResult::Ending) << "the driver gave up after one wrong try";
    }
    // The first start-up ended the program and complained; both records are emptied so that the
    // checks below speak of the second start-up alone.
    desktop.terminated.clear();
    prompter.said.clear();

    answer({[](QDialog& d) {
        // The leading blank and the capitals do not matter: the stored user "clerk" is found, and
        // the current user carries the stored spelling, not the typed one.
        login(d, " CLERK", "pw one");
        EXPECT_TRUE(dynamic_cast<frmLoginUser&>(d).txtPassword()->text().isEmpty());
    }});
    mfrmTarnwick w(data);
    EXPECT_EQ(w.MDIForm_Load(), StartResult::ReadyAfterPrompt);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(cTWK::Instance().CurrentUser.UserID, "clerk");
    EXPECT_FALSE(cTWK::Instance().CurrentUser.IsBuiltIn());
    EXPECT_TRUE(prompter.said.isEmpty());
    EXPECT_TRUE(desktop.terminated.isEmpty());
    w.close();
    EXPECT_TRUE(sLoginPassword.isEmpty()) << "the password goes with the run";
}

TEST_F(StartupPrompts, WithoutLoginsTheBuiltInUserIsCurrent)
{
    // Only the capital letter turns logins on: with "y" no dialog comes up and start-up returns
    // Ready, not ReadyAfterPrompt.
    prepare({{"RequireAuth", "y"}});
    answer({});
    mfrmTarnwick w(data);
    EXPECT_EQ(w.MDIForm_Load(), StartResult::Ready);
    EXPECT_TRUE(shown.isEmpty());
    const cUser& current = cTWK::Instance().CurrentUser;
    EXPECT_TRUE(current.IsBuiltIn());
    EXPECT_EQ(current.UserID + "|" + current.FirstName + "|" + current.LastName, "DefaultUser|Default|User");
    w.close();
}

TEST_F(StartupPrompts, EncryptionPasswordFollowsTheLoginAndCancelEndsTheProgram)
{
    // The password itself is not stored, only a verifier made from it and the salt as Base64,
    // which is plain ASCII and so passes through Latin-1 unchanged.
    prepare({{"RequireAuth", "Y"}, {"EncryptRecipient", "Y"},
        {RecipientEncryption::kKeyRow, PasswordVerifier::make("field key")},
        {RecipientEncryption::kSaltRow, QString::fromLatin1(FieldCipherKey::makeSalt().toBase64())}});
    const auto cancel = [](QDialog& d) {
        auto& dlg = dynamic_cast<frmGenEncryptPasswd&>(d);
        EXPECT_EQ(dlg.txtPass1()->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(dlg.txtHelp()->toPlainText().startsWith("Enter the encryption password you specified"));
        dlg.cmdCancel_Click();
    };
    answer({[](QDialog& d) { login(d, "clerk", "pw one"); }, cancel});
    {
        mfrmTarnwick w(data);
        // The login before it succeeded, yet cancelling this second prompt still ends the program
        // with code 0.
        EXPECT_EQ(w.MDIForm_Load(), StartResult::Ending);
    }
    EXPECT_EQ(shown, QStringList({"frmLoginUser", "frmGenEncryptPasswd"}));
    EXPECT_EQ(desktop.terminated, QList<int>({0}));

    const auto enter = [](QDialog& d) {
        auto& dlg = dynamic_cast<frmGenEncryptPasswd&>(d);
        // The blanks around the password are dropped: " field key " passes the verifier made from
        // "field key", and the global holds the trimmed text.
        dlg.txtPass1()->setText(" field key ");
        dlg.cmdOK_Click();
    };
    answer({[](QDialog& d) { login(d, "clerk", "pw one"); }, enter});
    mfrmTarnwick w(data);
    EXPECT_EQ(w.MDIForm_Load(), StartResult::ReadyAfterPrompt);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(cTWK::Instance().EncryptOn());
    EXPECT_EQ(sEncryptPassword, "field key");
    w.close();
    EXPECT_FALSE(bEncryptOn);
    EXPECT_TRUE(sEncryptPassword.isEmpty());
}

// The right password starts the fill of the ledger's digits while the main window is hidden: the
// window is busy, its progress lines and Cancel shown, from before the fill looks for the TINs,
// then shows how far it has come, and its Cancel stops the fill between two units and lets the
// program start; the rows not reached keep no digits until the password is given again.
TEST_F(StartupPrompts, TheEncryptionPasswordWindowShowsTheLedgerFillAndCancelStopsIt)
{
    // The rows below are encrypted under this salt and the same salt is stored for the prompt;
    // with another one the password would not open the same key.
    const QByteArray salt = FieldCipherKey::makeSalt();
    // Ten more than one unit, so the fill needs a second unit and a Cancel after the first leaves
    // ten rows undone.
    const qsizetype tins = FiledPayees::kFillTinsPerUnit + 10;
    {
        mfrmTarnwick w(data);
        ASSERT_EQ(w.MDIForm_Load(), StartResult::Ready);
        DbConnection& db = *cTWK::Instance().Connection();
        FieldCipherKey::open(QStringLiteral("field key"), salt);
        // The key has to be open while the rows are encrypted. It is closed afterwards so that the
        // later start-up has to get it from the password.
        const SessionFieldCipher cipher;
        TransactionScope tx(db);
        // Each row gets its own TIN, 700000000 and up, so rows and TINs are equal in number.
        // PayeeDigits is left out of the insert and stays NULL for the fill to find.
        for (qsizetype i = 0; i < tins; ++i)
            ASSERT_TRUE(db.exec({QStringLiteral("INSERT INTO \"FiledPayees\" (\"PayerTIN\", \"PayYear\", \"FormID\", "
                                                "\"PayeeTIN\", \"Encrypted\", \"Account\", \"CompanyID\", \"Seq\") "
                                                "VALUES ('123456789', '2012', '1099MISC', ?, 'Y', '', 'GONE', ?)"),
                {cipher.Encrypt(QString::number(700000000 + i)), int(i)}}));
        ASSERT_TRUE(tx.commit());
        FieldCipherKey::close();
        w.close();
    }
    prepare({{"EncryptRecipient", "Y"}, {RecipientEncryption::kKeyRow, PasswordVerifier::make("field key")},
        {RecipientEncryption::kSaltRow, QString::fromLatin1(salt.toBase64())}});
    QStringList seen;
    // Each time the fill lets the window handle its events: what the window shows then, and its
    // picture; Cancel once the first unit is in, while the window shows it.
    std::function<void(frmGenEncryptPasswd&)> look = [&seen, &look](frmGenEncryptPasswd& dlg) {
        // A timer of zero length runs when events are next handled, which during the fill happens
        // inside cmdOK_Click. The lambda arms the next look itself, so look is captured by
        // reference.
        QTimer::singleShot(0, &dlg, [&dlg, &seen, &look] {
            const QProgressBar& bar = *dlg.prgProgress();
            // A bar of no length moves: how much there is to do is not known yet.
            seen << dlg.lblProgress()->text()
                 << (bar.maximum() == 0 ? QStringLiteral("moving")
                                        : QStringLiteral("%1/%2").arg(bar.value()).arg(bar.maximum()));
            EXPECT_TRUE(bar.isVisible());
            EXPECT_FALSE(dlg.cmdOK()->isEnabled());
            EXPECT_FALSE(dlg.txtPass1()->isEnabled());
            EXPECT_TRUE(dlg.cmdCancel()->isEnabled());
            // Every look appends two entries, the text and the bar, so a size of 2 marks the first
            // look.
            const bool first = seen.size() == 2;
            const bool unitIn = dlg.prgProgress()->value() > 0;
            if (first || unitIn) {
                EXPECT_TRUE(dlg.grab().save(
                    QDir(TARNWICK_TEST_BUILD_DIR)
                        .filePath(first ? "encrypt-password-finding.png" : "encrypt-password-fill.png")));
            }
            if (unitIn)
                dlg.cmdCancel()->click();
            else
                look(dlg);
        });
    };
    answer({[&look](QDialog& d) {
        auto& dlg = dynamic_cast<frmGenEncryptPasswd&>(d);
        dlg.show(); // as its run shows it, for the picture
        EXPECT_FALSE(dlg.prgProgress()->isVisible());
        // Armed before the click, because cmdOK_Click returns only when the fill is over.
        look(dlg);
        dlg.txtPass1()->setText("field key");
        dlg.cmdOK_Click();
        // Cancel during the fill stops the fill only; the password was right, so the dialog still
        // counts as accepted.
        EXPECT_TRUE(dlg.passed());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }});
    mfrmTarnwick w(data);
    EXPECT_EQ(w.MDIForm_Load(), StartResult::ReadyAfterPrompt);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(desktop.terminated.isEmpty());
    EXPECT_TRUE(prompter.said.isEmpty()) << prompter.said.join('\n').toStdString();
    const auto said = [tins](qsizetype done) {
        return QStringLiteral("Bringing the record of filed payees up to date: %1 of %2 TINs...").arg(done).arg(tins);
    };
    // Three looks of two entries each: the search with a moving bar, nothing done yet, and one
    // full unit done, at which Cancel was clicked.
    EXPECT_EQ(seen,
        QStringList({QStringLiteral("Bringing the record of filed payees up to date: finding the TINs to fill..."),
            QStringLiteral("moving"), said(0), QStringLiteral("0/%1").arg(tins), said(FiledPayees::kFillTinsPerUnit),
            QStringLiteral("%1/%2").arg(FiledPayees::kFillTinsPerUnit).arg(tins)}));
    // COUNT over a column skips NULLs, so this counts just the rows that were given digits.
    auto q = cTWK::Instance().Connection()->select(
        {QStringLiteral("SELECT COUNT(\"PayeeDigits\") FROM \"FiledPayees\""), {}});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toLongLong(), FiledPayees::kFillTinsPerUnit);
    // Ends the query before the window closes and lets go of the database.
    q.reset();
    w.close();
}

} // namespace
