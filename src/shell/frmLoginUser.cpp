#include "shell/frmLoginUser.h"

#include "widgets/MessageBoxPrompter.h"
#include "widgets/RestingButton.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

frmLoginUser::frmLoginUser(QWidget* parent, RetryPause::Milliseconds pause)
    : QDialog(parent)
    , gate_(pause)
    , txtUserID_(new QLineEdit)
    , txtPassword_(new QLineEdit)
    , cmdLogin_(new QPushButton(QStringLiteral("Login")))
    , lblWait_(new QLabel)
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
    lblWait_->setObjectName(QStringLiteral("lblWait"));
    lblWait_->setWordWrap(true);
    // The line keeps its room, so the fixed-size window has space for the longest wait.
    lblWait_->setMinimumHeight(lblWait_->fontMetrics().lineSpacing() * 4);
    lblWait_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(lblWait_);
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
    if (bPassed_ || !cmdLogin_->isEnabled())
        return;
    switch (gate_.Attempt(txtUserID_->text(), txtPassword_->text())) {
    case LoginGate::Outcome::Passed:
        bPassed_ = true;
        // The password stays no longer in the box than the check needs.
        txtPassword_->clear();
        accept();
        break;
    case LoginGate::Outcome::Refused:
        RestingButton::restDuring(cmdLogin_, gate_.pause(), lblWait_);
        break;
    case LoginGate::Outcome::Blank:
    case LoginGate::Outcome::TooSoon:
        break;
    }
}
