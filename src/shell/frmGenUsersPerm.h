#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

// "Set User Permissions": one ticked row per checkpoint of one user. OK stores every row in one
// transaction and closes; Cancel closes without storing.
class frmGenUsersPerm : public QDialog
{
    Q_OBJECT

public:
    explicit frmGenUsersPerm(const QString& sUserID, QWidget* parent = nullptr);

    void cmdOK_Click();
    void cmdCancel_Click() { reject(); }

    QTreeWidget* lvUserPerm() const { return lvUserPerm_; }
    // Ticks or clears the row of a PermID, as a click on its box does.
    void setTicked(const QString& sPermID, bool ticked);
    bool ticked(const QString& sPermID) const;

private:
    void ShowUserPermissions();

    QString sUserID_;
    QTreeWidget* lvUserPerm_;
};
