#pragma once

#include "widgets/ControlArrays.h"

#include <functional>

class QCheckBox;
class QLineEdit;

// Fills a panel's recipient boxes from a stored recipient whose TIN matches the typed one (the
// box's DataField and its text without dashes). True when it filled the boxes.
using RecipientFill = std::function<bool(const ControlArray<QLineEdit>& txtArray, const ControlArray<QCheckBox>& cbObj,
    const QString& sDataField, const QString& sRecipData)>;

// The key-release handler of a new recipient's name, address and TIN boxes on every entry panel:
// while the AutoFill switch is on (its row exists and is not "N"), hands the box's text to the
// lookup. When the lookup filled the boxes, the caret goes back where it was with the filled rest
// selected; otherwise the box is left exactly as the user has it, so typing inside a name never
// selects, and so never replaces, the rest of it. Shift and Backspace do nothing.
void AutoFillRecipField(int iIndex, int iKeyCode, const ControlArray<QLineEdit>& txtArray,
    const ControlArray<QCheckBox>& cbObj, const RecipientFill& fill);
