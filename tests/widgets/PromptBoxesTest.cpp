#include "widgets/MessageBoxPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

// Short boxes with long titles: the window manager cuts a title wider than its window, so each box
// is made at least as wide as its title needs.
TEST(PromptBoxes, EveryBoxIsWideEnoughForItsWholeTitle)
{
    MessageBoxPrompter prompter;
    const QString title = QStringLiteral("Enter Processing Key");
    const int needed = QFontMetrics(QApplication::font()).horizontalAdvance(title) + 120;

    const std::unique_ptr<QInputDialog> input = prompter.inputDialog(title, QStringLiteral("Key:"), QString(), true);
    input->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(input.get()));
    EXPECT_EQ(input->windowTitle(), title);
    EXPECT_GE(input->width(), needed);
    EXPECT_EQ(input->textEchoMode(), QLineEdit::Password);

    const QString longTitle = QStringLiteral("Select the Form 8949 Workbook to Create the PDF Pages From");
    const std::unique_ptr<QMessageBox> box
        = prompter.messageBox(QMessageBox::Information, longTitle, QStringLiteral("OK"), QMessageBox::Ok);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    EXPECT_GE(box->width(), QFontMetrics(QApplication::font()).horizontalAdvance(longTitle) + 120);

    // No title of its own: the program's name, as before.
    EXPECT_EQ(prompter.messageBox(QMessageBox::Warning, QString(), QStringLiteral("x"), QMessageBox::Ok)->windowTitle(),
        QApplication::applicationName());
}

// A question starts on the button it is given: Enter answers with it.
TEST(PromptBoxes, EnterAnswersAQuestionWithItsDefaultButton)
{
    MessageBoxPrompter prompter;
    for (const auto preset : {Prompter::DefaultButton::Yes, Prompter::DefaultButton::No}) {
        const std::unique_ptr<QMessageBox> box
            = prompter.questionBox(QStringLiteral("Confirm"), QStringLiteral("Sure?"), preset);
        const QMessageBox::StandardButton expected
            = preset == Prompter::DefaultButton::No ? QMessageBox::No : QMessageBox::Yes;
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(expected));
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        QTest::keyClick(box.get(), Qt::Key_Return);
        EXPECT_EQ(box->clickedButton(), box->button(expected));
    }
}

// The Save form of the file dialog asks whether to replace a file that exists when a file is to be
// written, and not when it picks one to send.
TEST(PromptBoxes, OnlyAFileToBeWrittenAsksWhetherToReplaceIt)
{
    MessageBoxPrompter prompter;
    for (const bool askReplace : {true, false}) {
        const std::unique_ptr<QFileDialog> dialog
            = prompter.saveDialog(QStringLiteral("Select File"), QString(), QStringLiteral("Any File (*)"), askReplace);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->testOption(QFileDialog::DontConfirmOverwrite), !askReplace);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select File"));
    }
}

// What a box says carries what files and other machines hold (a cell's value, a sheet's name, a lock
// file's host): every kind of box shows it as plain text, markup in it as its characters, loading
// no picture.
TEST(PromptBoxes, EveryBoxShowsMarkupAsItsCharacters)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("picture.png"));
    QImage image(80, 400, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    const QString text = "<img src=\"" + picture + "\"> Smith <!-- and what follows";
    MessageBoxPrompter prompter;
    std::vector<std::unique_ptr<QDialog>> boxes;
    boxes.push_back(prompter.messageBox(QMessageBox::Critical, QStringLiteral("Import"), text, QMessageBox::Ok));
    boxes.push_back(prompter.questionBox(QStringLiteral("Import"), text, Prompter::DefaultButton::No));
    boxes.push_back(prompter.inputDialog(QStringLiteral("Import"), text, QString(), false));
    for (const std::unique_ptr<QDialog>& box : boxes) {
        SCOPED_TRACE(box->metaObject()->className());
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        QLabel* label = nullptr;
        for (QLabel* l : box->findChildren<QLabel*>())
            if (l->text() == text)
                label = l;
        ASSERT_TRUE(label);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_LT(label->height(), 400) << "no picture";
        box->hide();
    }
}
