#include "shell/frmGenSupport.h"

#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "app/cSMTPClient.h"
#include "data/cTWK.h"
#include "shell/MainMenus.h"
#include "shell/frmGenHelp.h"
#include "widgets/HelpTag.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kMaxLength = 255;

const QMap<QString, QString>& statusTexts()
{
    static const QMap<QString, QString> texts = {
        {QStringLiteral("Connecting"), QStringLiteral("Connecting to host....")},
        {QStringLiteral("Connected"), QStringLiteral("Connected to host....")},
        {QStringLiteral("TransmittingData"), QStringLiteral("Transmitting Data to host.....")},
        {QStringLiteral("Success"), QStringLiteral("E-Mail successfully sent!")},
        {QStringLiteral("Failed"), QStringLiteral("E-Mail failed to send!")},
        {QStringLiteral("FailedConnect"), QStringLiteral("Failed to connect to host!")},
    };
    return texts;
}

} // namespace

frmGenSupport::frmGenSupport(QWidget* parent)
    : TwkScreen(ScreenId, parent)
    , passCheckPoint_([](const QString& right) { return cTWK::Instance().CurrentUser.PassCheckPoint(right); })
    , programFolder_(QCoreApplication::applicationDirPath())
    , txtFrom_(new QLineEdit)
    , txtSubject_(new QLineEdit)
    , txtBody_(new QPlainTextEdit)
    , cmdSend_(new QPushButton(QStringLiteral("Dispatch")))
    , lblEmailStatus_(new QLabel(QStringLiteral("E-Mail Status")))
    , fmeEmailSup_(new QGroupBox(QStringLiteral("E-Mail Support")))
{
    setObjectName(QStringLiteral("frmGenSupport"));
    auto* outer = new QVBoxLayout(this);
    auto* support = new QGroupBox(QStringLiteral("Support"));
    outer->addWidget(support);
    outer->addStretch(1);
    auto* supportBox = new QVBoxLayout(support);

    auto* general = new QGroupBox(QStringLiteral("General Support Information"));
    auto* generalBox = new QVBoxLayout(general);
    generalBox->addWidget(new QLabel(QStringLiteral("Support E-Mail: ") + mail_.supportAddress));
    generalBox->addWidget(new QLabel(QStringLiteral("Support Hours: Mon-Fri 8AM to 5PM")));
    auto* buttons = new QHBoxLayout;
    auto* cmdViewHelp = new QPushButton(QStringLiteral("View Help File"));
    cmdViewHelp->setObjectName(QStringLiteral("cmdViewHelp"));
    auto* cmdVisWeb = new QPushButton(QStringLiteral("Visit Website"));
    cmdVisWeb->setObjectName(QStringLiteral("cmdVisWeb"));
    buttons->addWidget(cmdViewHelp);
    buttons->addWidget(cmdVisWeb);
    buttons->addStretch(1);
    generalBox->addLayout(buttons);
    supportBox->addWidget(general);

    txtFrom_->setObjectName(QStringLiteral("txtField0"));
    txtSubject_->setObjectName(QStringLiteral("txtField1"));
    txtBody_->setObjectName(QStringLiteral("txtField2"));
    txtFrom_->setMaxLength(kMaxLength);
    txtSubject_->setMaxLength(kMaxLength);
    txtBody_->setTabChangesFocus(true);
    // The body takes at most 255 characters, typed or pasted, like the other two boxes.
    connect(txtBody_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = txtBody_->toPlainText();
        if (text.size() > kMaxLength) {
            txtBody_->setPlainText(text.left(kMaxLength));
            txtBody_->moveCursor(QTextCursor::End);
        }
    });
    HelpTag::set(txtFrom_,
        QStringLiteral("Indicate your return e-mail address here. It is very important you do so, "
                       "otherwise your support question may go unanswered."));
    HelpTag::set(txtSubject_, QStringLiteral("The subject of your e-mail message."));
    HelpTag::set(
        txtBody_, QStringLiteral("The body of your e-mail message. This should describe the issue you encountered."));
    cmdSend_->setObjectName(QStringLiteral("cmdSend"));
    lblEmailStatus_->setObjectName(QStringLiteral("lblEmailStatus"));
    lblEmailStatus_->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));
    auto* form = new QFormLayout(fmeEmailSup_);
    form->addRow(QStringLiteral("From E-Mail:"), txtFrom_);
    form->addRow(QStringLiteral("Subject:"), txtSubject_);
    form->addRow(QStringLiteral("Body:"), txtBody_);
    form->addRow(cmdSend_, lblEmailStatus_);
    fmeEmailSup_->setObjectName(QStringLiteral("fmeEmailSup"));
    fmeEmailSup_->setVisible(false);
    supportBox->addWidget(fmeEmailSup_);

    connect(cmdViewHelp, &QPushButton::clicked, this, &frmGenSupport::cmdViewHelp_Click);
    connect(cmdVisWeb, &QPushButton::clicked, this, &frmGenSupport::cmdVisWeb_Click);
    connect(cmdSend_, &QPushButton::clicked, this, &frmGenSupport::cmdSend_Click);
}

frmGenSupport::~frmGenSupport() = default;

void frmGenSupport::activateScreen()
{
    // The screen id is the main window's to record; nothing else to refresh here.
}

void frmGenSupport::cmdViewHelp_Click()
{
    auto* help = new frmGenHelp(programFolder_, window());
    help->show();
}

void frmGenSupport::cmdVisWeb_Click()
{
    MainMenus::OpenWebSite();
}

void frmGenSupport::cmdSend_Click()
{
    if (!passCheckPoint_(QStringLiteral("Gen_SubmitSupport"))) {
        Prompter::current().warning(QStringLiteral("Authorization Denied"),
            QStringLiteral("You are not authorized to submit support requests."));
        return;
    }
    if (txtFrom_->text().trimmed().isEmpty() || txtSubject_->text().trimmed().isEmpty()
        || txtBody_->toPlainText().trimmed().isEmpty()) {
        Prompter::current().warning(
            QString(), QStringLiteral("From, Subject and Message body are required fields. Please try again."));
        return;
    }

    cmdSend_->setEnabled(false);
    StatusReporter::current().EnableMainForm(false);
    if (!oSMTPClient_) {
        oSMTPClient_ = std::make_unique<cSMTPClient>();
        connect(oSMTPClient_.get(), &cSMTPClient::classStateChanged, this, &frmGenSupport::showStatus);
    }
    if (dispatchCount_ > 0)
        oSMTPClient_->ResetState();
    oSMTPClient_->setServerAddress(mail_.server);
    oSMTPClient_->setServerPort(mail_.port);
    oSMTPClient_->setSocketTimeout(30);
    oSMTPClient_->setSendTimeout(30);
    oSMTPClient_->MsgFromAddress(txtFrom_->text());
    oSMTPClient_->MsgToAddress(mail_.supportAddress);
    oSMTPClient_->MsgSubject(txtSubject_->text());
    oSMTPClient_->MsgBody(txtBody_->toPlainText());
    ++dispatchCount_;
    oSMTPClient_->DispatchMessage();

    showStatus(oSMTPClient_->CurrentClassState());
    cmdSend_->setEnabled(true);
    StatusReporter::current().EnableMainForm(true);
}

void frmGenSupport::showStatus(const QString& classState)
{
    const auto text = statusTexts().constFind(classState);
    if (text != statusTexts().constEnd())
        lblEmailStatus_->setText(QStringLiteral("E-Mail Status: ") + *text);
}
