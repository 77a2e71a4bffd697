#pragma once

class QDialog;
class QWidget;

// What makes a window work from the keyboard alone, put on every screen the main window takes in
// and on the dialogs that ask for it.
namespace KeyboardUse {

// A screen of the main window: access keys on its buttons and box labels (none of the menu bar's
// letters), Enter presses the focused button, Esc presses the screen's Cancel while one is enabled,
// and Tab leaves a text box of several lines instead of typing into it.
void PrepareScreen(QWidget* screen);

// A dialog: access keys (no menu bar shares Alt with it) and Enter on the focused button presses it.
// Esc closes a dialog by itself.
void PrepareDialog(QDialog* dialog);

// Enter or Return on a focused push button under root presses it, as Space does. Outside a dialog
// a push button takes neither.
void PressOnEnter(QWidget* root);

} // namespace KeyboardUse
