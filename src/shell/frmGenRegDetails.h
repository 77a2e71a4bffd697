#pragma once

#include "widgets/ControlArrays.h"
#include "widgets/ScreenIds.h"
#include "widgets/TwkScreen.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// Registration Details, the welcome screen: the customer's contact block sent with every request
// to the processing service, and the system switches RequireAuth and RemindMe.
class frmGenRegDetails : public TwkScreen
{
    Q_OBJECT

public:
    static constexpr int ScreenId = Screens::GenRegDetails;

    explicit frmGenRegDetails(QWidget* parent = nullptr);

    void activateScreen() override;
    void ShowRegistrationData();
    void LoadDefaultChecks();
    void cmdSave_Click();
    void MyButton1_Click();

    // The box of a contact field's DataField ("FirstName" ...), or nullptr.
    QLineEdit* box(const QString& dataField) const;
    // Check box 0 (RequireAuth) or 1 (RemindMe).
    QCheckBox* cbDefaults(int index) const { return cbDefaults_[index]; }

private:
    void cbDefaults_Click(int index);

    ControlArray<QLineEdit> txtRegInfo_;
    QCheckBox* cbDefaults_[2] = {};
};
