/*
 * Takes a company's logo from picking a picture file to the stored row, first through the
 * companies screen with the dialog it opens, then on the dialog alone. The screen tests put a
 * callback in onDialog before pressing cmdAddLogo, because it has to be in place when the dialog
 * opens, and read the CompanyLogo table only after cmdSave. The dialog tests need no engine: they
 * call the dialog's handlers directly and read the result from cLogo.
 */
#include "CompaniesFixture.h"

#include <QFile>

namespace {

using CompanyLogo = CompaniesTest;

// The dialog worked as a user would: pick a file (or none), then press one of its buttons.
std::function<void(frmSysCompaniesImage&)> Choose(TestPrompter& prompter, const QString& path, const char* button)
{
    // The callback runs after Choose has returned, so path is copied. The prompter is held by
    // reference and button as a bare pointer, so both must outlive the callback, as the fixture's
    // prompter and the string literals do.
    return [&prompter, path, button](frmSysCompaniesImage& d) {
        if (!path.isEmpty()) {
            prompter.fileAnswers = {path};
            QTest::mouseClick(d.findChild<QPushButton*>("cmdSelFile"), Qt::LeftButton);
        }
        // An empty path skips the file choice, so the button acts on the picture the dialog opened
        // with; cmdDel is pressed that way.
        QTest::mouseClick(d.findChild<QPushButton*>(button), Qt::LeftButton);
    };
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_P(CompanyLogo, AddedShownReplacedAndRemovedThroughTheScreen)
{
    AddCompanies({"ACME"});
    // A company made by an import has no logo row: it can get one all the same.
    ASSERT_TRUE(db().exec({"DELETE FROM \"CompanyLogo\"", {}}));
    // 200x30 is the largest size the dialog takes. The second picture differs in size and colour,
    // so its bytes cannot pass for the first's.
    const QString first = Picture("first.bmp", 200, 30);
    const QString second = Picture("second.bmp", 120, 20, Qt::red);
    frmSysCompanies s;

    // One whole edit in the order the screen needs. Being back in browse mode shows that the save
    // was accepted; if not, the failure prints what the screen said.
    auto saveWithLogo = [&](const QString& path, const char* button) {
        Click(s, "cmdEdit");
        onDialog = Choose(prompter_, path, button);
        Click(s, "cmdAddLogo");
        Click(s, "cmdSave");
        EXPECT_EQ(iEditMode, EditModeBrowse) << prompter_.said.join('\n').toStdString();
    };
    saveWithLogo(first, "cmdOK");
    EXPECT_EQ(Logo("ACME").toByteArray(), Bytes(first));
    EXPECT_EQ(twk().GetCompany("ACME")->Logo.LogoImage, Bytes(first));

    // Shown: the dialog previews the stored picture of the selected company.
    QSize shown;
    // Replaces the callback of the last save. The size starts as QSize's invalid -1 x -1, so the
    // comparison below also fails if the dialog never opens.
    onDialog = [&](frmSysCompaniesImage& d) {
        shown = d.preview().size();
        d.cmdCancel_Click();
    };
    Click(s, "cmdEdit");
    Click(s, "cmdAddLogo");
    Click(s, "cmdCancel");
    EXPECT_EQ(shown, QSize(200, 30));

    saveWithLogo(second, "cmdOK");
    EXPECT_EQ(Logo("ACME").toByteArray(), Bytes(second));

    // Remove, then Cancel: the company is saved without a picture.
    saveWithLogo(QString(), "cmdDel");
    onDialog = nullptr;
    Click(s, "cmdEdit");
    s.logoDialog()->cmdCancel_Click();
    Click(s, "cmdSave");
    EXPECT_TRUE(Logo("ACME").isNull());
    // Removing a picture empties the column and keeps the row. A count of one also shows that
    // replacing the picture added no second row.
    EXPECT_EQ(Count("CompanyLogo", "\"CompanyID\" = 'ACME'"), 1);
}

TEST_P(CompanyLogo, ANewCompanyStartsWithoutTheSelectedCompanysLogo)
{
    AddCompanies({"ACME"});
    // No WHERE is needed, as ACME is the only company. The picture has to be stored before the
    // screen is built, because the screen already holds it right after construction.
    ASSERT_TRUE(db().exec({"UPDATE \"CompanyLogo\" SET \"LogoImage\" = ?", {Bytes(Picture("a.bmp", 50, 10))}}));
    frmSysCompanies s;
    ASSERT_TRUE(s.logoDialog()->cLogo && s.logoDialog()->cLogo->LogoImage) << "the selection hands over a copy";

    Click(s, "cmdNew");
    Type(s, "CompanyID", "NEWCO");
    Type(s, "TaxID", "987654321");
    Type(s, "Name1", "New Co");
    Type(s, "Address1", "3 New St");
    Click(s, "cmdSave");
    ASSERT_EQ(Count("Company", "\"CompanyID\" = 'NEWCO'"), 1) << prompter_.said.join('\n').toStdString();
    // The new company gets its own row with no picture, and ACME keeps its picture, so cmdNew
    // neither passes the logo on nor clears it.
    EXPECT_EQ(Count("CompanyLogo", "\"CompanyID\" = 'NEWCO'"), 1);
    EXPECT_TRUE(Logo("NEWCO").isNull());
    EXPECT_FALSE(Logo("ACME").isNull());
}

INSTANTIATE_TEST_SUITE_P(Engines, CompanyLogo, TestEngines(), TestEngineName);

// The dialog on its own: the size limit and what Remove, OK and Cancel leave in the logo.
class LogoDialog : public ::testing::Test
{
protected:
    // The dialog stamps the logo with the current user's name, so one must be set even without a
    // database.
    LogoDialog() { cTWK::Instance().CurrentUser = cUser::BuiltIn(); }
    ~LogoDialog() override { cTWK::Release(); }
    QString Picture(const QString& name, int width, int height) { return PictureFile(files, name, width, height); }

    TestPrompter prompter_;
    TestClock clock_;
    QTemporaryDir files;
};

TEST_F(LogoDialog, PicturesOverTheLimitAreRefusedAndNeverTaken)
{
    frmSysCompaniesImage d;
    EXPECT_EQ(d.windowTitle(), "Company Image");
    d.cLogo = cCompanyImage();
    // Each side is tried one pixel over by itself, 201x30 and 200x31, so a check of only one side
    // would be caught. 200x30 itself is taken.
    struct Case
    {
        int w, h;
        bool taken;
    } cases[] = {{200, 30, true}, {201, 30, false}, {200, 31, false}, {1, 1, true}};
    for (const Case& c : cases) {
        prompter_.said.clear();
        // Starts each case without a picture; one left from the case before would make a refused
        // file look taken.
        d.cLogo = cCompanyImage();
        d.ShowLogo();
        const QString path = Picture(QStringLiteral("p%1x%2.bmp").arg(c.w).arg(c.h), c.w, c.h);
        prompter_.fileAnswers = {path};
        d.cmdSelFile_Click();
        EXPECT_EQ(prompter_.lastFileFilter, frmSysCompaniesImage::kFilter);
        // The chosen path stays in the box even when the picture is refused.
        EXPECT_EQ(d.txtFileName()->text(), path);
        EXPECT_EQ(!d.preview().isNull(), c.taken) << c.w << "x" << c.h;
        d.cmdOK_Click();
        EXPECT_EQ(d.cLogo->LogoImage.has_value(), c.taken) << c.w << "x" << c.h;
        EXPECT_EQ(prompter_.texts().contains("Image must be smaller than 200x30. Please try again."), !c.taken);
    }

    // A file that is no picture: no preview and no message on choosing, refused on OK.
    const QString text = files.filePath("notes.gif");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    // Closing writes the text out before the dialog reads the file.
    f.close();
    prompter_.said.clear();
    d.cLogo = cCompanyImage();
    prompter_.fileAnswers = {text};
    d.cmdSelFile_Click();
    EXPECT_TRUE(prompter_.said.filter("info|").isEmpty());
    d.cmdOK_Click();
    EXPECT_FALSE(d.cLogo->LogoImage);
    EXPECT_EQ(prompter_.said.filter("info|").size(), 1);
}

TEST_F(LogoDialog, RemoveKeepsKeyAndStampsAndEscClosesAsCancel)
{
    frmSysCompaniesImage d;
    cCompanyImage logo;
    logo.CompanyID = "ACME";
    logo.LogoImage = QByteArray("bytes");
    d.cLogo = logo;
    // Shown first, so that the isVisible check after Esc proves the dialog was closed.
    d.show();
    d.cmdDel_Click();
    EXPECT_EQ(d.cLogo->CompanyID, "ACME");
    EXPECT_FALSE(d.cLogo->LogoImage);
    EXPECT_TRUE(d.preview().isNull());
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(d.cLogo->WhoStamp, cUser::kBuiltInName);
    EXPECT_EQ(d.cLogo->DateStamp, "2013-01-15 10:30:00");
}

} // namespace
