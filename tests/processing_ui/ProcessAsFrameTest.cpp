#include "processing/ui/ProcessAsFrame.h"

#include "processing/ui/frmProcCustomers.h"
#include "processing/ui/frmProcSelCustomer.h"
#include "processing_ui/ProcessingScreenFixture.h"
#include "service/ui/frmSysBulkTINMatch.h"
#include "service/ui/frmTranSubmitOrder.h"
#include "support/CaptionFit.h"
#include "support/TestPaths.h"
#include "widgets/DialogRunner.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// The frame the navigation hands both screens, as the processing side made it.
template<typename Screen>
ProcessAsFrame* Frame(const Screen& screen)
{
    return static_cast<ProcessAsFrame*>(screen.fmeProcessAs());
}

// The order wizard and the Bulk TIN Matching screen, with the operator "oper" logged in and
// holding a processing key unless a test says otherwise.
class ProcessAs : public ProcessingScreenTest
{
protected:
    void SetUp() override
    {
        ProcessingScreenTest::SetUp();
        frmProcSelCustomer::cCurCustomer.reset();
        ProcessAsFrame::UnloadPicker();
        LogIn(QStringLiteral("oper"), true);
    }
    void TearDown() override
    {
        DialogRunner::install({});
        ProcessAsFrame::UnloadPicker();
        frmProcSelCustomer::cCurCustomer.reset();
        ProcessingScreenTest::TearDown();
    }

    void LogIn(const QString& userID, bool withKey)
    {
        cUser user;
        user.UserID = userID;
        twk().CurrentUser = user;
        SetKey(userID, withKey);
    }
    void SetKey(const QString& userID, bool withKey)
    {
        twk().Defaults.clear();
        if (withKey) {
            cDefault key;
            key.DefaultID = userID + QStringLiteral("-PKEY");
            key.DValue = QStringLiteral("sealed key");
            twk().Defaults << key;
        }
    }
    void SeedCustomer(const QString& id, const QString& address)
    {
        ASSERT_TRUE(
            db().exec({QStringLiteral("INSERT INTO \"TWKCustomers\" (\"CustomerID\", \"FirstName\", \"Address1\") "
                                      "VALUES (?, 'Ann', ?)"),
                {id, address}}));
    }
    // Each use of the picker: `work` acts on it as the operator would, then returns its result.
    void Answer(std::function<int(frmProcSelCustomer&)> work)
    {
        DialogRunner::install([this, work](QDialog& d) {
            ++uses_;
            auto& picker = dynamic_cast<frmProcSelCustomer&>(d);
            d.show();
            activeWhileUp_ = iActiveScreen;
            return work(picker);
        });
    }
    static int CloseBox(frmProcSelCustomer& d)
    {
        d.close();
        return d.result();
    }

    int uses_ = 0;
    int activeWhileUp_ = -1;
};

TEST_P(ProcessAs, OnlyALoggedInOperatorWithAKeySeesTheFrame)
{
    frmTranSubmitOrder submit(nullptr, new ProcessAsFrame);
    frmSysBulkTINMatch bulk(nullptr, new ProcessAsFrame);
    ProcessAsFrame* frames[] = {Frame(submit), Frame(bulk)};
    for (ProcessAsFrame* f : frames)
        EXPECT_FALSE(f->isHidden());

    struct Case
    {
        const char* name;
        bool builtIn;
        bool withKey;
        bool shown;
    };
    const Case cases[] = {
        {"logged in with a key", false, true, true},
        {"logged in without a key", false, false, false},
        {"no logins: the built-in user, even with a key row", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.builtIn) {
            twk().CurrentUser = cUser::BuiltIn();
            SetKey(cUser::kBuiltInName, c.withKey);
        } else {
            LogIn(QStringLiteral("oper"), c.withKey);
        }
        submit.activateScreen();
        bulk.activateScreen();
        for (ProcessAsFrame* f : frames)
            EXPECT_EQ(!f->isHidden(), c.shown);
        // A screen made for another user decides at its making as well.
        frmTranSubmitOrder fresh(nullptr, new ProcessAsFrame);
        EXPECT_EQ(!Frame(fresh)->isHidden(), c.shown);
    }
}

