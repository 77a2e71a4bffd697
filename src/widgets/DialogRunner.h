#pragma once

#include <functional>

class QDialog;

// Runs the program's own modal dialogs (the login, the encryption password, the permission
// editor). Tests install a driver that works the dialog through its public slots and returns its
// result, so that no test waits on a window.
class DialogRunner
{
public:
    using Driver = std::function<int(QDialog&)>;

    // The dialog's result (QDialog::Accepted or Rejected).
    static int exec(QDialog& dialog);
    // An empty driver restores QDialog::exec.
    static void install(Driver driver);
};
