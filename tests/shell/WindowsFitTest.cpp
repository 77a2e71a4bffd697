/*
 * Measures whether the main window's screens and the dialogs show their captions whole at three
 * font sizes, and whether two captions compete for the same access key. Each check gathers its
 * offenders in a list and compares the joined list with an empty string, so a failure names them.
 * The fixture scales the font first, then sets up the database and the globals the windows read.
 * Along the way pictures of the windows are saved in the build folder, named by window, font size
 * and font set.
 */
#include "app/AppGlobals.h"
#include "app/BasicStartupData.h"
#include "data/cTWK.h"
#include "shell/frmGenAboutProgram.h"
#include "shell/frmGenBackupPasswd.h"
#include "shell/frmGenContactUS.h"
#include "shell/frmGenDecryptDB.h"
#include "shell/frmGenEncryptPasswd.h"
#include "shell/frmGenHelp.h"
#include "shell/frmGenLicense.h"
#include "shell/frmGenSetupMultiUser.h"
#include "shell/frmGenUsersPerm.h"
#include "shell/frmLoginUser.h"
#include "shell/mfrmTarnwick.h"
#include "support/CaptionFit.h"
#include "support/TestDatabase.h"
#include "support/TestPaths.h"
#include "support/TestSeams.h"
#include "widgets/MessageBoxPrompter.h"
#include "widgets/TwkScreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Lists read whole in a failure message.
std::string Lines(const QStringList& list)
{
    // An empty list gives an empty string, which is what the checks below compare with.
    return list.join(QStringLiteral("\n")).toStdString();
}

// The access keys ("&x") of the captions, each with the captions that use it, where one is used twice.
QStringList DoubleKeys(const QStringList& captions)
{
    // Sorted by letter, so the report comes out in the same order on each run.
    QMap<QChar, QStringList> byKey;
    for (const QString& c : captions) {
        // Stopping one short of the end keeps c[i + 1] in range; an empty caption is skipped and
        // an "&" at the very end counts for nothing.
        for (qsizetype i = 0; i + 1 < c.size(); ++i) {
            if (c[i] != QLatin1Char('&'))
                continue;
            // A doubled "&&" shows as a plain ampersand and is no access key. In "R&&D &Open" the
            // pair at 1 and 2 is stepped over and the key found is "o".
            if (c[i + 1] != QLatin1Char('&')) {
                // Lower case, because Alt does not tell "&Save" from "&send". Only the first key
                // of a caption counts, hence the break.
                byKey[c[i + 1].toLower()] << c;
                break;
            }
            ++i;
        }
    }
    QStringList out;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        if (it.value().size() > 1)
            out << QString(it.key()) + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
    return out;
}

QStringList MenuCaptions(const QList<QAction*>& actions)
{
    // Hidden entries are left out, since their keys cannot clash with anything on show.
    QStringList out;
    for (QAction* a : actions)
        if (!a->isSeparator() && a->isVisible())
            out << a->text();
    return out;
}

// The captions of the screen's own access keys: buttons, and labels that lead to a box.
QStringList ScreenCaptions(QWidget* screen)
{
    QStringList out;
    // Asks whether the button would show when the screen does, so those hidden on purpose are left
    // out.
    for (QAbstractButton* b : screen->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(screen))
            out << b->text();
    // A label's access key moves the focus to its buddy; without a buddy it leads nowhere and
    // cannot clash.
    for (QLabel* l : screen->findChildren<QLabel*>())
        if (l->buddy() && l->isVisibleTo(screen))
            out << l->text();
    return out;
}

struct Scale
{
    double factor;
    const char* suffix; // of the pictures' names
};

class WindowsFit : public ::testing::TestWithParam<Scale>
{
protected:
    // The font is the first member and so is scaled before any window is built and laid out.
    WindowsFit()
        : font(GetParam().factor)
        , tdb(DbEngine::SQLite)
    {
        iEditMode = EditModeBrowse;
        iActiveScreen = 0;
        cTWK::Instance().SetConnection(tdb.connection());
        cTWK::Instance().CurrentUser = cUser::BuiltIn();
    }
    // The singleton lets go of the connection while tdb, a member, still exists.
    ~WindowsFit() override { cTWK::Release(); }

    // The pictures of a run under the bare machine's fonts (FONTCONFIG_FILE) are kept apart.
    void picture(QWidget* w, const QString& name)
    {
        // For example, "permissions" at factor 1.25 under such fonts becomes
        // "permissions-125-barefont.png".
        const QString fonts = qEnvironmentVariableIsSet("FONTCONFIG_FILE") ? QStringLiteral("-barefont") : QString();
        const QString path
            = QDir(TARNWICK_TEST_BUILD_DIR).filePath(name + QLatin1String(GetParam().suffix) + fonts + ".png");
        EXPECT_TRUE(w->grab().save(path)) << path.toStdString();
    }

    ScaledFont font;
    TestDatabase tdb;
    TestPrompter prompter;
    TestDesktop desktop;
    BasicStartupData data;
};

