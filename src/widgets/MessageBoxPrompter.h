#pragma once

#include "app/Prompter.h"

#include <QMessageBox>
#include <memory>

class QDialog;
class QFileDialog;
class QInputDialog;
class QWidget;

// The program's real message boxes, input boxes and file dialogs. A box without a title of its own
// shows the application's name.
class MessageBoxPrompter final : public Prompter
{
public:
    explicit MessageBoxPrompter(QWidget* parent = nullptr)
        : parent_(parent)
    { }
    void setParent(QWidget* parent) { parent_ = parent; }

    void info(const QString& title, const QString& text) override;
    void warning(const QString& title, const QString& text) override;
    void error(const QString& title, const QString& text) override;
    bool yesNo(const QString& title, const QString& text, DefaultButton preset) override;
    std::optional<bool> yesNoCancel(const QString& title, const QString& text) override;
    std::optional<QString> input(
        const QString& title, const QString& prompt, const QString& defaultText, bool password) override;
    QString openFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString folderName(const QString& title, const QString& dir) override;
    QString pickFileInSaveForm(const QString& title, const QString& dir, const QString& filter) override;

    // The boxes as they are shown, before they run: each one wide enough for its whole title.
    std::unique_ptr<QMessageBox> messageBox(
        QMessageBox::Icon icon, const QString& title, const QString& text, QMessageBox::StandardButtons buttons) const;
    std::unique_ptr<QMessageBox> questionBox(const QString& title, const QString& text, DefaultButton preset) const;
    std::unique_ptr<QInputDialog> inputDialog(
        const QString& title, const QString& prompt, const QString& defaultText, bool password) const;
    // The Save form of the file dialog; askReplace: whether picking a file that exists asks first.
    std::unique_ptr<QFileDialog> saveDialog(
        const QString& title, const QString& dir, const QString& filter, bool askReplace) const;
    // Makes the dialog at least as wide as its title needs in the title bar, with room for the
    // frame's own buttons: a short box would otherwise show "Enter Pr… sing Key".
    static void FitTitle(QDialog& dialog);
    static int TitleWidth(const QString& title);

private:
    QWidget* owner() const;

    QWidget* parent_;
};
