#pragma once

#include "data/cUser.h"
#include "widgets/ControlArrays.h"
#include "widgets/ScreenIds.h"
#include "widgets/TwkScreen.h"

#include <functional>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// System Users: the program's users, their details and password, their permissions (through the
// permission editor) and their processing key. The built-in user of a run without logins is no
// stored user and is never listed. What is written, and who may write it, is UserAdmin's.
class frmGenUsers : public TwkScreen
{
    Q_OBJECT

public:
    static constexpr int ScreenId = Screens::GenUsers;

    explicit frmGenUsers(QWidget* parent = nullptr);

    // Opens the multi-user set-up (modal) once the current user may; set by the program.
    static void setSetupMultiUserOpener(std::function<void(QWidget* parent)> opener);

    void activateScreen() override;
    void editRecord(int index) override { editUser(index); }
    // New (0), Edit (1), Delete (2): the same as the buttons.
    void editUser(int index);

    void PopulateUserList();
    void lvUsers_Click();
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdDelete_Click();
    void cmdEditPerm_Click();
    void cmdSetMU_Click();
    void cmdAPKey_Click();

    QTreeWidget* lvUsers() const { return lvUsers_; }
    // The detail box of a DataField ("UserID", "FirstName" ...), or nullptr.
    QLineEdit* box(const QString& dataField) const;
    QLineEdit* txtPassword() const { return txtPassword_; }
    QLineEdit* txtConfirm() const { return txtConfirm_; }
    QPushButton* button(const QString& objectName) const;

private:
    void SetEditMode(bool bEnabled);
    QString selectedUserID() const;
    cUser fromBoxes() const;
    void fillRow(QTreeWidgetItem* item, const cUser& user) const;
    void clearBoxes();

    QTreeWidget* lvUsers_;
    ControlArray<QLineEdit> txtUserInfo_;
    QLineEdit* txtPassword_;
    QLineEdit* txtConfirm_;
    QPushButton* cmdNew_;
    QPushButton* cmdEdit_;
    QPushButton* cmdDelete_;
    QPushButton* cmdSetMU_;
    QPushButton* cmdSave_;
    QPushButton* cmdCancel_;
    QPushButton* cmdEditPerm_;
    QPushButton* cmdAPKey_;
    cUser cEditUser_;
};
