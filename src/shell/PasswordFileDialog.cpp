#include "shell/PasswordFileDialog.h"

#include "widgets/MessageBoxPrompter.h"
#include "widgets/WrappedTextFit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PasswordFileDialog::PasswordFileDialog(const Captions& c, QWidget* parent)
    : QDialog(parent)
    , txtPass1_(new QLineEdit)
    , txtPass2_(new QLineEdit)
    , file_(new QLineEdit)
{
    setWindowTitle(c.window);
    setModal(true);
    for (QLineEdit* box : {txtPass1_, txtPass2_})
        box->setEchoMode(QLineEdit::Password);
    txtPass1_->setObjectName(QStringLiteral("txtPass1"));
    txtPass2_->setObjectName(QStringLiteral("txtPass2"));
    file_->setObjectName(c.fileBoxName);
    file_->setReadOnly(true);
    auto* select = new QPushButton(QStringLiteral("&Select File"));
    select->setObjectName(c.selectButtonName);
    select->setAutoDefault(false);
    connect(select, &QPushButton::clicked, this, &PasswordFileDialog::selectFile_Click);

    auto* passwords = new QGroupBox(c.passwordFrame);
    auto* form = new QFormLayout(passwords);
    form->addRow(QStringLiteral("&Password:"), txtPass1_);
    form->addRow(QStringLiteral("&Confirm:"), txtPass2_);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(select);
    auto* page = new QVBoxLayout(this);
    page->addWidget(passwords);
    if (c.fileFrame.isEmpty()) {
        form->addRow(c.fileLabel, fileRow);
    } else {
        auto* fileFrame = new QGroupBox(c.fileFrame);
        auto* fileForm = new QFormLayout(fileFrame);
        fileForm->addRow(c.fileLabel, fileRow);
        page->addWidget(fileFrame);
    }
    auto* help = new QLabel(c.help);
    help->setObjectName(QStringLiteral("lblHelp"));
    help->setWordWrap(true);
    page->addWidget(help);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PasswordFileDialog::cmdOK_Click);
    connect(buttons, &QDialogButtonBox::rejected, this, &PasswordFileDialog::cmdCancel_Click);
    page->addWidget(buttons);
    // The boxes alone give a width that, in a narrow font, cuts the title in the title bar.
    MessageBoxPrompter::FitTitle(*this);
    KeepWrappedTextWhole(this);
    setTabOrder(txtPass1_, txtPass2_);
    setTabOrder(txtPass2_, select);
}

void PasswordFileDialog::selectFile_Click()
{
    const QString chosen = chooseFile();
    if (!chosen.isEmpty())
        file_->setText(chosen);
}

void PasswordFileDialog::cmdOK_Click()
{
    for (QLineEdit* box : {txtPass1_, txtPass2_})
        box->setText(box->text().trimmed());
    if (run(file_->text(), txtPass1_->text(), txtPass2_->text()))
        accept();
}

void PasswordFileDialog::cmdCancel_Click()
{
    reject();
}

void PasswordFileDialog::hideEvent(QHideEvent* event)
{
    txtPass1_->clear();
    txtPass2_->clear();
    QDialog::hideEvent(event);
}