TEST_P(ProcessAs, ClosingAtOnceGivesTheFirstCustomerOrNone)
{
    frmTranSubmitOrder submit(nullptr, new ProcessAsFrame);
    ProcessAsFrame* frame = Frame(submit);
    Answer(CloseBox);

    // No customers: no choice, an empty box.
    frame->txtProcessAs()->setText(QStringLiteral("stale"));
    iActiveScreen = frmTranSubmitOrder::ScreenId;
    frame->cmdProcessAs()->click();
    EXPECT_EQ(uses_, 1);
    EXPECT_EQ(activeWhileUp_, frmProcCustomers::ScreenId);
    EXPECT_EQ(iActiveScreen, frmTranSubmitOrder::ScreenId);
    EXPECT_FALSE(frmProcSelCustomer::cCurCustomer.has_value());
    EXPECT_EQ(frame->txtProcessAs()->text(), QString());
    // The close box unloads the picker: the next use fills it afresh.
    EXPECT_EQ(ProcessAsFrame::LoadedPicker(), nullptr);

    SeedCustomer(QStringLiteral("B2"), QStringLiteral("2 Elm Rd"));
    SeedCustomer(QStringLiteral("A1"), QStringLiteral("1 Main St"));
    frame->cmdProcessAs()->click();
    EXPECT_EQ(frame->txtProcessAs()->text(), QStringLiteral("A1"));
    EXPECT_EQ(ProcessAsFrame::LoadedPicker(), nullptr);
    EXPECT_TRUE(prompter_.said.isEmpty()) << prompter_.said.join('\n').toStdString();
}

TEST_P(ProcessAs, ADoubleClickKeepsThePickerAsItWasForEveryScreen)
{
    SeedCustomer(QStringLiteral("A1"), QStringLiteral("Main St 1"));
    SeedCustomer(QStringLiteral("B2"), QStringLiteral("Elm Rd 2"));
    frmTranSubmitOrder submit(nullptr, new ProcessAsFrame);
    frmSysBulkTINMatch bulk(nullptr, new ProcessAsFrame);

    // On the order wizard: search, then double click the one row found.
    Answer([](frmProcSelCustomer& d) {
        d.searchBox(QStringLiteral("Address1"))->setText(QStringLiteral("Elm*"));
        d.cmdSearch_Click();
        emit d.list()->itemDoubleClicked(d.list()->topLevelItem(0), 0);
        return d.result();
    });
    Frame(submit)->cmdProcessAs()->click();
    EXPECT_EQ(Frame(submit)->txtProcessAs()->text(), QStringLiteral("B2"));
    frmProcSelCustomer* kept = ProcessAsFrame::LoadedPicker();
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->isHidden());

    // A customer added meanwhile would match the search; the kept list has no new fill, and
    // closing without a choice gives back the row chosen before.
    SeedCustomer(QStringLiteral("C3"), QStringLiteral("Elm Rd 3"));
    QStringList listed;
    QString current;
    QString search;
    Answer([&](frmProcSelCustomer& d) {
        for (int i = 0; i < d.list()->topLevelItemCount(); ++i)
            listed << d.list()->topLevelItem(i)->text(0);
        current = d.list()->currentItem() ? d.list()->currentItem()->text(0) : QString();
        search = d.searchBox(QStringLiteral("Address1"))->text();
        return CloseBox(d);
    });
    Frame(bulk)->cmdProcessAs()->click();
    EXPECT_EQ(listed, QStringList {QStringLiteral("B2")});
    EXPECT_EQ(current, QStringLiteral("B2"));
    EXPECT_EQ(search, QStringLiteral("Elm*"));
    EXPECT_EQ(Frame(bulk)->txtProcessAs()->text(), QStringLiteral("B2"));
    // The other screen's box shows what it was given last.
    EXPECT_EQ(Frame(submit)->txtProcessAs()->text(), QStringLiteral("B2"));

    // Closed with the close box, the picker was unloaded: the next use lists everyone afresh.
    listed.clear();
    Frame(bulk)->cmdProcessAs()->click();
    EXPECT_EQ(listed.size(), 3);
    EXPECT_EQ(search, QString());
    EXPECT_EQ(Frame(bulk)->txtProcessAs()->text(), QStringLiteral("A1"));
}

TEST_P(ProcessAs, BothScreensShowTheFrameWholeAtALargerFont)
{
    const ScaledFont larger(1.5);
    const QString out = QStringLiteral(TARNWICK_TEST_BUILD_DIR) + QStringLiteral("/screens");
    QDir().mkpath(out);
    frmTranSubmitOrder submit(nullptr, new ProcessAsFrame);
    frmSysBulkTINMatch bulk(nullptr, new ProcessAsFrame);
    Frame(submit)->txtProcessAs()->setText(QStringLiteral("CUSTOMER-0000012345"));
    Frame(bulk)->txtProcessAs()->setText(QStringLiteral("CUSTOMER-0000012345"));
    for (QWidget* s : {static_cast<QWidget*>(&submit), static_cast<QWidget*>(&bulk)}) {
        SCOPED_TRACE(s->objectName().toStdString());
        s->resize(s->sizeHint().expandedTo(QSize(800, 600)));
        s->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s));
        EXPECT_EQ(Clipped(s).join(u'\n').toStdString(), "");
        EXPECT_TRUE(s->grab().save(QDir(out).filePath(s->objectName() + QStringLiteral("-processas.png"))));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ProcessAs, TestEngines(), TestEngineName);

} // namespace
