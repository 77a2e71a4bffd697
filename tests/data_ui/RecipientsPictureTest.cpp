// Writes the recipients screen with a 1099-MISC recipient loaded to screens/recipients.png in the
// test build folder, for a person to look at, and checks what a picture can show: the tab's panel,
// Mark Corrected and the second Save/Cancel pair stand inside the page and do not overlap.
#include "RecipientsFixture.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QPushButton>
#include <QTabWidget>

namespace {

using Picture = RecipientsScreen;

TEST_P(Picture, RecipientsScreenWithAMiscRecipient)
{
    Store("1099MISC", 1, [](cRecipient& r) {
        r.Name2 = "Harbor Supply LLC";
        r.AccountNum = "A-100";
        r.IRSForm->SetField(u"Rents", "1250.00");
        r.IRSForm->SetField(u"Royalties", "80.00");
        r.IRSForm->SetField(u"FedIncomeTaxWith", "120.00");
    });
    frmSysRecipients& s = screen();
    s.resize(s.sizeHint().expandedTo(QSize(1100, 800)));
    s.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(s.currentPanel(), s.panel("1099MISC"));

    irsfPanel* p = s.currentPanel();
    const QRect panel = p->geometry();
    for (const char* name : {"cmdMarkCorrected", "cmdAddAddlInfo", "cmdSave1", "cmdCancel1"}) {
        QPushButton* b = s.button(QString::fromLatin1(name));
        EXPECT_TRUE(b->isVisible()) << name;
        EXPECT_TRUE(b->parentWidget()->rect().contains(b->geometry())) << name;
        EXPECT_FALSE(b->geometry().intersects(panel)) << name;
    }
    EXPECT_FALSE(s.button("cmdSave1")->geometry().intersects(s.button("cmdCancel1")->geometry()));

    const QString dir = QStringLiteral(TARNWICK_TEST_BUILD_DIR) + QStringLiteral("/screens");
    QDir().mkpath(dir);
    EXPECT_TRUE(s.grab().save(QDir(dir).filePath(QStringLiteral("recipients.png"))));
}

INSTANTIATE_TEST_SUITE_P(SQLite, Picture, ::testing::Values(DbEngine::SQLite), TestEngineName);

} // namespace
