#pragma once

#include <QWidget>

// A screen of the main window: a borderless child window that the main window shows, hides, sizes
// and places. A record screen that creates, edits or corrects a record says so in iEditMode; the
// main window refuses to navigate until it is back to browsing.
class TwkScreen : public QWidget
{
    Q_OBJECT

public:
    explicit TwkScreen(int screenId, QWidget* parent = nullptr)
        : QWidget(parent)
        , screenId_(screenId)
    { }

    int screenId() const { return screenId_; }

    // The first control Tab reaches takes the focus; the screen itself when it has none.
    void focusFirstControl();

    // Runs each time the main window shows the screen: its own refreshing.
    virtual void activateScreen() { }
    // New (0), Edit (1) or Delete (2) chosen on the pop-up menu this screen put up: the same as
    // the screen's own buttons (editUser, editCompany, editRecip).
    virtual void editRecord(int index) { (void)index; }

signals:
    // A help sentence for the main window's help strip.
    void helpText(const QString& text);
    // Tab (next) or Shift+Tab in the screen, for the window it stands in to move the focus along its
    // own order: past the screen's last control to the navigation, never round inside the screen.
    void tabPressed(bool next);

protected:
    bool focusNextPrevChild(bool next) override;

private:
    int screenId_;
};

// A record screen's pop-up menu entry run as its buttons run it: New (0), Edit (1), Delete (2);
// any other entry does nothing.
template<typename Screen>
void RunRecordMenuEntry(Screen& screen, int index)
{
    switch (index) {
    case 0:
        screen.cmdNew_Click();
        break;
    case 1:
        screen.cmdEdit_Click();
        break;
    case 2:
        screen.cmdDelete_Click();
        break;
    default:
        break;
    }
}

// The recipients screen's hot keys: Ctrl+N new recipient, Ctrl+P print the selected one, Ctrl+S save.
class HotKeyTarget
{
public:
    virtual ~HotKeyTarget() = default;
    virtual void editRecip(int index) = 0;
    virtual void cmdPrintRecip_Click() = 0;
    virtual void cmdSave_Click() = 0;
};
