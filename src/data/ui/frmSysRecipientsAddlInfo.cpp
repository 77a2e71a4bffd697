/*
 * Builds a modal grid of line edits, one row per cMiscInfo line with a date, a description and an
 * amount, and moves text between those boxes and the object it is given. edit() fills the boxes,
 * then waits in exec(). OK checks the amounts and writes the boxes back into the object; Cancel
 * closes without writing. A box is found by its key of prefix and row number, such as Amt3, and
 * that key also picks its typing rules and its format on leaving.
 */
#include "data/ui/frmSysRecipientsAddlInfo.h"

#include "app/Clock.h"
#include "app/Prompter.h"
#include "app/Twips.h"
#include "data/cTWK.h"
#include "forms/ui/BoxTyping.h"
#include "validation/FieldRule.h"
#include "validation/cValidator.h"
#include "widgets/KeypressFilter.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kAmount = QStringLiteral("Amt");

// A box, once left, shows its text as the validator formats it; an empty box stays empty. An
// amount the format would make another amount of stays as typed, with a word.
class LeaveFormat : public QObject
{
public:
    // The box is the filter's QObject parent, so the filter is destroyed with it and box_ stays
    // valid as long as events arrive.
    LeaveFormat(QLineEdit* box, QString key)
        : QObject(box)
        , box_(box)
        , key_(std::move(key))
    { }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::FocusOut || box_->text().isEmpty())
            return false;
        // A window of its own (a message box, another program) coming up leaves the box in place.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // Only keys that start with Amt are tested here; dates and descriptions go straight to the
        // formatter.
        if (key_.startsWith(kAmount) && BoxTyping::KeepsUnread(FieldHandling::Money, box_->text()))
            return false;
        box_->setText(cValidator::oValidator().FormatField(QStringLiteral("AddlInfo"), key_, box_->text()));
        // False also after formatting: the box must still get its own focus-out event.
        return false;
    }

private:
    QLineEdit* box_;
    QString key_;
};

} // namespace

frmSysRecipientsAddlInfo::frmSysRecipientsAddlInfo(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSysRecipientsAddlInfo"));
    setWindowTitle(QStringLiteral("Misc. Information"));
    setModal(true);
    auto* grid = new QGridLayout(this);
    // The prefix plus the row number makes the box's key, the width is in twips, and the maximum
    // length is handed to BoxTyping.
    const struct
    {
        const char* caption;
        const char* prefix;
        int width;
        int maxLength;
    } columns[]
        = {{"Date:", "Date", 1455, 16}, {"Description/Misc Info:", "Data", 2940, 40}, {"Amount:", "Amt", 1455, 14}};
    for (int c = 0; c < 3; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(columns[c].caption), this), 0, c);
    QWidget* previous = nullptr;
    for (int n = 1; n <= cMiscInfo::kLines; ++n) {
        for (int c = 0; c < 3; ++c) {
            auto* box = new QLineEdit(this);
            const QString key = QString::fromLatin1(columns[c].prefix) + QString::number(n);
            box->setObjectName(QStringLiteral("txtInfo") + key);
            DataField::set(box, key);
            box->setFixedWidth(Twips::toPixels(columns[c].width));
            KeypressFilter::install(box, QStringLiteral("AddlInfo"), key);
            // The length limits typing and pasting; a stored line longer than its box (an import
            // kept it) is shown whole and kept as it is.
            BoxTyping::install(box, QStringLiteral("AddlInfo"), key, columns[c].maxLength);
            box->installEventFilter(new LeaveFormat(box, key));
            // Row n and column c give a running index: Data2 is (2 - 1) * 3 + 1 = 4.
            txtInfo[(n - 1) * 3 + c] = box;
            grid->addWidget(box, n, c);
            // Tab runs across a row and then down to the next; the very first box has no
            // predecessor to link to.
            if (previous)
                setTabOrder(previous, box);
            previous = box;
        }
    }
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(ok, &QPushButton::clicked, this, &frmSysRecipientsAddlInfo::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, cMiscInfo::kLines + 1, 0, 1, 3);
}

QLineEdit* frmSysRecipientsAddlInfo::box(const QString& dataField) const
{
    // An index alone does not prove a match, so the box found must also carry the key asked for.
    // Otherwise the result is null, which callers must expect.
    const int i = GetTextIndex(txtInfo, dataField);
    const auto found = txtInfo.find(i);
    return found != txtInfo.end() && DataField::of(found->second) == dataField ? found->second : nullptr;
}

void frmSysRecipientsAddlInfo::edit(cMiscInfo& info)
{
    // The caller's object must outlive exec(), because OK writes through this pointer while exec()
    // runs. It is cleared afterwards, so a later cmdOK_Click() outside edit() writes nothing.
    info_ = &info;
    for (int n = 1; n <= cMiscInfo::kLines; ++n) {
        const std::size_t i = std::size_t(n - 1);
        SetTextByField(txtInfo, QStringLiteral("Date%1").arg(n), info.Date[i]);
        SetTextByField(txtInfo, QStringLiteral("Data%1").arg(n), info.Data[i]);
        SetTextByField(txtInfo, QStringLiteral("Amt%1").arg(n), info.Amt[i]);
    }
    exec();
    info_ = nullptr;
}

void frmSysRecipientsAddlInfo::cmdOK_Click()
{
    // An amount left as typed because its format would be another amount is mended before OK.
    for (int n = 1; n <= cMiscInfo::kLines; ++n) {
        // The amounts are all checked before the first write, so a refused one leaves the object
        // unchanged and the dialog open.
        const QString amount = GetTextByField(txtInfo, kAmount + QString::number(n));
        if (!FieldRule::KeepsAmount(amount)) {
            Prompter::current().warning(QString(),
                QStringLiteral("The amount on line %1, \"%2\", is not an amount. Please type %3.")
                    .arg(QString::number(n), amount, QLatin1String(kAmountShape)));
            return;
        }
    }
    if (info_) {
        for (int n = 1; n <= cMiscInfo::kLines; ++n) {
            const std::size_t i = std::size_t(n - 1);
            info_->Date[i] = GetTextByField(txtInfo, QStringLiteral("Date%1").arg(n));
            info_->Data[i] = GetTextByField(txtInfo, QStringLiteral("Data%1").arg(n));
            info_->Amt[i] = GetTextByField(txtInfo, QStringLiteral("Amt%1").arg(n));
        }
        // OK stamps user and time even when no box was changed.
        info_->WhoStamp = cTWK::Instance().CurrentUser.UserID;
        info_->DateStamp = Clock::stamp();
    }
    accept();
}
