// The import screen: it opens in the accounting-package layout, its format, file, sheet and form
// choices keep the mapping consistent, the lists join and unjoin by keyboard, and Import Data
// stores the mapped rows. A picture of the file layout at one and a half times the font is
// written to screens/importrecipients-150.png.
#include "app/AppGlobals.h"
#include "data/cTWK.h"
#include "import/QuickBooksTransport.h"
#include "import/ui/frmSysImpRecipients.h"
#include "support/CaptionFit.h"
#include "support/TestDatabase.h"
#include "support/TestPaths.h"
#include "support/TestSeams.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class ImportScreen : public ::testing::Test
{
protected:
    ImportScreen()
        : tdb(DbEngine::SQLite)
    {
        iEditMode = EditModeBrowse;
        cTWK& twk = cTWK::Instance();
        twk.SetConnection(tdb.connection());
        twk.CurrentUser = cUser::BuiltIn();
        cCompany acme;
        acme.CompanyID = QStringLiteral("ACME");
        acme.RecordType = QStringLiteral("LOCAL");
        acme.WhoStamp = QStringLiteral("TESTER");
        acme.DateStamp = QStringLiteral("2013-01-15 10:30:00");
        EXPECT_TRUE(twk.Insert(acme, QStringLiteral("COMPANY"), false));
        twk.CurrentCompany = acme;
    }
    ~ImportScreen() override { cTWK::Release(); }

    QString WriteCsv(const QString& text)
    {
        const QString path = dir.filePath(QStringLiteral("payees.csv"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return path;
    }

    static int RowOf(QTreeWidget* list, const QString& fieldName)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(1) == fieldName)
                return i;
        return -1;
    }

    TestDatabase tdb;
    TestPrompter prompter;
    TestStatus status;
    QTemporaryDir dir;
};

TEST_F(ImportScreen, OpensInTheAccountingPackageLayout)
{
    frmSysImpRecipients s;
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    EXPECT_TRUE(s.opIFormat(2)->isChecked());
    EXPECT_TRUE(s.fmeQBHelp()->isVisible());
    EXPECT_TRUE(s.button("cmdImportData")->isVisible());
    EXPECT_FALSE(s.txtFileName()->isVisible());
    EXPECT_FALSE(s.lvSysFields()->isVisible());
    EXPECT_FALSE(s.fmeTImport()->isVisible());
    EXPECT_EQ(s.lstFormType()->currentItem()->text(), "1042S");
    EXPECT_EQ(s.lstFormType()->count(), 29);

    // No connector on this system: the frame says so, and Import Data ends with the reason
    // without asking or removing anything.
    const auto* unavailable = s.findChild<QLabel*>("lblQuickBooksUnavailable");
    ASSERT_NE(unavailable, nullptr);
    EXPECT_TRUE(unavailable->isVisible());
    s.button("cmdImportData")->click();
    EXPECT_EQ(prompter.texts(), QStringList {QuickBooksTransport::NotAvailableText()});
    prompter.said.clear();

    // To XLS with no file named: no question, the file layout.
    s.opIFormat(0)->click();
    EXPECT_TRUE(prompter.said.isEmpty());
    EXPECT_TRUE(s.txtFileName()->isVisible());
    EXPECT_TRUE(s.fmeTImport()->isVisible());
    EXPECT_FALSE(s.fmeQBHelp()->isVisible());
    EXPECT_TRUE(s.lstXLSSheet()->isEnabled());
}

TEST_F(ImportScreen, MapByKeyboardAndImportACsvFile)
{
    const QString path = WriteCsv("SSN,Name,Zip,Rents\r\n123-45-6789,Ann Payee,62701,1500\r\n\r\n"
                                  "987-65-4321,Bob Payee,62702,20\r\n");
    frmSysImpRecipients s;
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    s.opIFormat(1)->click();
    s.lstFormType()->setCurrentRow(16); // 1099MISC
    prompter.fileAnswers = {path};
    s.button("cmdSelIFile")->click();
    EXPECT_EQ(s.txtFileName()->text(), path);
    ASSERT_EQ(s.lvImportFields()->topLevelItemCount(), 4);
    EXPECT_EQ(s.lvImportFields()->topLevelItem(1)->text(2), "Name");

    // Enter on the selected pair joins it; the joined rows leave their lists.
    const auto join = [&](const QString& key, const QString& column) {
        s.lvSysFields()->setCurrentItem(s.lvSysFields()->topLevelItem(RowOf(s.lvSysFields(), key)));
        s.lvImportFields()->setCurrentItem(s.lvImportFields()->topLevelItem(RowOf(s.lvImportFields(), column)));
        s.lvImportFields()->setFocus();
        QTest::keyClick(s.lvImportFields(), Qt::Key_Return);
    };
    join("TaxID", "SSN");
    join("Name1", "Name");
    join("ZipCode", "Zip");
    join("Rents", "Rents");
    ASSERT_EQ(s.lvFieldMap()->topLevelItemCount(), 4);
    EXPECT_EQ(s.lvFieldMap()->topLevelItem(3)->text(3), "Box 1-Rents/Rents");
    EXPECT_EQ(s.lvImportFields()->topLevelItemCount(), 0);
    EXPECT_EQ(RowOf(s.lvSysFields(), "TaxID"), -1);

    // Unjoin brings the pair back; join it again.
    s.lvFieldMap()->setCurrentItem(s.lvFieldMap()->topLevelItem(3));
    s.button("cmdUnjoin")->click();
    EXPECT_EQ(s.lvFieldMap()->topLevelItemCount(), 3);
    EXPECT_EQ(s.lvImportFields()->topLevelItemCount(), 1);
    EXPECT_GE(RowOf(s.lvSysFields(), "Rents"), 0);
    join("Rents", "Rents");

    // Another form asks first; No keeps everything.
    s.lstFormType()->setCurrentRow(0);
    EXPECT_EQ(s.lstFormType()->currentRow(), 16);
    EXPECT_EQ(s.lvFieldMap()->topLevelItemCount(), 4);

    prompter.yesNoAnswers = {true};
    s.button("cmdImportData")->click();
    EXPECT_TRUE(prompter.texts().contains("Import Complete\r\n\r\n2 recipients were imported into form 1099-MISC."))
        << prompter.said.join('\n').toStdString();
    std::optional<cBatch> second = cTWK::Instance().GetRecipientItem("ACME", "1099MISC", "1099MISC_Base", 1);
    ASSERT_TRUE(second && second->Recipient && second->Recipient->IRSForm);
    EXPECT_EQ(second->Recipient->TaxID, "987654321") << "the blank line is skipped";
    EXPECT_EQ(second->Recipient->IRSForm->Field(u"Rents"), "20.00");
    EXPECT_FALSE(s.lblICntr()->isVisible());
}

TEST_F(ImportScreen, FileLayoutShowsItsCaptionsWholeAtOneAndAHalfTimesTheFont)
{
    const ScaledFont font(1.5);
    {
        const QString path = WriteCsv("SSN,Name,Zip\r\n1,2,3\r\n");
        frmSysImpRecipients s;
        s.opIFormat(1)->click();
        prompter.fileAnswers = {path};
        s.button("cmdSelIFile")->click();
        s.resize(s.sizeHint());
        s.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
        EXPECT_EQ(Clipped(&s).join(u'\n').toStdString(), "");
        const QString out = QStringLiteral(TARNWICK_TEST_BUILD_DIR) + QStringLiteral("/screens");
        QDir().mkpath(out);
        EXPECT_TRUE(s.grab().save(QDir(out).filePath(QStringLiteral("importrecipients-150.png"))));
    }
}

} // namespace
