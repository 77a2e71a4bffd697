#include "data/ui/frmGenApplyAcctNums.h"

#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "data/cTWK.h"
#include "widgets/HelpTag.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmGenApplyAcctNums::frmGenApplyAcctNums(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGenApplyAcctNums"));
    setWindowTitle(QStringLiteral("Apply Account Numbers"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Apply Account Numbers to Recipients"), this);
    auto* form = new QFormLayout(frame);
    txtCompany_ = new QLineEdit(frame);
    txtCompany_->setReadOnly(true);
    txtCompany_->setFocusPolicy(Qt::NoFocus);
    txtPrefix = new QLineEdit(frame);
    txtPostfix = new QLineEdit(frame);
    txtSNum = new QLineEdit(frame);
    cbOverride = new QCheckBox(QStringLiteral("Override Existing Account Numbers"), frame);
    txtPrefix->setObjectName(QStringLiteral("txtPrefix"));
    txtPostfix->setObjectName(QStringLiteral("txtPostfix"));
    txtSNum->setObjectName(QStringLiteral("txtSNum"));
    HelpTag::set(txtPrefix, QStringLiteral("Enter any value you want prefixed to your account numbers."));
    HelpTag::set(txtPostfix, QStringLiteral("Enter any value you want postfixed to your account numbers."));
    HelpTag::set(txtSNum, QStringLiteral("If applicable enter the starting number for your account numbers."));
    for (QLineEdit* box : {txtPrefix, txtPostfix, txtSNum})
        box->installEventFilter(this);
    form->addRow(QStringLiteral("Company:"), txtCompany_);
    form->addRow(QStringLiteral("Prefix Code:"), txtPrefix);
    form->addRow(QStringLiteral("PostFix Code:"), txtPostfix);
    form->addRow(QStringLiteral("Start Number:"), txtSNum);
    form->addRow(cbOverride);
    v->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    auto* generate = new QPushButton(QStringLiteral("Generate"), this);
    generate->setObjectName(QStringLiteral("cmdGenerate"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(generate, &QPushButton::clicked, this, &frmGenApplyAcctNums::cmdGenerate_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch(1);
    buttons->addWidget(generate);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    txtHelp_ = new QPlainTextEdit(this);
    txtHelp_->setReadOnly(true);
    txtHelp_->setMaximumHeight(60);
    txtHelp_->setPlainText(QStringLiteral("Clicking generate will apply unique account numbers to all the the "
                                          "recipients,for the current in use Company."));
    v->addWidget(txtHelp_);
}

void frmGenApplyAcctNums::open()
{
    txtCompany_->setText(cTWK::Instance().CurrentCompany.CompanyID);
    exec();
}

bool frmGenApplyAcctNums::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto* w = qobject_cast<QWidget*>(watched); w && HelpTag::has(w))
            txtHelp_->setPlainText(HelpTag::of(w));
    return QDialog::eventFilter(watched, event);
}

void frmGenApplyAcctNums::cmdGenerate_Click()
{
    cTWK& twk = cTWK::Instance();
    if (twk.CurrentCompany.CompanyID.isEmpty()) {
        Prompter::current().info(
            QString(), QStringLiteral("You must have a company selected before applying account numbers!"));
        return;
    }
    bool ok = false;
    {
        BusyGuard busy;
        ok = twk.ApplyAccountNumbers(txtPrefix->text(), txtPostfix->text(), txtSNum->text(), cbOverride->isChecked());
    }
    StatusReporter::current().SetStatusText(QString());
    if (ok) {
        Prompter::current().info(QString(), QStringLiteral("Success!"));
        accept();
    } else {
        Prompter::current().info(QString(), QStringLiteral("Failed to apply account numbers!"));
    }
}
