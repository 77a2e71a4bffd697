// The main window's start-up prompts: the login and the encryption password, each modal while the
// main window is hidden.

#include "shell/frmGenEncryptPasswd.h"
#include "shell/frmLoginUser.h"
#include "shell/mfrmTarnwick.h"
#include "widgets/DialogRunner.h"

bool mfrmTarnwick::RunLogin()
{
    frmLoginUser login;
    return DialogRunner::exec(login) == QDialog::Accepted && login.passed();
}

bool mfrmTarnwick::RunEncryptPassword()
{
    frmGenEncryptPasswd prompt(this);
    return DialogRunner::exec(prompt) == QDialog::Accepted && prompt.passed();
}

void mfrmTarnwick::ShowRegistrationDetails()
{
    xpbMainMenu_ItemClick(QStringLiteral("GEN_REG"));
}
