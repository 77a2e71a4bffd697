#include "widgets/MessageBoxPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSpacerItem>
#include <algorithm>

namespace {

QString titleOr(const QString& title)
{
    return title.isEmpty() ? QApplication::applicationName() : title;
}

} // namespace

QWidget* MessageBoxPrompter::owner() const
{
    // A box belongs to the window the user was working in (a dialog of its own beside the main
    // window, say): closed, it gives that window the focus back, not the main window.
    QWidget* active = QApplication::activeWindow();
    return active && active->isVisible() ? active : parent_;
}

int MessageBoxPrompter::TitleWidth(const QString& title)
{
    // The title bar's font is the window manager's: allow for one a quarter wider than ours and
    // for the icon and the close, minimise and maximise buttons.
    const QFontMetrics metrics(QApplication::font());
    return metrics.horizontalAdvance(title) * 5 / 4 + 3 * metrics.height() + 120;
}

void MessageBoxPrompter::FitTitle(QDialog& dialog)
{
    const int width = TitleWidth(dialog.windowTitle());
    // An input box makes its layout only when first asked for its size.
    (void)dialog.sizeHint();
    // Message and input boxes size themselves from their layouts and ignore a minimum width; a
    // spacer across the layout widens them all the same.
    auto* spacer = new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    else if (auto* box = qobject_cast<QBoxLayout*>(dialog.layout()))
        box->addItem(spacer);
    else {
        delete spacer;
        dialog.setMinimumWidth(std::max(dialog.minimumWidth(), width));
    }
}

std::unique_ptr<QMessageBox> MessageBoxPrompter::messageBox(
    QMessageBox::Icon icon, const QString& title, const QString& text, QMessageBox::StandardButtons buttons) const
{
    auto box = std::make_unique<QMessageBox>(icon, titleOr(title), text, buttons, owner());
    // What a box says carries what files and other machines hold (a cell's value, a sheet's name,
    // a lock file's host): shown as the characters it is, never read as markup that loads a
    // picture or hides the rest.
    box->setTextFormat(Qt::PlainText);
    FitTitle(*box);
    return box;
}

std::unique_ptr<QInputDialog> MessageBoxPrompter::inputDialog(
    const QString& title, const QString& prompt, const QString& defaultText, bool password) const
{
    auto dialog = std::make_unique<QInputDialog>(owner());
    dialog->setWindowTitle(titleOr(title));
    dialog->setLabelText(prompt);
    for (QLabel* label : dialog->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    dialog->setTextValue(defaultText);
    dialog->setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    FitTitle(*dialog);
    return dialog;
}

void MessageBoxPrompter::info(const QString& title, const QString& text)
{
    messageBox(QMessageBox::Information, title, text, QMessageBox::Ok)->exec();
}

void MessageBoxPrompter::warning(const QString& title, const QString& text)
{
    messageBox(QMessageBox::Warning, title, text, QMessageBox::Ok)->exec();
}

void MessageBoxPrompter::error(const QString& title, const QString& text)
{
    messageBox(QMessageBox::Critical, title, text, QMessageBox::Ok)->exec();
}

std::unique_ptr<QMessageBox> MessageBoxPrompter::questionBox(
    const QString& title, const QString& text, DefaultButton preset) const
{
    std::unique_ptr<QMessageBox> box
        = messageBox(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(preset == DefaultButton::No ? QMessageBox::No : QMessageBox::Yes);
    return box;
}

bool MessageBoxPrompter::yesNo(const QString& title, const QString& text, DefaultButton preset)
{
    return questionBox(title, text, preset)->exec() == QMessageBox::Yes;
}

std::optional<bool> MessageBoxPrompter::yesNoCancel(const QString& title, const QString& text)
{
    const int answer
        = messageBox(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
              ->exec();
    if (answer == QMessageBox::Cancel)
        return std::nullopt;
    return answer == QMessageBox::Yes;
}

std::optional<QString> MessageBoxPrompter::input(
    const QString& title, const QString& prompt, const QString& defaultText, bool password)
{
    const std::unique_ptr<QInputDialog> dialog = inputDialog(title, prompt, defaultText, password);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->textValue();
}

QString MessageBoxPrompter::openFileName(const QString& title, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(owner(), titleOr(title), dir, filter);
}

std::unique_ptr<QFileDialog> MessageBoxPrompter::saveDialog(
    const QString& title, const QString& dir, const QString& filter, bool askReplace) const
{
    auto dialog = std::make_unique<QFileDialog>(owner(), titleOr(title), dir, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !askReplace);
    return dialog;
}

QString MessageBoxPrompter::saveFileName(const QString& title, const QString& dir, const QString& filter)
{
    const std::unique_ptr<QFileDialog> dialog = saveDialog(title, dir, filter, true);
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
}

QString MessageBoxPrompter::pickFileInSaveForm(const QString& title, const QString& dir, const QString& filter)
{
    const std::unique_ptr<QFileDialog> dialog = saveDialog(title, dir, filter, false);
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
}

QString MessageBoxPrompter::folderName(const QString& title, const QString& dir)
{
    return QFileDialog::getExistingDirectory(owner(), titleOr(title), dir);
}
