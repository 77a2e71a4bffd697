#include "processing/ui/ProcessAsFrame.h"

#include "app/AppGlobals.h"
#include "data/cTWK.h"
#include "processing/ProcessingAccess.h"
#include "processing/ui/frmProcSelCustomer.h"
#include "widgets/DialogRunner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {
// One picker for the whole program, so that a use ended with a double click keeps its list for
// the next one, whichever screen opens it.
QPointer<frmProcSelCustomer>& picker()
{
    static QPointer<frmProcSelCustomer> loaded;
    return loaded;
}
} // namespace

ProcessAsFrame::ProcessAsFrame(QWidget* parent)
    : AccessFrame(QStringLiteral("Process As"), parent)
    , txtProcessAs_(new QLineEdit)
    , cmdProcessAs_(new QPushButton(QStringLiteral("&Select...")))
{
    setObjectName(QStringLiteral("fmeProcessAs"));
    QFont title = font();
    title.setBold(true);
    setFont(title);
    auto* label = new QLabel(QStringLiteral("Customer ID:"));
    txtProcessAs_->setObjectName(QStringLiteral("txtProcessAs"));
    txtProcessAs_->setReadOnly(true);
    txtProcessAs_->setMinimumWidth(txtProcessAs_->fontMetrics().horizontalAdvance(QString(20, QLatin1Char('M'))));
    label->setBuddy(txtProcessAs_);
    cmdProcessAs_->setObjectName(QStringLiteral("cmdProcessAs"));
    cmdProcessAs_->setAutoDefault(false);
    // Only the title is bold.
    for (QWidget* w :
        {static_cast<QWidget*>(label), static_cast<QWidget*>(txtProcessAs_), static_cast<QWidget*>(cmdProcessAs_)}) {
        QFont plain = w->font();
        plain.setBold(false);
        w->setFont(plain);
    }
    auto* row = new QHBoxLayout(this);
    row->addWidget(label);
    row->addWidget(txtProcessAs_);
    row->addWidget(cmdProcessAs_);
    row->addStretch(1);
    connect(cmdProcessAs_, &QPushButton::clicked, this, &ProcessAsFrame::cmdProcessAs_Click);
    UpdateVisible();
}

void ProcessAsFrame::UpdateVisible()
{
    setVisible(ProcessingAccess::SeesProcessingSide(cTWK::Instance().CurrentUser));
}

void ProcessAsFrame::cmdProcessAs_Click()
{
    if (!picker())
        picker() = new frmProcSelCustomer; // a window of its own, not a child of a screen
    frmProcSelCustomer& dialog = *picker();
    // The picker names the customers screen while it is up; the calling screen is the active one
    // again once it is gone.
    const int caller = iActiveScreen;
    dialog.hide();
    const int result = DialogRunner::exec(dialog);
    iActiveScreen = caller;
    // A double click hides the picker and keeps it; the close box (or Esc) unloads it.
    if (result != QDialog::Accepted)
        UnloadPicker();
    const std::optional<cTWKCustomers>& chosen = frmProcSelCustomer::cCurCustomer;
    txtProcessAs_->setText(chosen ? chosen->CustomerID : QString());
}

frmProcSelCustomer* ProcessAsFrame::LoadedPicker()
{
    return picker().data();
}

void ProcessAsFrame::UnloadPicker()
{
    delete picker().data();
    picker() = nullptr;
}
