#include "app/DbHold.h"
#include "app/Prompter.h"
#include "import/ImportFiles.h"
#include "import/ImportFixture.h"
#include "import/WorkbookFixtures.h"
#include "processing/BatchFiles.h"
#include "processing/BatchKind.h"
#include "support/RealDisplay.h"
#include "support/TestPaths.h"
#include "widgets/MessageBoxPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

using namespace RealDisplay;

namespace {

// A picture a message read as markup would show: taller than any box of a few lines of text.
constexpr int kPictureHeight = 400;

// What a message box showed: its text as its label holds it, whether the label read it as markup,
// and the label's size as the box laid it out.
struct Shown
{
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QSize size;
    int textWidth = 0; // the text's own width in the label's font, on one line
    int lineHeight = 1; // of a line of the label's font

    // Room in the label for the whole text, on as many lines as it has.
    bool roomForAll() const { return qint64(size.width()) * (size.height() / lineHeight) >= textWidth; }
};

// The message boxes that come up while `step` runs, each looked at once the window manager made it
// the active window, its picture kept as <name>-<n>.png, and answered with the next of `answers`
// (OK once they run out). A box still up after the time is up is closed, and the test fails.
QList<Shown> Boxes(const QString& name, QList<QMessageBox::StandardButton> answers, const std::function<void()>& step)
{
    QList<Shown> shown;
    QList<QPointer<QWidget>> seen;
    QTimer watch;
    watch.setInterval(100);
    const QDeadlineTimer deadline(60000);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeWindow());
        if (box && !seen.contains(box)) {
            seen << box;
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (!label) {
                ADD_FAILURE() << "a message box without its label";
                box->close();
                return;
            }
            shown << Shown {label->text(), label->textFormat(), label->size(),
                label->fontMetrics().horizontalAdvance(label->text()), label->fontMetrics().lineSpacing()};
            box->grab().save(QDir(QStringLiteral(TARNWICK_TEST_BUILD_DIR))
                                 .filePath(QStringLiteral("%1-%2.png").arg(name).arg(shown.size())));
            const QMessageBox::StandardButton answer = answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
            if (QAbstractButton* button = box->button(answer))
                button->click();
            else
                box->close();
        }
        if (deadline.hasExpired())
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QMessageBox*>(w) && w->isVisible()) {
                    ADD_FAILURE() << "a message box still up: " << static_cast<QMessageBox*>(w)->text().toStdString();
                    w->close();
                }
    });
    watch.start();
    step();
    return shown;
}

// Shown as the characters it is: no picture taken in, nothing hidden.
void ShownLiterally(const Shown& s, const QString& text)
{
    EXPECT_EQ(s.text, text);
    EXPECT_EQ(s.format, Qt::PlainText) << s.text.toStdString();
    EXPECT_LT(s.size.height(), kPictureHeight) << s.text.toStdString();
}

class MarkupOnDisplay : public ImportTest
{
protected:
    void SetUp() override
    {
        if (!Available())
            GTEST_SKIP() << Why();
        ImportTest::SetUp();
        picture = dir.filePath(QStringLiteral("picture.png"));
        QImage image(80, kPictureHeight, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(picture));
        main.setWindowTitle(QStringLiteral("Import Recipients"));
        main.resize(900, 600);
        main.show();
        ASSERT_TRUE(WaitUntil([this] { return QApplication::activeWindow() == &main; }));
        Prompter::install(&boxes);
    }
    void TearDown() override
    {
        Prompter::install(nullptr);
        ImportTest::TearDown();
    }

    QTemporaryDir dir;
    QString picture;
    QWidget main; // stands for the main window: the boxes' owner
    MessageBoxPrompter boxes {&main};
};

} // namespace

// A message box shows its text as the characters it is: markup in it neither loads a picture (of
// any file, /dev/zero's endless bytes too) nor hides the rest of the message.
TEST_P(MarkupOnDisplay, AMessageBoxShowsMarkupAsItsCharacters)
{
    const QStringList texts {"<img src=\"" + picture + "\"> Smith",
        "<b>Smith</b>: 3 faults <!-- none of this shows as markup -->, 2 recipients kept."};
    const QList<Shown> shown = Boxes(QStringLiteral("markup-box"), {}, [&] {
        for (const QString& text : texts)
            Prompter::current().warning(QString(), text);
    });
    ASSERT_EQ(shown.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        ShownLiterally(shown[i], texts[i]);
        EXPECT_TRUE(shown[i].roomForAll()) << "nothing hidden: " << texts[i].toStdString();
    }
}