TEST_P(WindowsFit, EveryScreenShowsItsCaptionsWholeWithUniqueAccessKeys)
{
    mfrmTarnwick w(data);
    w.ToggleGenUsers(true);
    w.show();
    // Sizes and positions are settled only once the window is really on show, so nothing is
    // measured before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(Lines(Clipped(&w)), "") << "main window";

    // Alt and a letter open one menu of the bar, and one item in each menu.
    const QStringList bar = MenuCaptions(w.menuBar()->actions());
    EXPECT_EQ(Lines(DoubleKeys(bar)), "");
    // An empty list has no double keys either; finding a known menu shows that captions were
    // really read.
    EXPECT_TRUE(bar.contains("&Config")) << bar.join(" ").toStdString();
    for (QMenu* m : w.menuBar()->findChildren<QMenu*>())
        EXPECT_EQ(Lines(DoubleKeys(MenuCaptions(m->actions()))), "") << m->title().toStdString();

    // The key opens the screen as a click in the main menu does, and the id then fetches that
    // screen from the window.
    const struct
    {
        const char* key;
        int id;
        const char* picture; // nullptr: none taken
    } screens[] = {{"GEN_REG", 0, "registration"}, {"GEN_SUPPORT", 1, nullptr}, {"GEN_USERS", 2, "systemusers"},
        {"SYS_RECIPIMP", 8, "importrecipients"}, {"SYS_RECIPVAL", 10, nullptr}, {"SYS_REPO", 12, "generatereports"},
        {"TRAN_GENIV", 14, "orderreceipts"}, {"TRAN_PREPAY", 15, "payments"}};
    for (const auto& s : screens) {
        w.xpbMainMenu_ItemClick(QLatin1String(s.key));
        TwkScreen* screen = w.screen(s.id);
        ASSERT_NE(screen, nullptr) << s.key;
        // Lets the event loop run for a moment so that the newly opened screen is laid out before
        // it is measured.
        QTest::qWait(20);
        EXPECT_EQ(Lines(Clipped(&w)), "") << s.key;
        // The screen's keys share Alt with the menu bar's.
        EXPECT_EQ(Lines(DoubleKeys(ScreenCaptions(screen) + bar)), "") << s.key;
        if (s.picture)
            picture(&w, QLatin1String(s.picture));
    }
    // The normal size's picture of the whole window is the main window test's own.
    if (GetParam().factor != 1.0) {
        // The loop ended on the payments screen, so the support screen is opened again for this
        // picture.
        w.xpbMainMenu_ItemClick("GEN_SUPPORT");
        picture(&w, "mainwindow");
    }
}

TEST_P(WindowsFit, EveryDialogShowsItsCaptionsWholeWithUniqueAccessKeys)
{
    // An empty folder for the help and licence dialogs. Declared before the factories, one of
    // which captures it, it outlives each dialog.
    QTemporaryDir program;
    // Factories rather than finished dialogs: each one is built just before it is measured and
    // destroyed at the end of its round, so no two are open together.
    const std::function<std::unique_ptr<QWidget>()> dialogs[] = {
        [] { return std::make_unique<frmGenAboutProgram>(nullptr, QStringLiteral("/data/TWK2012.sqlite"), false); },
        [] { return std::make_unique<frmGenBackupPasswd>(); },
        [] { return std::make_unique<frmGenDecryptDB>(); },
        [] { return std::make_unique<frmGenEncryptPasswd>(); },
        [] { return std::make_unique<frmGenSetupMultiUser>(); },
        [] { return std::make_unique<frmGenUsersPerm>(QStringLiteral("clerk")); },
        [] { return std::make_unique<frmLoginUser>(); },
        [] { return std::make_unique<frmGenContactUS>(); },
        [&] { return std::make_unique<frmGenHelp>(program.path()); },
        [&] { return std::make_unique<frmGenLicense>(program.path()); },
    };
    for (const auto& make : dialogs) {
        std::unique_ptr<QWidget> d = make();
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        const std::string name = d->objectName().toStdString();
        // Unlike the main window's check, this one also asks for labels that wrap over several
        // lines.
        EXPECT_EQ(Lines(Clipped(d.get(), WrappedLabels::Check)), "") << name;
        EXPECT_EQ(Lines(DoubleKeys(ScreenCaptions(d.get()))), "") << name;
        // The title bar shows the whole title ("Enter Encryp... n Password" was cut).
        EXPECT_GE(d->width(), MessageBoxPrompter::TitleWidth(d->windowTitle())) << name;
        // A dialog, not a main window: no minimise or maximise.
        EXPECT_FALSE(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) << name;
        // At normal size the permission editor is saved twice, here under a name of its own and
        // below under its object name.
        if (d->objectName() == "frmGenUsersPerm" && QLatin1String(GetParam().suffix).isEmpty())
            picture(d.get(), "permissions");
        picture(d.get(), d->objectName());
    }
}

// Test names may not contain a hyphen, so the suffix loses its first character: "-125" gives
// "125", and the empty suffix gives "100".
INSTANTIATE_TEST_SUITE_P(Fonts, WindowsFit,
    ::testing::Values(Scale {1.0, ""}, Scale {1.25, "-125"}, Scale {1.5, "-150"}),
    [](const auto& info) { return std::string(info.param.suffix[0] ? info.param.suffix + 1 : "100"); });

} // namespace
