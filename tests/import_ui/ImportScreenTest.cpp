// The import screen: it opens on the last format and form, its format, file, sheet and form
// choices keep the mapping consistent, the lists join and unjoin by keyboard, and Import Data
// stores the mapped rows. A picture of the file layout at one and a half times the font is
// written to screens/importrecipients-150.png.
#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "data/cTWK.h"
#include "import/QuickBooksTransport.h"
#include "import/WorkbookFixtures.h"
#include "import/ui/frmSysImpRecipients.h"
#include "support/CaptionFit.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"
#include "support/TestPaths.h"
#include "support/TestSeams.h"
#include "widgets/AccessKeys.h"
#include "widgets/DataNotice.h"
#include "widgets/KeyboardUse.h"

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
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace {

// While it lives, a yes/no question is open as a real box is: `meanwhile` runs (the box takes the
// focus, the program's events go on) before the prompter under it answers.
class OpenQuestions final : public PrompterOverlay
{
public:
    explicit OpenQuestions(std::function<void()> meanwhile)
        : meanwhile_(std::move(meanwhile))
    { }

    bool yesNo(const QString& t, const QString& x, DefaultButton preset) override
    {
        meanwhile_();
        return PrompterOverlay::yesNo(t, x, preset);
    }

private:
    std::function<void()> meanwhile_;
};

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
        EXPECT_TRUE(twk.Insert(acme, RecordKind::Company, false));
        twk.CurrentCompany = acme;
    }
    ~ImportScreen() override { cTWK::Release(); }

    QString WriteCsv(const QString& text, const QString& name = QStringLiteral("payees.csv"))
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return path;
    }

    // The form of the payees these tests import: 1099-MISC, chosen while nothing is mapped.
    static void Choose1099Misc(frmSysImpRecipients& s)
    {
        s.lstFormType()->setCurrentItem(s.lstFormType()->findItems("1099MISC", Qt::MatchExactly).value(0));
        ASSERT_EQ(s.lstFormType()->currentItem()->text(), "1099MISC");
    }

    static int RowOf(QTreeWidget* list, const QString& fieldName)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(1) == fieldName)
                return i;
        return -1;
    }

    TempDataFolder settings; // the remembered format, form and mapping start afresh
    TestDatabase tdb;
    TestPrompter prompter;
    TestStatus status;
    QTemporaryDir dir;
};

// The first time on a workbook of the list's first form, 1042S (the forms in the order of their
// codes, 3921 and 3922 right after 1099SA): the accounting package cannot be reached from here.
// Its layout, chosen, says so; the format buttons stay where they are in both layouts.
TEST_F(ImportScreen, OpensOnAWorkbookOfTheFirstFormTheFirstTime)
{
    frmSysImpRecipients s;
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    EXPECT_TRUE(s.opIFormat(RecipientImport::XLS)->isChecked());
    EXPECT_EQ(s.lstFormType()->currentItem()->text(), "1042S");
    ASSERT_EQ(s.lstFormType()->count(), 29);
    const QListWidgetItem* sa = s.lstFormType()->findItems("1099SA", Qt::MatchExactly).value(0);
    ASSERT_NE(sa, nullptr);
    const int at = s.lstFormType()->row(sa);
    EXPECT_EQ(s.lstFormType()->item(at + 1)->text() + " " + s.lstFormType()->item(at + 2)->text(), "3921 3922");
    EXPECT_TRUE(s.txtFileName()->isVisible());
    EXPECT_TRUE(s.fmeTImport()->isVisible());
    EXPECT_FALSE(s.fmeQBHelp()->isVisible());
    EXPECT_TRUE(s.lstXLSSheet()->isEnabled());
    QList<QPoint> places;
    for (int i = 0; i < 3; ++i)
        places << s.opIFormat(i)->mapTo(&s, QPoint());

    // To the accounting package with no file named: no question; its layout, the buttons in place.
    s.opIFormat(RecipientImport::QuickBooks)->click();
    QApplication::processEvents();
    EXPECT_TRUE(prompter.said.isEmpty());
    EXPECT_TRUE(s.fmeQBHelp()->isVisible());
    EXPECT_FALSE(s.txtFileName()->isVisible());
    EXPECT_FALSE(s.lvSysFields()->isVisible());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.opIFormat(i)->mapTo(&s, QPoint()), places.at(i)) << i;
    const auto* unavailable = s.findChild<QLabel*>("lblQuickBooksUnavailable");
    ASSERT_NE(unavailable, nullptr);
    EXPECT_TRUE(unavailable->isVisible());
    s.button("cmdImportData")->click();
    EXPECT_EQ(prompter.texts(), QStringList {QuickBooksTransport::NotAvailableText()});
}

