#include "shell/frmLoginUser.h"

#include "widgets/MessageBoxPrompter.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

frmLoginUser::frmLoginUser(QWidget* parent)
    : QDialog(parent)
    , txtUserID_(new QLineEdit)
    , txtPassword_(new QLineEdit)
    , cmdLogin_(new QPushButton(QStringLiteral("Login")))
{
    setObjectName(QStringLiteral("frmLoginUser"));
    setWindowTitle(QStringLiteral("Please Login"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    txtUserID_->setObjectName(QStringLiteral("txtUserID"));
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    txtPassword_->setEchoMode(QLineEdit::Password);
    cmdLogin_->setObjectName(QStringLiteral("cmdLogin"));
    cmdLogin_->setDefault(true);
    auto* cmdCancel = new QPushButton(QStringLiteral("Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* form = new QFormLayout;
    auto* lblUserID = new QLabel(QStringLiteral("&User ID:"));
    lblUserID->setBuddy(txtUserID_);
    auto* lblPassword = new QLabel(QStringLiteral("&Password:"));
    lblPassword->setBuddy(txtPassword_);
    form->addRow(lblUserID, txtUserID_);
    form->addRow(lblPassword, txtPassword_);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(cmdLogin_, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(buttons);
    setTabOrder(txtUserID_, txtPassword_);
    setTabOrder(txtPassword_, cmdLogin_);
    setTabOrder(cmdLogin_, cmdCancel);
    // Wide enough for the whole title beside the frame's buttons, not only for the boxes.
    setFixedSize(std::max(sizeHint().width(), MessageBoxPrompter::TitleWidth(windowTitle())), sizeHint().height());

    connect(cmdLogin_, &QPushButton::clicked, this, &frmLoginUser::cmdLogin_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLoginUser::cmdCancel_Click);
    // Enter in either box is the default button, Login; Escape is Cancel.
}

void frmLoginUser::cmdLogin_Click()
{
    if (bPassed_ || gate_.Attempt(txtUserID_->text(), txtPassword_->text()) != LoginGate::Outcome::Passed)
        return;
    bPassed_ = true;
    // The password stays no longer in the box than the check needs.
    txtPassword_->clear();
    accept();
}
