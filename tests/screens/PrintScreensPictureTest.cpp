#include "reports/PrintFixture.h"

#include "app/BasicStartupData.h"
#include "reports/ui/frmSysEnvelopeSetup.h"
#include "reports/ui/frmSysPrintRecipients.h"
#include "shell/mfrmTarnwick.h"
#include "support/TestPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

namespace {

// Every caption of the Print Recipients screen and of Envelope Setup shows whole at the normal
// font and one half larger; pictures of both go into the build folder.
class PrintScreensPicture : public PrintTest
{
protected:
    static void ExpectWhole(QWidget* top, double scale)
    {
        for (QWidget* c : top->findChildren<QWidget*>()) {
            if (!c->isVisible())
                continue;
            if (auto* b = qobject_cast<QAbstractButton*>(c)) {
                EXPECT_GE(b->width(), b->sizeHint().width()) << scale << " " << b->text().toStdString();
            }
            if (auto* l = qobject_cast<QLabel*>(c); l && !l->text().isEmpty()) {
                const int needed = l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().width();
                EXPECT_GE(l->wordWrap() ? l->height() : l->width(), needed) << scale << " " << l->text().toStdString();
            }
        }
    }
    static QString Picture(const char* name, double scale)
    {
        const QString dir = QDir(TARNWICK_TEST_BUILD_DIR).filePath("screens");
        QDir().mkpath(dir);
        return QDir(dir).filePath(QLatin1String(name) + (scale == 1.0 ? QString() : QStringLiteral("-large")) + ".png");
    }
};

TEST_P(PrintScreensPicture, CaptionsShowWholeAtOneAndOneHalfTheFont)
{
    iEditMode = EditModeBrowse; // the main window navigates only while browsing
    Store("ACME", "1099MISC", 1);
    Store("ACME", "1099R", 1);
    cEnvelope e;
    e.EnvID = "N10";
    e.Description = "Number 10 window envelope";
    e.Detail.CompanyImageY = "11200";
    ASSERT_TRUE(twk().Insert(e, "ENVELOPE", false));
    const QFont normal = QApplication::font();
    for (double scale : {1.0, 1.5}) {
        QFont f = normal;
        f.setPointSizeF(normal.pointSizeF() * scale);
        QApplication::setFont(f);
        {
            BasicStartupData data;
            mfrmTarnwick w(data);
            w.resize(1280, 860);
            w.show();
            w.xpbMainMenu_ItemClick("SYS_PRINT");
            auto* s = static_cast<frmSysPrintRecipients*>(w.screen(frmSysPrintRecipients::ScreenId));
            ASSERT_TRUE(s);
            EXPECT_EQ(w.locationText(), "Location: System > Print Recipients");
            QTest::qWait(20);
            ExpectWhole(s, scale);
            EXPECT_TRUE(w.grab().save(Picture("print-recipients", scale)));
        }
        {
            frmSysEnvelopeSetup setup;
            setup.show();
            setup.cmdNew_Click();
            setup.sldrY()->setValue(15);
            setup.sldrX()->setValue(2);
            QTest::qWait(20);
            ExpectWhole(&setup, scale);
            for (const auto& [index, box] : setup.txtEnvInfo())
                EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(QStringLiteral("15840")) + 8) << scale;
            EXPECT_TRUE(setup.grab().save(Picture("envelope-setup", scale)));
        }
    }
    QApplication::setFont(normal);
}

INSTANTIATE_TEST_SUITE_P(Engines, PrintScreensPicture, ::testing::Values(DbEngine::SQLite), TestEngineName);

} // namespace
