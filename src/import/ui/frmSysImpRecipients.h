#pragma once

#include "import/RecipientImport.h"
#include "import/TemplateImport.h"
#include "widgets/ScreenIds.h"
#include "widgets/TwkScreen.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// Import Recipients: the recipients of one form of the active company from a sheet of a workbook
// or a CSV file, through a mapping of the file's columns onto the program's fields; 1099-MISC
// recipients from the accounting package; and a workbook made from the program's template,
// dropped on the screen, with its company and all its form sheets.
class frmSysImpRecipients : public TwkScreen
{
    Q_OBJECT

public:
    static constexpr int ScreenId = Screens::SysImpRecipients;

    explicit frmSysImpRecipients(QWidget* parent = nullptr);

    void activateScreen() override;

    // The import run behind the screen: format, form, mapping.
    RecipientImport& run() { return run_; }
    TemplateImport& templateImport() { return template_; }
    bool bAutoImporting = false;

    // Handlers, as the controls run them.
    void opIFormat_Click(int index);
    void cmdSelIFile_Click();
    void LoadSheetList();
    void lstXLSSheet_Click();
    void opHeaders_Click(int index);
    void lstFormType_Click();
    void cmdJoin_Click();
    void cmdUnjoin_Click();
    void cmdClearImport_Click();
    void cmdImportData_Click();
    // A workbook dropped on the template frame.
    void AutoImportTemplate(const QString& path);
    // The dropped files: one is imported; more than one are refused with a message, then the first.
    void DropFiles(const QStringList& paths);
    // The template workbook chosen in a file dialog, imported as a dropped one.
    void cmdAutoImport_Click();

    // Fills the file field list from the current file (its header list).
    void LoadFileFields();
    void LoadSystemFields();

    QRadioButton* opIFormat(int index) const { return opIFormat_.at(std::size_t(index)); }
    QRadioButton* opHeaders(int index) const { return opHeaders_.at(std::size_t(index)); }
    QLineEdit* txtFileName() const { return txtFileName_; }
    QListWidget* lstXLSSheet() const { return lstXLSSheet_; }
    QListWidget* lstFormType() const { return lstFormType_; }
    QTreeWidget* lvSysFields() const { return lvSysFields_; }
    QTreeWidget* lvImportFields() const { return lvImportFields_; }
    QTreeWidget* lvFieldMap() const { return lvFieldMap_; }
    QLabel* lblICntr() const { return lblICntr_; }
    QCheckBox* cbAsCorr() const { return cbAsCorr_; }
    QGroupBox* fmeTImport() const { return fmeTImport_; }
    QGroupBox* fmeQBHelp() const { return fmeQBHelp_; }
    QPushButton* button(const QString& objectName) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QWidget* buildSetup();
    QWidget* buildLists();
    QWidget* buildTemplateFrame();
    QWidget* buildQuickBooksFrame();
    void applyLayout(bool quickBooks);
    // Shows the mapping model in the three lists, selecting the given rows.
    void showLists(int sysRow = 0, int fileRow = 0, int mapRow = 0);
    // The chosen sheet's name as the workbook spells it.
    QString selectedSheet() const;
    bool hasHeaders() const;
    void selectSheet(int row);
    // The list's row of the sheet the workbook names so; -1 when none.
    int sheetRow(const QString& name) const;
    void selectForm(int row);
    void showCounter(bool visible, int count);
    // Joins the columns of a newly read file: as the last import of these headers did, or else
    // by the headers that name a field.
    void autoJoin();
    RecipientImport run_;
    TemplateImport template_;

    std::array<QRadioButton*, 3> opIFormat_ {};
    QButtonGroup* formatGroup_;
    std::array<QRadioButton*, 2> opHeaders_ {};
    QButtonGroup* headersGroup_;
    QLineEdit* txtFileName_;
    QListWidget* lstXLSSheet_;
    QListWidget* lstFormType_;
    QTreeWidget* lvSysFields_;
    QTreeWidget* lvImportFields_;
    QTreeWidget* lvFieldMap_;
    QLabel* lblICntr_;
    QGroupBox* fmeTImport_;
    QCheckBox* cbAsCorr_;
    QLabel* lblAutoImportXLS_;
    QGroupBox* fmeQBHelp_;
    QLabel* lblQuickBooksHelp_;
    QList<QWidget*> fileControls_;
    QWidget* listsBox_ = nullptr;
    QVBoxLayout* innerLayout_ = nullptr;
    QHBoxLayout* bottomLayout_ = nullptr;

    int iPrevFormat_ = RecipientImport::QuickBooks;
    int iPrevSheet_ = -1;
    int iPrevFormType_ = 0;
    bool bLoading_ = false;
    bool bNewFile_ = false;
    bool restoring_ = false;
    // The header list of the file as last read.
    QString headerList_;
};
