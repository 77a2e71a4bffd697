#pragma once

#include "data/cEnvelope.h"
#include "widgets/ControlArrays.h"

#include <QDialog>
#include <optional>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTreeWidget;
class QTreeWidgetItem;

// Envelope Setup: the envelope layouts listed, created, changed and deleted. A layout places the
// payer's and the recipient's blocks of a printed copy in twips; the two sliders move every Y or
// every X position at once, keeping the lines at their fixed distances.
class frmSysEnvelopeSetup : public QDialog
{
    Q_OBJECT

public:
    explicit frmSysEnvelopeSetup(QWidget* parent = nullptr);
    ~frmSysEnvelopeSetup() override;

    void PopulateEnvelopes();
    void SetAllYCords(int value);
    void SetAllXCords(int value);
    // The base positions of a slider value, kept where the whole block stays on a Letter page.
    static int GetYCord(int value);
    static int GetXCord(int value);

    void lvEnvelopes_Click();
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdSave_Click();
    void cmdCancel_Click();

    QTreeWidget* lvEnvelopes() const { return lvEnvelopes_; }
    const ControlArray<QLineEdit>& txtEnvInfo() const { return txtEnvInfo_; }
    QLineEdit* box(const QString& key) const;
    QPlainTextEdit* txtHelp() const { return txtHelp_; }
    QSlider* sldrY() const { return sldrY_; }
    QSlider* sldrX() const { return sldrX_; }
    QPushButton* button(const QString& objectName) const;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetEditState(bool bEdit);
    // The selected layout's row for Edit or Delete; nullptr when none is selected, or (said to the
    // user) while a layout is being created or changed.
    QTreeWidgetItem* RowToChange() const;
    QString CheckInput() const;
    cEnvelope FromBoxes() const;
    void ShowSelected();

    QTreeWidget* lvEnvelopes_ = nullptr;
    ControlArray<QLineEdit> txtEnvInfo_;
    QPlainTextEdit* txtHelp_ = nullptr;
    QGroupBox* fmePosSlider_ = nullptr;
    QSlider* sldrY_ = nullptr;
    QSlider* sldrX_ = nullptr;
    QPushButton* cmdNew_ = nullptr;
    QPushButton* cmdEdit_ = nullptr;
    QPushButton* cmdDelete_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    std::optional<cEnvelope> current_;
    int remembered_ = 0; // 1-based row shown last
};
