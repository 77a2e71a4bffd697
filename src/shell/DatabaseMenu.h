#pragma once

#include <QObject>
#include <functional>

class QAction;
class QDialog;
class QMenu;
class frmGenBackupPasswd;
class frmGenDecryptDB;
class frmGenSetupMultiUser;

// The Database menu of the main window: multi-user set-up, repair and compaction, backup and its
// restore, export and import of the program's document, and the key-pair tool. Items act only
// while no record is under work.
class DatabaseMenu : public QObject
{
    Q_OBJECT

public:
    enum Item
    {
        MultiUserSetup = 0,
        RepairAndCompact = 1,
        Backup = 2,
        Restore = 3,
        ExportXML = 4,
        CreateKeys = 5,
        ImportXML = 7
    };

    // Puts the items at the top of the main window's Database menu.
    DatabaseMenu(QMenu* menu, QWidget* window);

    QMenu* menu() const { return menu_; }
    // The item of an index (nullptr for an index the menu does not have).
    QAction* item(int index) const;
    // Items 0 to 3 start hidden: start-up and the multi-user switch show them.
    void ShowItem(int index, bool shown);

    void mnuDatabaseOps_Click(int index);

    // The Processing submenu, last in the menu: the operator's audit reports, the Form 8949
    // tool and the service's key-pair tool. Shown only to a user who logged in with a processing key, judged each time
    // the Database menu opens.
    QMenu* processingMenu() const { return processing_; }
    // The submenu's item of an index, 0 to 4 (nullptr otherwise).
    QAction* processingItem(int index) const;
    void UpdateProcessingVisible();
    void mnuDBProc_Click(int index);

    // How a modal dialog of the menu runs (exec by default; tests look instead).
    void setDialogRunner(std::function<void(QDialog&)> run) { runDialog_ = std::move(run); }

    // Opens the multi-user set-up for a user holding Gen_SetupMulti (the System Users screen
    // offers it too).
    void ShowMultiUserSetup();

    // The program's document: the writer and the importer of the whole database.
    static void ExportDatabaseXML();
    static void ImportXMLDoc();

private:
    QMenu* menu_;
    QMenu* processing_ = nullptr;
    QWidget* window_;
    std::function<void(QDialog&)> runDialog_;
    frmGenSetupMultiUser* multiUser_ = nullptr;
    frmGenBackupPasswd* backup_ = nullptr;
    frmGenDecryptDB* restore_ = nullptr;
};
