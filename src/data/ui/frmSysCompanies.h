#pragma once

#include "data/cCompany.h"
#include "widgets/ControlArrays.h"
#include "widgets/DataNotice.h"
#include "widgets/FormModeTarget.h"
#include "widgets/ScreenIds.h"
#include "widgets/TwkScreen.h"

class CompanySearch;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class SearchStrip;
class frmSysCompaniesImage;

// Companies/Filers: the companies of the database, the one the program works on (the active
// company, cTWK::CurrentCompany) and the editor of the selected one with its logo. Selecting a
// row makes its company active: there is no selected row that is not the active company.
class frmSysCompanies : public TwkScreen, public FormModeTarget
{
    Q_OBJECT

public:
    static constexpr int ScreenId = Screens::SysCompanies;

    explicit frmSysCompanies(QWidget* parent = nullptr);

    // While true, making a company active says nothing.
    bool bSupressMarkActivePU = false;
    // Set by a prior-year import that went through: the next activation lists the companies
    // brought over and makes the first of them active, whichever was active before.
    bool bRefreshPriorYearImport = false;

    void activateScreen() override { Form_Activate(); }
    void editRecord(int index) override { editCompany(index); }
    void SetFilingYears(const QStringList& years) override;

    // The list: every company, or those the search boxes match; the first row becomes active.
    void PopulateCompanies(const CompanySearch& search);
    // After an import of companies the list is read afresh, its search dropped: the active company
    // stays active when it is listed, else the first row becomes active; after a prior-year import
    // the first row becomes active. Quietly every time.
    void Form_Activate();
    // New (0), Edit (1), Delete (2): the same as the buttons.
    void editCompany(int index);

    void cmdSearch_Click();
    void lvCompanies_Click();
    void cmdMarkActive_Click();
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdCancel_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdAddLogo_Click();

    QTreeWidget* lvCompanies() const { return lvCompanies_; }
    QLabel* lblDisplaying() const { return lblDisplaying_; }
    // The editor's box, check box or search box of a DataField, or nullptr.
    QLineEdit* box(const QString& dataField) const;
    QCheckBox* check(const QString& dataField) const;
    QLineEdit* searchBox(const QString& dataField) const;
    QListWidget* lstFYear() const { return lstFYear_; }
    QListWidget* lstEINType() const { return lstEINType_; }
    QListWidget* lstDefaultForm() const { return lstDefaultForm_; }
    QPushButton* button(const QString& objectName) const;
    frmSysCompaniesImage* logoDialog() const { return logoDialog_; }

private:
    void buildList();
    QWidget* buildEditor();
    void SetEditMode(bool bEnabled);
    // Selects row lIndex (from 1, lowered to the row count) and runs the selection handling.
    void SelectAndHandle(int lIndex);
    QString selectedCompanyID() const;
    // Every column of a list row from the company, as a reload of the list shows it.
    void fillRow(QTreeWidgetItem* item, const cCompany& company) const;
    void fillEditor(const cCompany& company);
    void MakeActive(const cCompany& company);
    void SetMainCaption(const cCompany& company) const;
    bool OrderCompanyLocked(const cCompany& company) const;
    bool Authorized(const QString& action) const;
    // The save checks' lines, each ending in CR LF; empty when the input is fine.
    QString CheckInput() const;
    cCompany FromEditor() const;

    QTreeWidget* lvCompanies_;
    SearchStrip* search_ = nullptr;
    QLabel* lblDisplaying_;
    ControlArray<QLineEdit> txtCompInfo_;
    ControlArray<QCheckBox> cbCompInfo_;
    QListWidget* lstFYear_;
    QListWidget* lstEINType_;
    QListWidget* lstDefaultForm_;
    frmSysCompaniesImage* logoDialog_;
    int sortColumn_ = -1;
    // The row the selection handling last ran for; compared, never read.
    QTreeWidgetItem* handled_ = nullptr;

    cCompany cCurCompany_;
    int lCurIndex_ = 0;
    StaleMark stale_ {DataKind::Companies};
};
