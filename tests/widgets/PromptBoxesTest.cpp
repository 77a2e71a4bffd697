#include "widgets/MessageBoxPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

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
