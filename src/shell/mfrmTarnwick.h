#pragma once

#include "app/StatusReporter.h"
#include "shell/NavigationTable.h"
#include "startup/StartResult.h"
#include "startup/StartupController.h"
#include "startup/StartupWindow.h"
#include "widgets/ScreenHost.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <map>
#include <memory>

class MainMenus;
class ConfigMenu;
class DatabaseMenu;
class NavigationBar;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QShortcut;
class StartupData;
class TwkScreen;
class frmTWKSplash;

// The main window: the navigation bar on the left, the active screen in the document area, the
// help strip and the status bar below. Every screen is a child window; one is shown at a time. It
// begins and ends the run, is the program's status reporter while it lives, and the host of its screens.
class mfrmTarnwick : public QMainWindow, public StatusReporter, public StartupWindow, public ScreenHost
{
    Q_OBJECT

public:
    explicit mfrmTarnwick(
        StartupData& data, NavigationTable table = NavigationTable::standard(), QWidget* parent = nullptr);
    ~mfrmTarnwick() override;

    // The main window a widget stands in; for a screen made before the main window takes it in,
    // the program's main window. nullptr when there is none.
    static mfrmTarnwick* Of(const QWidget* widget);

    // The start-up sequence: splash, start-up proper, then on a completed start the caption, the
    // window, the timers and the reminder. On Ending the window closes.
    StartResult MDIForm_Load();
    StartupController& controller() { return controller_; }

    // Navigation. Refused, with a message, while a screen is creating, editing or correcting a record.
    void xpbMainMenu_ItemClick(const QString& itemKey) override;
    void HideActiveScreen();
    void SetOrResizeActiveMDIForm();
    int ScaleHeight() const override;
    void SetActiveScreenTop(int topTwips) override;
    // Scrolls the document area by the least distance that shows the whole of w, when w (the box
    // that got the focus) lies in it, out of sight.
    void KeepInView(QWidget* w);
    void ShowSectionHelp(const QString& groupKey, const QString& itemKey);
    void ToggleGenUsers(bool bOnOff) override;
    void ShowProcessingGroup(bool show) override;
    void ShowSplash(bool bShow);
    void RemindPendingOrders();
    void SetMainCaption(const QString& companyId, const QString& name1, const QString& name2) override;

    // Timer handlers.
    void tmHideSplash_Timer();
    void tmCheckUpdates_Timer();
    void setHotKeysActive(bool on) override { hotKeysActive_ = on; }
    bool hotKeysActive() const { return hotKeysActive_; }

    void PopupRecordMenu(RecordMenu menu, TwkScreen* screen, const QPoint& globalPos) override;
    QMenu* recordMenu(RecordMenu menu) const;

    // The File, Database > Recipients and Help menus; the About items are the window's own.
    MainMenus* menus() const { return menus_; }
    void mnuAbout_Click(int index);

    TwkScreen* screen(int id) const override;
    QWidget* hostWindow() override { return this; }
    NavigationBar* xpbMainMenu() const { return xpbMainMenu_; }
    QPlainTextEdit* txtHelp() const { return txtHelp_; }
    QString locationText() const;
    QTimer& tmHideSplash() { return tmHideSplash_; }
    QTimer& tmCheckUpdates() { return tmCheckUpdates_; }
    frmTWKSplash* splash() const;
    // Where the help and licence documents are read from (the program's own folder).
    void setProgramFolder(const QString& folder) { programFolder_ = folder; }
    QString programFolder() const { return programFolder_; }

    // StatusReporter
    void SetStatusText(const QString& text) override;
    void EnableMainForm(bool enabled) override;
    void ProcessEvents() override;
    void SetProgress(int value, int maximum) override;

    // StartupWindow
    void Hide() override { hide(); }
    void Show() override { show(); }
    bool RunLogin() override; // StartupPrompts.cpp
    bool RunEncryptPassword() override; // StartupPrompts.cpp
    void ShowRegistrationDetails() override; // StartupPrompts.cpp
    // The Config and Database menus (mfrmTarnwickAdmin.cpp).
    void ShowDatabaseItem(DatabaseItem item) override;
    void SetConfigMark(int index, bool checked) override;
    void SetGamblingMode(int iState) override;
    void Set1098CMode(int iState) override;
    ConfigMenu* configMenu() const { return configMenu_; }
    DatabaseMenu* databaseMenu() const { return databaseMenu_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class HotKey
    {
        New,
        Print,
        Save
    };
    void buildNavigationBar();
    void buildMenus();
    void buildAdminMenus();
    void buildRecordMenus();
    void buildHotKeys();
    void onHotKey(HotKey key);
    QMdiSubWindow* ensureScreen(const ScreenRow& row);
    // F6: from the screen to its item on the navigation bar, from the bar to the screen.
    void SwitchPane();
    // A first start: the window fits the screen's available area.
    void FitFirstWindow();
    // SetOrResizeActiveMDIForm once the events at hand are handled, however many ask for it.
    void ResizeActiveSoon();

    StartupController controller_;
    bool released_ = false;
    NavigationTable table_;
    std::map<int, QMdiSubWindow*> screens_;
    bool hotKeysActive_ = false;
    bool resizePending_ = false;

    NavigationBar* xpbMainMenu_;
    QWidget* pbMnuContainer_;
    QWidget* pbLocation_;
    QLabel* txtLocation_;
    QMdiArea* mdiArea_;
    QPlainTextEdit* txtHelp_;
    QLabel* statusText_;
    QProgressBar* progress_;
    QTimer tmHideSplash_;
    QTimer tmCheckUpdates_;
    QPointer<frmTWKSplash> splash_;
    // The control that had the focus when the window was disabled for long work.
    QPointer<QWidget> busyFocus_;
    QMenu* mnuRC_[3] = {};
    QPointer<TwkScreen> popupScreen_;
    QString programFolder_;
    MainMenus* menus_ = nullptr;
    ConfigMenu* configMenu_ = nullptr;
    DatabaseMenu* databaseMenu_ = nullptr;
};
