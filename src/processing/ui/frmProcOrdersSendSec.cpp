#include "processing/ui/frmProcOrdersSendSec.h"

#include "app/Prompter.h"
#include "processing/OrderNotes.h"
#include "processing/SecureFileSend.h"
#include "widgets/AccessKeys.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWindow>

frmProcOrdersSendSec::frmProcOrdersSendSec(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmProcOrdersSendSec"));
    setWindowTitle(QStringLiteral("Send Secure File"));
    setModal(false);
    auto* root = new QVBoxLayout(this);

    auto* passFrame = new QGroupBox(QStringLiteral("1 -Enter Encryption Password"), this);
    auto* passForm = new QFormLayout(passFrame);
    txtPass1 = new QLineEdit(passFrame);
    txtPass2 = new QLineEdit(passFrame);
    for (QLineEdit* box : {txtPass1, txtPass2})
        box->setEchoMode(QLineEdit::Password);
    txtPass1->setObjectName(QStringLiteral("txtPass1"));
    txtPass2->setObjectName(QStringLiteral("txtPass2"));
    passForm->addRow(QStringLiteral("Password:"), txtPass1);
    passForm->addRow(QStringLiteral("Confirm:"), txtPass2);
    root->addWidget(passFrame);

    auto* fileFrame = new QGroupBox(QStringLiteral("2 - Identify Files to Encrypt"), this);
    auto* fileGrid = new QGridLayout(fileFrame);
    for (int i = 0; i < kFiles; ++i) {
        txtFileLoc[i] = new QLineEdit(fileFrame);
        txtFileLoc[i]->setObjectName(QStringLiteral("txtFileLoc%1").arg(i));
        txtFileLoc[i]->setEnabled(false); // only Select File fills it
        txtFileLoc[i]->setMinimumWidth(360);
        cmdSeFile[i] = new QPushButton(QStringLiteral("Select File"), fileFrame);
        cmdSeFile[i]->setObjectName(QStringLiteral("cmdSeFile%1").arg(i));
        fileGrid->addWidget(new QLabel(QStringLiteral("File Name:"), fileFrame), i, 0);
        fileGrid->addWidget(txtFileLoc[i], i, 1);
        fileGrid->addWidget(cmdSeFile[i], i, 2);
        connect(cmdSeFile[i], &QPushButton::clicked, this, [this, i] { cmdSeFile_Click(i); });
    }
    root->addWidget(fileFrame);

    auto* toFrame = new QGroupBox(QStringLiteral("3 - Specify E-Mail Address to Dispatch Link To"), this);
    auto* toForm = new QFormLayout(toFrame);
    txtName = new QLineEdit(toFrame);
    txtEMailAddr = new QLineEdit(toFrame);
    txtOrderID = new QLineEdit(toFrame);
    txtOrderID->setEnabled(false);
    txtMsg = new QPlainTextEdit(toFrame);
    txtMsg->setFixedHeight(txtMsg->fontMetrics().lineSpacing() * 4 + 12);
    toForm->addRow(QStringLiteral("Name:"), txtName);
    toForm->addRow(QStringLiteral("E-Mail Addr:"), txtEMailAddr);
    toForm->addRow(QStringLiteral("OrderID:"), txtOrderID);
    toForm->addRow(QStringLiteral("Msg:"), txtMsg);
    root->addWidget(toFrame);

    auto* help = new QLabel(QStringLiteral("Enter the password twice, pick up to six files and the address to mail the "
                                           "link to, then click Send. Two or more files are sent as one archive."),
        this);
    help->setObjectName(QStringLiteral("txtHelp"));
    help->setWordWrap(true);
    root->addWidget(help);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdSend = new QPushButton(QStringLiteral("Send"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdSend);
    buttons->addWidget(cmdCancel);
    root->addLayout(buttons);
    connect(cmdSend, &QPushButton::clicked, this, [this] { cmdSend_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::hide);
    AccessKeys::Assign(this, QString()); // a window of its own: no menu bar to share keys with

    // Which window took over decides what coming back means. The file dialog and the message boxes
    // are modal and stand over the dialog until they close: whatever was picked or typed stays.
    // Only a window the operator can work in beside the dialog (the main window) sends him away,
    // and the boxes are filled again when he comes back. Another program taking the focus is not
    // a window of this one and changes nothing.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
        if (!now || !isVisible() || ownStep_ || sending_ || now == windowHandle())
            return;
        if (now->modality() == Qt::NonModal && now->type() != Qt::Popup && now->type() != Qt::ToolTip)
            leftForAnother_ = true;
    });
}

bool frmProcOrdersSendSec::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && leftForAnother_ && !sending_) {
        leftForAnother_ = false;
        Refill();
    }
    return QDialog::event(e);
}

void frmProcOrdersSendSec::showEvent(QShowEvent* e)
{
    // Shown again by its opener (a window system's own show of a minimised window is not one).
    if (!e->spontaneous()) {
        leftForAnother_ = false;
        Refill();
    }
    QDialog::showEvent(e);
}

void frmProcOrdersSendSec::Refill()
{
    txtPass1->setText(Password);
    txtPass2->setText(Password);
    for (QLineEdit* box : txtFileLoc)
        box->setText(FileLoc);
    txtEMailAddr->setText(EmailAddr);
    txtOrderID->setText(OrderID);
}

void frmProcOrdersSendSec::cmdSeFile_Click(int index)
{
    if (index < 0 || index >= kFiles)
        return;
    ownStep_ = true;
    // The Save form, as the operator knows it from this button, without its question whether to
    // replace the file: picking one that exists is the point.
    const QString path = Prompter::current().pickFileInSaveForm(
        QStringLiteral("Select File"), lastPicked_, QStringLiteral("Any File (*)"));
    ownStep_ = false;
    if (path.isEmpty())
        return;
    lastPicked_ = path;
    for (const QLineEdit* box : txtFileLoc)
        if (box->text() == path)
            return;
    txtFileLoc[index]->setText(path);
}

bool frmProcOrdersSendSec::cmdSend_Click()
{
    if (sending_)
        return false; // one upload at a time
    sending_ = true;
    SecureFileSend::Request r;
    r.orderId = OrderID;
    r.toName = txtName->text();
    r.toEMail = txtEMailAddr->text();
    r.password = txtPass1->text();
    r.confirm = txtPass2->text();
    r.message = txtMsg->toPlainText();
    for (const QLineEdit* box : txtFileLoc)
        r.files << box->text();
    cmdSend->setEnabled(false);
    // Without an order id there is no order to note the package on.
    const bool noOrder = OrderID.trimmed().isEmpty();
    const bool sent = SecureFileSend::Send(r, [noOrder](const QString& orderId, const QString& text) {
        return noOrder || OrderNotes::AddOrderNote(orderId, text);
    });
    cmdSend->setEnabled(true);
    sending_ = false;
    if (sent)
        hide();
    return sent;
}
