#pragma once

#include "widgets/ScreenIds.h"
#include "widgets/TwkScreen.h"

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class cSMTPClient;

// The Support screen: how to reach support, the help document and the web site, and an e-mail
// form that sends a support request through the program's own SMTP client. The e-mail form is
// created hidden.
class frmGenSupport : public TwkScreen
{
    Q_OBJECT

public:
    static constexpr int ScreenId = Screens::GenSupport;

    struct MailSettings
    {
        QString server = QStringLiteral("mail.tarnwick.example");
        int port = 25;
        QString supportAddress = QStringLiteral("support@tarnwick.example");
    };

    explicit frmGenSupport(QWidget* parent = nullptr);
    ~frmGenSupport() override;

    void setMailSettings(const MailSettings& settings) { mail_ = settings; }
    // The permission test of Dispatch; by default the current user's checkpoint.
    void setPassCheckPoint(std::function<bool(const QString&)> check) { passCheckPoint_ = std::move(check); }
    // The folder the help document is read from.
    void setProgramFolder(const QString& folder) { programFolder_ = folder; }

    void activateScreen() override;

    // Dispatch: sends the typed request and shows the outcome in the status label.
    void cmdSend_Click();
    void cmdViewHelp_Click();
    void cmdVisWeb_Click();

    QLineEdit* txtFrom() const { return txtFrom_; }
    QLineEdit* txtSubject() const { return txtSubject_; }
    QPlainTextEdit* txtBody() const { return txtBody_; }
    QLabel* lblEmailStatus() const { return lblEmailStatus_; }
    QGroupBox* fmeEmailSup() const { return fmeEmailSup_; }
    int dispatchCount() const { return dispatchCount_; }

private:
    void showStatus(const QString& classState);

    MailSettings mail_;
    std::function<bool(const QString&)> passCheckPoint_;
    QString programFolder_;
    QLineEdit* txtFrom_;
    QLineEdit* txtSubject_;
    QPlainTextEdit* txtBody_;
    QPushButton* cmdSend_;
    QLabel* lblEmailStatus_;
    QGroupBox* fmeEmailSup_;
    std::unique_ptr<cSMTPClient> oSMTPClient_;
    int dispatchCount_ = 0;
};