TEST_F(ImportScreen, MapByKeyboardAndImportACsvFile)
{
    const QString path = WriteCsv("SSN,Name,Zip,Rents\r\n123-45-6789,Ann Payee,62701,1500\r\n\r\n"
                                  "987-65-4321,Bob Payee,62702,20\r\n");
    frmSysImpRecipients s;
    s.show();
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    Choose1099Misc(s);
    s.opIFormat(RecipientImport::CSV)->click();
    prompter.fileAnswers = {path};
    s.button("cmdSelIFile")->click();
    EXPECT_EQ(s.txtFileName()->text(), path);
    // The column headed like a field comes joined; the others wait for the user.
    ASSERT_EQ(s.lvFieldMap()->topLevelItemCount(), 1);
    EXPECT_EQ(s.lvFieldMap()->topLevelItem(0)->text(3), "Box 1-Rents/Rents");
    ASSERT_EQ(s.lvImportFields()->topLevelItemCount(), 3);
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
    ASSERT_EQ(s.lvFieldMap()->topLevelItemCount(), 4);
    EXPECT_EQ(s.lvImportFields()->topLevelItemCount(), 0);
    EXPECT_EQ(RowOf(s.lvSysFields(), "TaxID"), -1);

    // Unjoin brings the pair back; join it again.
    s.lvFieldMap()->setCurrentItem(s.lvFieldMap()->topLevelItem(0));
    s.button("cmdUnjoin")->click();
    EXPECT_EQ(s.lvFieldMap()->topLevelItemCount(), 3);
    EXPECT_EQ(s.lvImportFields()->topLevelItemCount(), 1);
    EXPECT_GE(RowOf(s.lvSysFields(), "Rents"), 0);
    join("Rents", "Rents");

    // Another form asks first, once the choice settles: the arrow keys and a typed letter pass over
    // forms without a word; Enter, or the focus leaving the list, asks; No keeps everything.
    QListWidget* forms = s.lstFormType();
    prompter.said.clear();
    forms->setFocus(Qt::TabFocusReason);
    QTest::keyClick(forms, Qt::Key_Up);
    QTest::keyClick(forms, Qt::Key_Up);
    QTest::keyClicks(forms, "W");
    EXPECT_EQ(forms->currentItem()->text(), "W2G");
    EXPECT_TRUE(prompter.said.isEmpty()) << prompter.said.join('\n').toStdString();
    QTest::keyClick(forms, Qt::Key_Return);
    EXPECT_EQ(prompter.texts(),
        QStringList {"Selecting this form will cause your current mapping information to be "
                     "erased, do you wish to proceed?"});
    EXPECT_EQ(forms->currentItem()->text(), "1099MISC");
    EXPECT_EQ(s.lvFieldMap()->topLevelItemCount(), 4);
    QTest::keyClick(forms, Qt::Key_Down);
    s.button("cmdImportData")->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(QTest::qWaitFor([&] { return prompter.said.size() == 2; }, 2000));
    EXPECT_EQ(forms->currentItem()->text(), "1099MISC");
    EXPECT_EQ(s.lvFieldMap()->topLevelItemCount(), 4);
    prompter.said.clear();
    // The question takes the focus from the list, as a real box does: it is asked once, not again
    // over itself.
    {
        const OpenQuestions open([&] {
            s.button("cmdImportData")->setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
        });
        forms->setFocus(Qt::TabFocusReason);
        QTest::keyClick(forms, Qt::Key_Down);
        QTest::keyClick(forms, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(prompter.said.size(), 1) << prompter.said.join('\n').toStdString();
    EXPECT_EQ(forms->currentItem()->text(), "1099MISC");
    prompter.said.clear();

    StaleMark recipients({DataKind::Recipients});
    prompter.yesNoAnswers = {true};
    s.button("cmdImportData")->click();
    EXPECT_TRUE(prompter.texts().contains("Import Complete\r\n\r\n2 recipients were imported into form 1099-MISC."))
        << prompter.said.join('\n').toStdString();
    EXPECT_TRUE(recipients.take()) << "the recipients screen lists them when next shown";
    std::optional<cBatch> second = cTWK::Instance().GetRecipientItem("ACME", "1099MISC", "1099MISC_Base", 1);
    ASSERT_TRUE(second && second->Recipient && second->Recipient->IRSForm);
    EXPECT_EQ(second->Recipient->TaxID, "987654321") << "the blank line is skipped";
    EXPECT_EQ(second->Recipient->IRSForm->Field(u"Rents"), "20.00");
    EXPECT_FALSE(s.lblICntr()->isVisible());

    // The next visit opens on CSV and 1099-MISC, and a file with the same headers comes mapped
    // as this one was.
    frmSysImpRecipients next;
    EXPECT_TRUE(next.opIFormat(RecipientImport::CSV)->isChecked());
    EXPECT_EQ(next.lstFormType()->currentItem()->text(), "1099MISC");
    prompter.fileAnswers = {WriteCsv("SSN,Name,Zip,Rents\r\n1,2,3,4\r\n", QStringLiteral("more.csv"))};
    next.button("cmdSelIFile")->click();
    QStringList mapped;
    for (int i = 0; i < next.lvFieldMap()->topLevelItemCount(); ++i)
        mapped << next.lvFieldMap()->topLevelItem(i)->text(0);
    EXPECT_EQ(mapped, (QStringList {"TaxID/SSN", "Name1/Name", "ZipCode/Zip", "Rents/Rents"}));
}

// The template workbook from the keyboard: Alt+W opens a file dialog, and the workbook chosen is
// imported as a dropped one, its result saying how many recipients came in.
TEST_F(ImportScreen, TheTemplateImportStartsFromTheKeyboard)
{
    const QString path = dir.filePath(QStringLiteral("template.xlsx"));
    {
        lxw_workbook* book = workbook_new(path.toUtf8().constData());
        worksheet_write_string(workbook_add_worksheet(book, "1099-LTC"), 0, 0, "RecipientTaxID", nullptr);
        lxw_worksheet* misc = workbook_add_worksheet(book, "1099-MISC");
        const char* row[][4] = {
            {"RecipientTaxID", "Recipient Name1", "ZipCode", "BOX 1"}, {"111-22-3333", "Ann Payee", "62701", "1500"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                worksheet_write_string(misc, lxw_row_t(r), lxw_col_t(c), row[r][c], nullptr);
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    }
    frmSysImpRecipients s;
    KeyboardUse::PrepareScreen(&s);
    s.show();
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    EXPECT_EQ(AccessKeys::Of(s.button("cmdAutoImport")->text()), QChar(u'w'));
    prompter.fileAnswers = {path};
    prompter.yesNoAnswers = {true}; // no company sheet: the active company's recipients are replaced
    QTest::keyClick(&s, Qt::Key_W, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.texts().filter("Auto Import Complete").isEmpty(); }, 3000))
        << prompter.said.join('\n').toStdString();
    EXPECT_EQ(prompter.lastFileFilter, "Excel Files (*.xls *.xlsx)");
    EXPECT_EQ(prompter.texts().last(), " Auto Import Complete\r\n\r\n1 recipient was imported.");
    std::optional<QSqlQuery> stored
        = tdb.connection()->select({QStringLiteral("SELECT COUNT(*) FROM \"Recipient\""), {}});
    ASSERT_TRUE(stored && stored->next());
    EXPECT_EQ(stored->value(0).toInt(), 1);
}

// From the keyboard alone: every caption of the file layout has a key of its own, the two field
// lists included, so Alt goes from one list to the other; and the arrow keys move a row the list
// shows chosen, the one Join takes.
TEST_F(ImportScreen, FieldListsAnswerTheKeyboardAsTheyShow)
{
    const QString path = WriteCsv("TaxID,Name1,Rent paid\r\n11-1111111,Alder Supply,1500\r\n");
    frmSysImpRecipients s;
    KeyboardUse::PrepareScreen(&s);
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    Choose1099Misc(s);
    s.opIFormat(RecipientImport::CSV)->click();
    prompter.fileAnswers = {path};
    s.button("cmdSelIFile")->click();
    EXPECT_EQ(KeylessCaptions(&s), QStringList());
    EXPECT_FALSE(AccessKeys::Of(s.findChild<QLabel*>("lblSysFields")->text()).isNull());
    EXPECT_FALSE(AccessKeys::Of(s.findChild<QLabel*>("lblFileFields")->text()).isNull());

    QTreeWidget* list = s.lvSysFields();
    list->setFocus();
    const int rents = RowOf(list, "Rents");
    ASSERT_GT(rents, 0);
    for (int i = list->indexOfTopLevelItem(list->currentItem()); i < rents; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentItem()->text(1), "Rents");
    EXPECT_FALSE(list->isColumnHidden(list->currentIndex().column())) << "drawn where the row shows";
    EXPECT_TRUE(list->currentItem()->isSelected());
    s.lvImportFields()->setFocus();
    QTest::keyClick(s.lvImportFields(), Qt::Key_Return);
    ASSERT_GE(s.lvFieldMap()->topLevelItemCount(), 1);
    EXPECT_EQ(s.lvFieldMap()->topLevelItem(s.lvFieldMap()->topLevelItemCount() - 1)->text(3), "Box 1-Rents/Rent paid");
    for (QTreeWidget* l : {s.lvSysFields(), s.lvFieldMap()})
        EXPECT_FALSE(l->isColumnHidden(l->currentIndex().column())) << l->objectName().toStdString();
}

// Sheets whose names differ by an apostrophe alone: the list shows each without its apostrophes,
// and each row reads its own sheet, never the one whose name it looks like.
TEST_F(ImportScreen, EachSheetIsReadAsItselfWhateverItsNameHolds)
{
    struct Sheet
    {
        const char* name;
        const char* shown;
        const char* header;
    };
    const Sheet sheets[] = {{"Bob's", "Bobs", "Column of Bob's"}, {"Bobs", "Bobs", "Column of Bobs"},
        {"O'Neil's", "ONeils", "Column of O'Neil's"}, {"ONeils", "ONeils", "Column of ONeils"}};
    const QString path = dir.filePath(QStringLiteral("sheets.xlsx"));
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    for (const Sheet& sheet : sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(book, sheet.name);
        worksheet_write_string(ws, 0, 0, sheet.header, nullptr);
        worksheet_write_string(ws, 1, 0, "x", nullptr);
    }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    frmSysImpRecipients s;
    Choose1099Misc(s);
    prompter.fileAnswers = {path};
    s.button("cmdSelIFile")->click();
    ASSERT_EQ(s.lstXLSSheet()->count(), 4);
    const auto headers = [&s] {
        QStringList names;
        for (int i = 0; i < s.lvImportFields()->topLevelItemCount(); ++i)
            names << s.lvImportFields()->topLevelItem(i)->text(2);
        return names;
    };
    EXPECT_EQ(headers(), QStringList {sheets[0].header});
    for (int row : {1, 0, 3, 2}) {
        SCOPED_TRACE(sheets[row].name);
        prompter.yesNoAnswers = {true};
        s.lstXLSSheet()->setCurrentRow(row);
        EXPECT_EQ(s.lstXLSSheet()->item(row)->text(), sheets[row].shown);
        EXPECT_EQ(headers(), QStringList {sheets[row].header});
    }
}

// Picking a second workbook asks nothing; a damaged or empty file is said once; a failed run says
// nothing was imported and leaves no count beside Import Data.
TEST_F(ImportScreen, FileChoicesSayWhatIsWrongOnce)
{
    const QString first = dir.filePath(QStringLiteral("first.xlsx"));
    const QString second = dir.filePath(QStringLiteral("second.xlsx"));
    ASSERT_TRUE(WorkbookFixtures::WriteSampleXlsx(first, false));
    ASSERT_TRUE(WorkbookFixtures::WriteSampleXlsx(second, true));
    {
        frmSysImpRecipients s;
        for (const QString& path : {first, second}) {
            prompter.fileAnswers = {path};
            s.button("cmdSelIFile")->click();
        }
        EXPECT_EQ(prompter.said, (QStringList {"open|Select File|", "open|Select File|"})) << "no question, no message";
        EXPECT_EQ(s.txtFileName()->text(), second);
        EXPECT_EQ(s.lstXLSSheet()->count(), 2);
        EXPECT_EQ(s.lstXLSSheet()->currentRow(), 0);
        EXPECT_GT(s.lvImportFields()->topLevelItemCount() + s.lvFieldMap()->topLevelItemCount(), 0);
    }

    struct Case
    {
        const char* name;
        int format;
        QString file;
        QByteArray content;
    };
    const QList<Case> cases = {
        {"empty workbook", RecipientImport::XLS, "empty.xlsx", ""},
        {"damaged workbook", RecipientImport::XLS, "damaged.xls",
            QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, 'x')},
        {"text named a workbook", RecipientImport::XLS, "notes.xlsx", "SSN,Name\r\n1,2\r\n"},
        {"empty CSV file", RecipientImport::CSV, "empty.csv", ""},
        {"binary CSV file", RecipientImport::CSV, "binary.csv", QByteArray("SS\0N,Name\n", 11)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.file);
        writeTestFile(path, c.content);
        frmSysImpRecipients s;
        s.opIFormat(c.format)->click();
        prompter.said.clear();
        prompter.fileAnswers = {path};
        s.button("cmdSelIFile")->click();
        EXPECT_EQ(prompter.said.filter(QRegularExpression("^(info|warning|error)\\|")).size(), 1)
            << prompter.said.join('\n').toStdString();
    }

    frmSysImpRecipients s;
    s.show();
    Choose1099Misc(s);
    s.opIFormat(RecipientImport::CSV)->click();
    prompter.fileAnswers = {WriteCsv("SSN,Name,Rents\r\n1,\"Ann\"x,5\r\n")};
    s.button("cmdSelIFile")->click();
    prompter.said.clear();
    prompter.yesNoAnswers = {true};
    StaleMark recipients({DataKind::Recipients});
    s.button("cmdImportData")->click();
    EXPECT_FALSE(recipients.isSet()) << "nothing changed";
    ASSERT_EQ(prompter.texts().size(), 2) << prompter.said.join('\n').toStdString();
    EXPECT_TRUE(prompter.texts().last().endsWith("Nothing was imported: the recipients of form 1099-MISC are as they "
                                                 "were."));
    EXPECT_FALSE(s.lblICntr()->isVisible());
}

TEST_F(ImportScreen, FileLayoutShowsItsCaptionsWholeAtOneAndAHalfTimesTheFont)
{
    const ScaledFont font(1.5);
    {
        const QString path = WriteCsv("SSN,Name,Zip\r\n1,2,3\r\n");
        frmSysImpRecipients s;
        s.opIFormat(RecipientImport::CSV)->click();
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
