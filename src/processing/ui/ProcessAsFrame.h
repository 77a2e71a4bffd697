#pragma once

#include "widgets/AccessFrame.h"

class QLineEdit;
class QPushButton;
class frmProcSelCustomer;

// "Process As": the processing customer an operator works for, picked in Select Order Customer
// and shown by its id. Only an operator of the processing service sees the frame.
class ProcessAsFrame : public AccessFrame
{
    Q_OBJECT

public:
    explicit ProcessAsFrame(QWidget* parent = nullptr);

    // Shows the frame to a user who sees the processing side, hides it from everyone else.
    void UpdateVisible() override;
    // Runs the picker modally, then shows the chosen customer's id (none: an empty box).
    void cmdProcessAs_Click();

    QLineEdit* txtProcessAs() const { return txtProcessAs_; }
    QPushButton* cmdProcessAs() const { return cmdProcessAs_; }

    // The picker stays loaded, with its list and selection, after a use that ended with a double
    // click; it is shared by every frame. None while it is not loaded.
    static frmProcSelCustomer* LoadedPicker();
    // Unloads the picker: its next use loads and fills it afresh.
    static void UnloadPicker();

private:
    QLineEdit* txtProcessAs_;
    QPushButton* cmdProcessAs_;
};
