/*
 * Sets the advanced recipient entry grid in a titled frame and records its key as the active
 * screen when shown.
 */
#include "data/ui/frmSysAdvRecipients.h"

#include "app/AppGlobals.h"
#include "app/Twips.h"
#include "forms/ui/irsfAdvEntryMode.h"

#include <QGroupBox>
#include <QVBoxLayout>

frmSysAdvRecipients::frmSysAdvRecipients(QWidget* parent)
    : TwkScreen(ScreenId, parent)
{
    setObjectName(QStringLiteral("frmSysAdvRecipients"));
    setWindowTitle(QStringLiteral("Form1"));
    auto* outer = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Advanced Recipient Management"), this);
    frame->setObjectName(QStringLiteral("fmeMForms"));
    QFont bold = frame->font();
    bold.setBold(true);
    frame->setFont(bold);
    outer->addWidget(frame);
    auto* inner = new QVBoxLayout(frame);
    grid_ = new irsfAdvEntryMode(frame);
    // Child widgets inherit their parent's font, so the screen's own font is set here; otherwise
    // the grid would take on the bold meant for the frame's title.
    grid_->setFont(font());
    grid_->setMinimumSize(Twips::toPixels(9600), Twips::toPixels(9300));
    inner->addWidget(grid_);
    // Built once: the 1098 columns; a later showing keeps whatever tab the grid is on.
    grid_->SetTab(0);
}

void frmSysAdvRecipients::activateScreen()
{
    iActiveScreen = ScreenId;
}
