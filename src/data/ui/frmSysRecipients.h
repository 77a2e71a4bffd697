#pragma once

#include "app/PreparedStatements.h"
#include "data/RecipientKey.h"
#include "data/RecipientListQuery.h"
#include "data/cBatch.h"
#include "data/cMiscInfo.h"
#include "widgets/DataNotice.h"
#include "widgets/FormModeTarget.h"
#include "widgets/ScreenIds.h"
#include "widgets/TwkScreen.h"

#include <array>
#include <optional>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QComboBox;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class cCompany;
class irsfPanel;
class FormOutput;

// Manage Recipients: the active company's recipients listed and searched above, the 29 form tabs
// with their entry panels below. A recipient is created, edited, corrected, deleted and saved
// here; the list row loads it into its form's panel.
class frmSysRecipients : public TwkScreen, public HotKeyTarget, public FormModeTarget
{
    Q_OBJECT

public:
    static constexpr int ScreenId = Screens::SysRecipients;
    static constexpr int kForms = 29;

    explicit frmSysRecipients(QWidget* parent = nullptr);
    ~frmSysRecipients() override;

    // ---- frame
    void activateScreen() override;
    void editRecord(int index) override { editRecip(index); }
    // The tab of a caption ("1099-MISC") or a FormID ("1099MISC", any case, blanks around): made
    // current, with the layout that follows it. Anything else changes nothing.
    void SelectFormTab(const QString& captionOrFormId) override;
    void SetTabActiveState(bool bState) override;
    void tsForms_Click();
    int GetRecipPrefHeight() const;
    // A panel's box that got the focus, by its top inside the panel: when the window is shorter
    // than this screen, the screen moves up to bring it into view.
    void BringBoxIntoView(const irsfPanel* panel, int boxTopTwips);
    // Back at the top of the document area, as after a save or a cancel.
    void ScrollToTop();
    // The FormID of the current tab; "" when none.
    QString GetCurrentFormID() const;
    QString GetFormValue(const QString& sType, const QString& sField) const;

    // ---- the list
    // Reloads the list from the active company's recipients matching the filter (its CompanyID
    // is set here).
    void UpdateRecipientList(RecipientListFilter filter = {});
    // The search boxes as a filter, then a reload.
    void cmdSearch_Click();
    // The recipients another screen found, listed for correction (correction copies included).
    void correctRecipients(const QList<RecipientListFilter::Key>& keys);
    void lvRecips_Click();
    void lvRecips_ColumnClick(int column);

    // ---- commands
    void editRecip(int index) override;
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdMarkCorrected_Click();
    void cmdCancel_Click();
    void cmdDelete_Click();
    void cmdSave_Click() override;
    void cmdPrintRecip_Click() override;
    // Where the selected recipient's copy goes; the report preview window unless a test puts
    // another in.
    void setFormOutput(FormOutput* output) { formOutput_ = output; }
    void ZeroAsCorrected();
    void ClearAllForms();
    void ApplyCompanyDataToForms();
    void ApplyCompanyObjToForms(const cCompany& company);
    void PopulateEnvelopes();
    void cmdAddAddlInfo_Click();
    void cmdApplyAcctNums_Click();
    // The dialog, made on first use and kept for the run.
    class frmGenApplyAcctNums* applyAcctNumsDialog();
    // The dialog, made on first use and kept for the run.
    class frmSysRecipientsAddlInfo* addlInfoDialog();

    // Set while Validate Recipients or Bulk TIN Matching opens this screen to list its own findings:
    // the screen's first load then leaves the list to them instead of listing the whole company first.
    static inline bool bFromHandOver = false;
    bool bSuppressCorrWarning = false;
    bool bZeroAsCorrection = false;
    // The additional information that goes with the record under work.
    std::optional<cMiscInfo> cMiscInfoUnderWork;

