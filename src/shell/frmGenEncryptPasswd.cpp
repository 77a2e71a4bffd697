#include "shell/frmGenEncryptPasswd.h"

#include "widgets/MessageBoxPrompter.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

frmGenEncryptPasswd::frmGenEncryptPasswd(QWidget* parent)
    : QDialog(parent)
    , txtPass1_(new QLineEdit)
    , txtHelp_(new QPlainTextEdit)
    , cmdOK_(new QPushButton(QStringLiteral("OK")))
{
    setObjectName(QStringLiteral("frmGenEncryptPasswd"));
    setWindowTitle(QStringLiteral("Enter Encryption Password"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    txtPass1_->setObjectName(QStringLiteral("txtPass1"));
    txtPass1_->setEchoMode(QLineEdit::Password);
    txtHelp_->setObjectName(QStringLiteral("txtHelp"));
    txtHelp_->setReadOnly(true);
    txtHelp_->setFocusPolicy(Qt::NoFocus);
    txtHelp_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtHelp_->setPlainText(QStringLiteral("Enter the encryption password you specified when you originally enabled "
                                          "recipient encryption. If you do not remember the encryption password, "
                                          "unfortunately Tarnwick cannot assist you in recovering it.\n"));
    txtHelp_->setFixedHeight(90);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    auto* cmdCancel = new QPushButton(QStringLiteral("Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* frame = new QGroupBox(QStringLiteral("Enter Encryption Password"));
    auto* form = new QFormLayout(frame);
    auto* lblPass1 = new QLabel(QStringLiteral("&Password:"));
    lblPass1->setBuddy(txtPass1_);
    form->addRow(lblPass1, txtPass1_);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(cmdOK_, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);
    auto* box = new QVBoxLayout(this);
    box->addWidget(frame);
    box->addWidget(txtHelp_);
    box->addWidget(buttons);
    setTabOrder(txtPass1_, cmdOK_);
    setTabOrder(cmdOK_, cmdCancel);
    // Wide enough for the whole title beside the frame's buttons, not only for the boxes.
    setFixedSize(std::max(sizeHint().width(), MessageBoxPrompter::TitleWidth(windowTitle())), sizeHint().height());

    connect(cmdOK_, &QPushButton::clicked, this, &frmGenEncryptPasswd::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmGenEncryptPasswd::cmdCancel_Click);
}

void frmGenEncryptPasswd::cmdOK_Click()
{
    if (bPassed_)
        return;
    QString password = txtPass1_->text();
    const EncryptPasswordGate::Outcome outcome = gate_.Attempt(password);
    txtPass1_->setText(password);
    if (outcome != EncryptPasswordGate::Outcome::Passed)
        return;
    bPassed_ = true;
    txtPass1_->clear();
    accept();
}