// An import refused at a cell whose error value and sheet name are markup says so in a box that
// shows them as they are.
TEST_P(MarkupOnDisplay, AnImportsRefusalShowsTheCellsMarkupAsItsCharacters)
{
    const QString path = dir.filePath(QStringLiteral("markup.xlsx"));
    WorkbookFixtures::RawXlsx book;
    book.sheetName = QStringLiteral("&lt;b&gt;Payees&lt;/b&gt;"); // as the workbook's XML writes it
    book.sheetData = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Name</t></is></c></row><row r=\"2\">"
                     "<c r=\"A2\" t=\"e\"><v>&lt;img src=\""
        + picture.toUtf8() + "\"&gt;</v></c></row>";
    ASSERT_TRUE(WorkbookFixtures::WriteRawXlsx(path, book));
    const QString sheet = QStringLiteral("<b>Payees</b>");
    RecipientImport run;
    run.iImportFormat = RecipientImport::XLS;
    run.FormID = QStringLiteral("1099MISC");
    run.Map.LoadSystemFields(run.FormID);
    run.Map.LoadFileFields(ImportFiles::GetHeaders(RecipientImport::XLS, path, true, sheet));
    Join(run.Map, QStringLiteral("Name1"), QStringLiteral("Name"));
    run.OpenSource = [=] { return ImportFiles::OpenRows(RecipientImport::XLS, path, true, sheet); };

    bool imported = true;
    const QList<Shown> shown
        = Boxes(QStringLiteral("markup-import"), {QMessageBox::Yes}, [&] { imported = run.Run(); });
    EXPECT_FALSE(imported);
    ASSERT_EQ(shown.size(), 2) << "the question before the run, and its refusal";
    const Shown& refusal = shown[1];
    EXPECT_TRUE(refusal.text.contains("Cell A2 of the sheet <b>Payees</b> in the file " + path
        + " cannot be read: it holds the error value <img src=\"" + picture + "\">."))
        << refusal.text.toStdString();
    ShownLiterally(refusal, refusal.text);
}

// A lock file of another host names that host by the line the file holds: the question shows it as
// it is. One that cannot be read is named with what of it cannot be read.
TEST_P(MarkupOnDisplay, ALockFileQuestionShowsItsHostLineAsItsCharacters)
{
    QString lock;
    {
        DbError error;
        const std::unique_ptr<DbHold> hold = BatchFiles::Hold(db(), BatchKind::Fire(), QStringLiteral("B1"), &error);
        ASSERT_TRUE(hold) << error.text.toStdString();
        const QFileInfo database(db().location());
        lock = database.dir().filePath(
            database.dir().entryList({database.fileName() + QStringLiteral(".hold-*.lock")}, QDir::Files).value(0));
    }
    const QString host = "<img src=\"" + picture + "\"><!--";
    QFile file(lock);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("4242\ntarnwick\n" + host.toUtf8() + "\n");
    file.close();

    const QList<Shown> shown = Boxes(QStringLiteral("markup-lock"), {QMessageBox::No}, [&] {
        DbError error;
        EXPECT_FALSE(BatchFiles::Hold(db(), BatchKind::Fire(), QStringLiteral("B1"), &error));
    });
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(
        shown[0].text.startsWith("FIRE batch B1 is held by a file run begun on host " + host + ": its lock file "))
        << shown[0].text.toStdString();
    ShownLiterally(shown[0], shown[0].text);
    EXPECT_TRUE(QFileInfo::exists(lock));

    // Emptied, as a program that stopped while making it leaves it: the file is named with what of it
    // cannot be read.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();
    const QList<Shown> empty = Boxes(QStringLiteral("markup-lock-empty"), {QMessageBox::No}, [&] {
        DbError error;
        EXPECT_FALSE(BatchFiles::Hold(db(), BatchKind::Fire(), QStringLiteral("B1"), &error));
    });
    ASSERT_EQ(empty.size(), 1);
    EXPECT_TRUE(empty[0].text.startsWith("FIRE batch B1 is held by its lock file " + QDir::toNativeSeparators(lock)))
        << empty[0].text.toStdString();
    EXPECT_TRUE(empty[0].text.contains(QStringLiteral("which cannot be read: it is empty.")))
        << empty[0].text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(lock));
}

// A lock file is a file beside the database file; the server's hold is none.
INSTANTIATE_TEST_SUITE_P(SQLite, MarkupOnDisplay, ::testing::Values(DbEngine::SQLite), TestEngineName);
