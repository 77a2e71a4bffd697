#pragma once

#include "forms/PanelLayout.h"
#include "forms/PanelTable.h"
#include "widgets/AutoFillRecipField.h"
#include "widgets/ControlArrays.h"

#include <QHash>
#include <QWidget>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class cBatch;
class cCompany;

// The entry panel of one form, drawn like the paper form from its row of the panel table. One
// class serves all 29 forms (irsf1042S ... irsf3922); the recipients screen holds one of each and
// is its only host. The panel is a view: it reads nothing from the database and writes nothing.
// The host hands it a stored recipient (SetRecipObj) and reads every value back by field key
// (GetVal); every key and every box that is left goes through the validator with the panel's form
// code, its FormID.
class irsfPanel : public QWidget
{
    Q_OBJECT

public:
    explicit irsfPanel(const PanelTable::PanelSpec& spec, QWidget* parent = nullptr);
    // The panel of an exact FormID ("1099MISC"), or nullptr.
    static irsfPanel* create(QStringView formId, QWidget* parent = nullptr);

    // The TIN as its box shows it: dashes by the TIN type into its characters other than dashes,
    // plain substrings, so a short TIN gives short pieces; a TIN of another type as stored.
    static QString TinShown(const QString& taxId, const QString& tinType);

    const PanelTable::PanelSpec& spec() const { return spec_; }
    QString formCode() const { return formCode_; }

    // ---- irsfPanel, in the members' order
    void SetFormYear(const QString& sYear);
    // Enables or disables every input of the panel.
    void SetState(bool bState);
    // Enables or disables the recipient boxes and "Foreign Address?" only.
    void SetRecipState(bool bState);
    // The payer labels from the active company; nothing when no company is active.
    void SetCompanyData();
    void SetCompanyDataByObj(const cCompany& cThisCompany);
    void ClearCompanyData();
    // Empties the recipient boxes and unchecks "Foreign Address?" (the domestic layout again).
    void ClearRecipInfo();
    // Empties the form boxes, hidden ones too, and unchecks the form check boxes and the groups the
    // panel clears with them. Yes/No pairs keep their state.
    void ClearFormInfo();
    // The value of one input by kind ("RECIPINFO", "CBRECIPINFO", "FORMINFO", "CBFORMINFO",
    // "MCBFORMINFO", "OBVAL"; trimmed, any letter case) and field key; "" for anything else, and
    // for a Yes/No pair with no answer set.
    QString GetVal(const QString& sType, const QString& sVal) const;
    // Shows a stored recipient of this panel's form. A recipient of another form changes nothing.
    // Every Yes/No pair shows the recipient's own answer, and neither button when it has none.
    void SetRecipObj(const cBatch& cRecipient);
    // Each form box's key and MaxLength, one per line.
    QString PrintLengths() const;
    void SetBgColor();

    // ---- beyond the members
    // False when the panel has no box for the key (or has one that never shows a stored value):
    // the host then keeps the stored value, where GetVal would give "" for it.
    bool HasBox(const QString& sType, const QString& sVal) const;
    // New: empties the panel and sets every one-of group and Yes/No pair to its starting state,
    // including those the clear members leave alone, so that a new recipient never inherits the
    // previous one's choice.
    void ResetForNew();
    // The lookup that auto-fills a new recipient from a stored one with the typed TIN.
    void setRecipientFill(RecipientFill fill) { fill_ = std::move(fill); }
    // The inputs in the order the Tab key visits them (a Yes/No pair once, at "Yes").
    QList<QWidget*> tabOrder() const { return tabOrder_; }
    // The host's buttons that Tab visits after the panel's last input, before it comes back to the
    // first (Save and Cancel): a keyboard user reaches them without leaving what he types.
    void setTabExits(const QList<QWidget*>& exits) { exits_ = exits; }
    // Tab (next) or Shift+Tab from the focused input or exit button to the next usable one of that
    // ring; false, with the focus left alone, when the focus stands on neither or the panel is
    // browsed (no input usable).
    bool stepFocus(bool next);
    const PanelLayout& layoutTwips() const { return layout_; }
    QSize sizeHint() const override;

    // The recipients screen's new top when a scroll box at boxTop (twips in the panel) gets the
    // focus: only when the main window's inner height is less than the screen's preferred height.
    static std::optional<int> ScrolledTop(int scaleHeight, int recipPrefHeight, int boxTop);

    // ---- the control arrays, by Index
    ControlArray<QLineEdit> txtRecipInfo;
    ControlArray<QCheckBox> cbRecipInfo;
    ControlArray<QLineEdit> txtFormInfo;
    ControlArray<QCheckBox> cbFormInfo;
    ControlArray<QLabel> lblCompInfo;
    ControlArray<QLabel> lbl1099Info;
    QLabel* lblFormYear = nullptr;
    QLineEdit* lblNQICC = nullptr; // the 1042-S country mirror

    struct OneOfGroup
    {
        QString key; // the record field, DataField of none of the boxes
        ControlArray<QCheckBox> boxes; // DataField = code
        bool guard = false;
    };
    std::vector<OneOfGroup> groups;
    struct YesNoPair
    {
        QString key;
        ControlArray<QRadioButton> options; // 0 "No", 1 "Yes"
    };
    std::vector<YesNoPair> pairs;

signals:
    // A help sentence for the main window's help strip.
    void helpText(const QString& text);
    // A scroll box got the focus; its top in twips within the panel.
    void scrollBoxFocused(int boxTopTwips);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab walk the panel's inputs in the paper form's order, then the host's exit
    // buttons, and wrap.
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void buildRecipientBlock();
    void buildPayerBlock();
    void buildFormBoxes();
    void buildTabOrder();
    QLabel* caption(const QRect& twips, std::string_view text, int index = -1, bool bold = false);
    QLineEdit* textBox(const QRect& twips, const QString& key, int maxLength, const QString& help);
    void onForeignToggled(bool checked);
    // The City box's help for a domestic and for a foreign address.
    static QString DomesticCityHelp();
    QString ForeignCityHelp() const;
    void onGroupToggled(OneOfGroup& group, QCheckBox* box, bool checked);
    void onExclusiveIndicatorToggled(QCheckBox* box, bool checked);
    void leaveRecipientBox(QLineEdit* box);
    void leaveFormBox(QLineEdit* box);
    void uncheckGroups();
    OneOfGroup* groupOf(const QString& upperKey);
    const YesNoPair* pairOf(const QString& upperKey) const;
    std::optional<int> recipIndexOf(const QWidget* w) const;
    // The box of a field key in one of the maps below; nullptr when the panel has none.
    template<typename W>
    static W* boxOf(const QHash<QString, W*>& boxes, const QString& key)
    {
        return boxes.value(key.trimmed());
    }

    const PanelTable::PanelSpec& spec_;
    // The recipient and form text and check boxes by field key, the lowest Index of a key first.
    // The host reads and writes the boxes by key on every save and load: a walk asking every box
    // for its key would cost a property look-up per box per value.
    QHash<QString, QLineEdit*> recipBoxes_;
    QHash<QString, QLineEdit*> formBoxes_;
    QHash<QString, QCheckBox*> recipChecks_;
    QHash<QString, QCheckBox*> formChecks_;
    const QString formCode_;
    PanelLayout layout_;
    RecipientFill fill_;
    QLabel* cityCaption_ = nullptr;
    bool exclusiveGuard_ = false;
    QList<QWidget*> tabOrder_;
    QList<QWidget*> exits_;
    QList<QWidget*> scrollBoxes_;
    QStringList retiredChecks_;
    std::map<const QWidget*, int> topTwips_;
};
