#include "widgets/AutoFillRecipField.h"

#include "data/cTWK.h"

#include <QLineEdit>

void AutoFillRecipField(int iIndex, int iKeyCode, const ControlArray<QLineEdit>& txtArray,
    const ControlArray<QCheckBox>& cbObj, const RecipientFill& fill)
{
    if (iKeyCode == Qt::Key_Shift || iKeyCode == Qt::Key_Backspace || !fill)
        return;
    // Read at every key, so turning the switch off takes effect at once.
    const cDefault autoFill = cTWK::Instance().GetDefaultObj(QStringLiteral("AutoFill"));
    if (autoFill.DefaultID.isEmpty() || autoFill.DValue == u"N")
        return;
    const auto found = txtArray.find(iIndex);
    if (found == txtArray.end() || !found->second)
        return;
    QLineEdit* box = found->second;
    const QString field = DataField::of(box);
    static const QStringList triggers = {QStringLiteral("Name1"), QStringLiteral("Name2"), QStringLiteral("Address1"),
        QStringLiteral("Address2"), QStringLiteral("TaxID")};
    if (!triggers.contains(field))
        return;
    const int caret = box->cursorPosition();
    if (!fill(txtArray, cbObj, field, QString(box->text()).remove(u'-')))
        return;
    box->setFocus();
    box->setSelection(caret, int(box->text().size()) - caret);
}
