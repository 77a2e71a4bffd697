#include "shell/frmGenEncryptPasswd.h"

#include "widgets/MessageBoxPrompter.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <algorithm>

frmGenEncryptPasswd::frmGenEncryptPasswd(QWidget* parent)
    : QDialog(parent)
    , txtPass1_(new QLineEdit)
    , txtHelp_(new QPlainTextEdit)
    , cmdOK_(new QPushButton(QStringLiteral("OK")))
    , cmdCancel_(new QPushButton(QStringLiteral("Cancel")))
    , lblProgress_(new QLabel)
    , lblStop_(new QLabel(QStringLiteral("Cancel stops it; it carries on the next time the encryption password is "
                                         "given.")))
    , prgProgress_(new QProgressBar)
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
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    lblProgress_->setObjectName(QStringLiteral("lblProgress"));
    lblProgress_->setWordWrap(true);
    lblStop_->setObjectName(QStringLiteral("lblStop"));
    lblStop_->setWordWrap(true);
    prgProgress_->setObjectName(QStringLiteral("prgProgress"));
    for (QWidget* w : progressLines())
        w->hide();

    auto* frame = new QGroupBox(QStringLiteral("Enter Encryption Password"));
    auto* form = new QFormLayout(frame);
    auto* lblPass1 = new QLabel(QStringLiteral("&Password:"));
    lblPass1->setBuddy(txtPass1_);
    form->addRow(lblPass1, txtPass1_);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(cmdOK_, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel_, QDialogButtonBox::RejectRole);
    auto* box = new QVBoxLayout(this);
    box->addWidget(frame);
    box->addWidget(txtHelp_);
    box->addWidget(lblProgress_);
    box->addWidget(prgProgress_);
    box->addWidget(lblStop_);
    box->addWidget(buttons);
    setTabOrder(txtPass1_, cmdOK_);
    setTabOrder(cmdOK_, cmdCancel_);
    // Wide enough for the whole title beside the frame's buttons, not only for the boxes.
    setFixedSize(std::max(sizeHint().width(), MessageBoxPrompter::TitleWidth(windowTitle())), sizeHint().height());

    connect(cmdOK_, &QPushButton::clicked, this, &frmGenEncryptPasswd::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmGenEncryptPasswd::cmdCancel_Click);
}

void frmGenEncryptPasswd::cmdOK_Click()
{
    if (bPassed_ || busy_)
        return;
    QString password = txtPass1_->text();
    // The main window is hidden while the window is shown: what the password starts tells its
    // progress here.
    StatusReporter& mainWindow = StatusReporter::current();
    StatusReporter::install(this);
    const auto restore = qScopeGuard([&mainWindow] { StatusReporter::install(&mainWindow); });
    stopAsked_ = false;
    const EncryptPasswordGate::Outcome outcome = gate_.Attempt(password, [this] { return stopAsked_; });
    txtPass1_->setText(password);
    if (outcome != EncryptPasswordGate::Outcome::Passed)
        return;
    bPassed_ = true;
    txtPass1_->clear();
    accept();
}

QList<QWidget*> frmGenEncryptPasswd::progressLines() const
{
    return {lblProgress_, prgProgress_, lblStop_};
}

void frmGenEncryptPasswd::reject()
{
    if (!busy_) {
        QDialog::reject();
        return;
    }
    stopAsked_ = true;
    cmdCancel_->setEnabled(false);
    lblStop_->setText(QStringLiteral("Stopping once the TINs under way are written; it carries on the next time the "
                                     "encryption password is given."));
}

void frmGenEncryptPasswd::SetStatusText(const QString& text)
{
    lblProgress_->setText(text);
}

void frmGenEncryptPasswd::EnableMainForm(bool enabled)
{
    // Busy: the password is given and its work runs; only Cancel stays, to stop it, and the lines
    // that say so show from the start, the bar moving until the work knows how much it has.
    busy_ = !enabled;
    txtPass1_->setEnabled(enabled);
    cmdOK_->setEnabled(enabled);
    if (enabled) {
        unsetCursor();
        return;
    }
    setCursor(Qt::BusyCursor);
    if (prgProgress_->isHidden())
        prgProgress_->setRange(0, 0);
    ShowProgressLines();
}

void frmGenEncryptPasswd::ShowProgressLines()
{
    // Shown once the work begins and kept until the window closes, which it does once the work is
    // done.
    if (!prgProgress_->isHidden())
        return;
    for (QWidget* w : progressLines())
        w->show();
    // As wide as before: the lines wrap within it, and the window grows to hold them.
    layout()->activate();
    setFixedHeight(layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : sizeHint().height());
}

void frmGenEncryptPasswd::ProcessEvents()
{
    QApplication::processEvents();
}

void frmGenEncryptPasswd::SetProgress(int value, int maximum)
{
    if (maximum <= 0)
        return;
    ShowProgressLines();
    prgProgress_->setMaximum(maximum);
    prgProgress_->setValue(value);
}
