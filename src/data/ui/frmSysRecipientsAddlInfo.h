#pragma once

#include "data/cMiscInfo.h"
#include "widgets/ControlArrays.h"

#include <QDialog>
#include <optional>

class QLineEdit;

// "Misc. Information": up to twelve rows of date, description and amount that go with the
// recipient under work. It edits the object it is given; OK keeps what the boxes hold, Cancel
// keeps what the object held. Hidden, not destroyed, so its boxes last for the run.
class frmSysRecipientsAddlInfo : public QDialog
{
    Q_OBJECT

public:
    explicit frmSysRecipientsAddlInfo(QWidget* parent = nullptr);

    // Shows the object in the boxes and waits; afterwards the object holds what OK took.
    void edit(cMiscInfo& info);
    void cmdOK_Click();
    QLineEdit* box(const QString& dataField) const;

private:
    ControlArray<QLineEdit> txtInfo;
    cMiscInfo* info_ = nullptr;
};
