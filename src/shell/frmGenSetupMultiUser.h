#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;

// Setup Multi User Environment: the system-wide login switch, a copy of the database for a
// shared place, the database file this installation opens, and the server database for several
// users at once. Every step's work is MultiUserSetup's; the dialog holds what was typed.
class frmGenSetupMultiUser : public QDialog
{
    Q_OBJECT

public:
    explicit frmGenSetupMultiUser(QWidget* parent = nullptr);

    QCheckBox* cbRequireAuth() const { return cbDefaults_; }
    QLineEdit* txtCopyToLoc() const { return txtCopyToLoc_; }
    QLineEdit* txtDBLoc() const { return txtDBLoc_; }
    QGroupBox* fmeCPDB() const { return fmeCPDB_; }
    QGroupBox* fmeIDSDB() const { return fmeIDSDB_; }
    QGroupBox* fmeServer() const { return fmeServer_; }
    QLineEdit* txtServerAddress() const { return txtAddress_; }
    QLineEdit* txtServerDatabase() const { return txtDatabase_; }
    QLineEdit* txtServerUser() const { return txtUser_; }
    QLineEdit* txtServerPassword() const { return txtPassword_; }

    // Shows the steps that fit the database in use and the file chosen so far.
    void Form_Activate();
    void cbDefaults_Click(bool checked);
    void cmdSetLoc_Click();
    void cmdSeFile_Click();
    void cmdServer_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setBox(bool checked);

    QCheckBox* cbDefaults_;
    QGroupBox* fmeCPDB_;
    QGroupBox* fmeIDSDB_;
    QGroupBox* fmeServer_;
    QLineEdit* txtCopyToLoc_;
    QLineEdit* txtDBLoc_;
    QLineEdit* txtAddress_;
    QLineEdit* txtDatabase_;
    QLineEdit* txtUser_;
    QLineEdit* txtPassword_;
};
