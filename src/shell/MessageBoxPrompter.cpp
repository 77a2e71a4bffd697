#include "shell/MessageBoxPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QString titleOr(const QString& title)
{
    return title.isEmpty() ? QApplication::applicationName() : title;
}

} // namespace

void MessageBoxPrompter::info(const QString& title, const QString& text)
{
    QMessageBox::information(parent_, titleOr(title), text);
}

void MessageBoxPrompter::warning(const QString& title, const QString& text)
{
    QMessageBox::warning(parent_, titleOr(title), text);
}

void MessageBoxPrompter::error(const QString& title, const QString& text)
{
    QMessageBox::critical(parent_, titleOr(title), text);
}

bool MessageBoxPrompter::yesNo(const QString& title, const QString& text)
{
    return QMessageBox::question(parent_, titleOr(title), text, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

std::optional<bool> MessageBoxPrompter::yesNoCancel(const QString& title, const QString& text)
{
    const auto answer = QMessageBox::question(parent_, titleOr(title), text,
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return std::nullopt;
    return answer == QMessageBox::Yes;
}

std::optional<QString> MessageBoxPrompter::input(const QString& title, const QString& prompt,
                                                 const QString& defaultText, bool password)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent_, titleOr(title), prompt,
                                               password ? QLineEdit::Password : QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString MessageBoxPrompter::openFileName(const QString& title, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent_, titleOr(title), dir, filter);
}

QString MessageBoxPrompter::saveFileName(const QString& title, const QString& dir, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent_, titleOr(title), dir, filter);
}

QString MessageBoxPrompter::folderName(const QString& title, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parent_, titleOr(title), dir);
}