    // ---- for the tests and the main window
    QTreeWidget* lvRecips() const { return lvRecips_; }
    QLabel* lblDisplaying() const { return lblDisplaying_; }
    QLabel* lblStatus() const { return lblStatus_; }
    QTabWidget* tsForms() const { return tsForms_; }
    QComboBox* lstPEnvelopes() const { return lstPEnvelopes_; }
    QLineEdit* searchBox(int index) const { return txtSearchParams_.at(index); }
    QPushButton* button(const QString& objectName) const;
    irsfPanel* panel(const QString& formId) const;
    irsfPanel* currentPanel() const;
    int formTab() const { return iFormTab_; }
    const std::optional<cBatch>& currentRecipient() const { return cCurRecipient_; }
    int currentItemIndex() const { return lCurItemIndex_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab from Save, Cancel or Misc Info under the panel goes on into the panel's boxes.
    bool focusNextPrevChild(bool next) override;

private:
    void buildUpperFrame(QGroupBox* frame);
    void buildLowerFrame(QGroupBox* frame);
    void PlaceEditButtons();
    void SetEditMode(bool bEdit);
    void SetAllFormsState(bool bState);
    void SetAllFormsYear();
    void ShowRecipientInForm();
    // The record the save just wrote, shown as the list's click shows a stored one.
    void ShowSavedRecipient(cBatch&& saved);
    // The loaded record on its panel, with the status line and the buttons it allows.
    void ShowCurrentRecipient();
    void ClearActiveForm();
    bool BeginRecipientEdit();
    // The focus in the current panel's first box that takes typing: New, Edit and Mark Corrected.
    void FocusFirstBox();
    void SwitchToRecipientCompany(const cBatch& batch);
    int CountRecipients() const;
    // The count line; the total is counted again unless the caller knows it.
    void ShowDisplayingCount(std::optional<int> total = std::nullopt);
    int AddRecipientListItem(const cBatch& batch);
    int UpdateRecipientListItem(const cBatch& batch);
    void fillRow(class QTreeWidgetItem* item, const cRecipient& r) const;
    std::optional<RecipientKey> selectedRow() const;
    // Row index (1-based) made current and loaded, also when it was current already.
    void showRow(int index);
    bool MayChangeOrders(const char* refusal) const;
    bool Permitted(const char* refusal) const;
    void ApplyFormModes();
    // The save's parts.
    std::optional<cBatch> BuildBatch(int mode);
    bool WriteSaved(int mode, cBatch& batch);

    int iFormTab_ = 16; // 1099-MISC
    std::optional<cBatch> cCurRecipient_;
    int lCurItemIndex_ = 0;
    std::array<irsfPanel*, kForms> panels_ {};
    std::array<QWidget*, kForms> pages_ {};

    QTreeWidget* lvRecips_ = nullptr;
    QLabel* lblDisplaying_ = nullptr;
    QProgressBar* pbLRecips_ = nullptr;
    QComboBox* lstPEnvelopes_ = nullptr;
    std::array<QLineEdit*, 4> txtSearchParams_ {};
    QGroupBox* fmeRecips_ = nullptr;
    QGroupBox* fmeMForms_ = nullptr;
    QLabel* lblStatus_ = nullptr;
    QTabWidget* tsForms_ = nullptr;
    QPushButton* cmdNew_ = nullptr;
    QPushButton* cmdEdit_ = nullptr;
    QPushButton* cmdDelete_ = nullptr;
    QPushButton* cmdSearch_ = nullptr;
    QPushButton* cmdPrintRecip_ = nullptr;
    QPushButton* cmdApplyAcctNums_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* cmdSave1_ = nullptr;
    QPushButton* cmdCancel1_ = nullptr;
    QPushButton* cmdMarkCorrected_ = nullptr;
    QPushButton* cmdAddAddlInfo_ = nullptr;
    bool loaded_ = false;
    // Recipients imported: the next showing lists them.
    StaleMark stale_ {DataKind::Recipients};
    // The company whose recipients the list shows: another active company lists anew.
    QString listedCompany_;
    // The payer block the 29 panels show (as its document text): refilling them for every click or
    // save of a recipient of the same, unchanged company is most of a save's work.
    QString payerShown_;
    // The company whose payer block that is.
    QString payerCompany_;
    // The count line's total: the company's recipients when it was last counted, plus those saved since.
    int listTotal_ = 0;
    // The list column of each cell fillRow writes, found at its first row.
    mutable std::vector<int> rowColumns_;
    // Every save of a new original asks for the payees already filed: the statement is prepared
    // once on the connection instead of at every save.
    PreparedStatements filedChecks_;
    class frmSysRecipientsAddlInfo* addlInfo_ = nullptr;
    class frmGenApplyAcctNums* applyAcctNums_ = nullptr;
    FormOutput* formOutput_ = nullptr;
    void PrintSelectedRecipient();
};
