#include "validation/ui/frmSysValRecipients.h"

#include "app/AppGlobals.h"
#include "app/Prompter.h"
#include "app/Twips.h"
#include "data/cTWK.h"
#include "validation/ui/RecipientsToCorrect.h"
#include "widgets/ControlArrays.h"
#include "widgets/ListRow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum Column
{
    CompanyID,
    FormID,
    BatchID,
    Seq,
    TaxID,
    Name1,
    Problem
};
const QStringList kColumns = {QStringLiteral("CompanyID"), QStringLiteral("FormID"), QStringLiteral("BatchID"),
    QStringLiteral("Seq"), QStringLiteral("TaxID"), QStringLiteral("Name1"), QStringLiteral("Problem")};

QFont frameFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    return font;
}

} // namespace

frmSysValRecipients::frmSysValRecipients(QWidget* parent)
    : TwkScreen(ScreenId, parent)
    , lblPRCount_(new QLabel(QStringLiteral("0")))
    , lblNoValReq_(new QLabel(QStringLiteral("No Basic Formatting Errors Found")))
    , cmdValForm_(new QPushButton(QStringLiteral("&Validate Recipient Data")))
    , lvValErrors_(new QTreeWidget)
    , lblProblem_(new QLabel)
    , pbLRecips_(new QProgressBar)
{
    setObjectName(QStringLiteral("frmSysValRecipients"));
    resize(Twips::toPixels(9780), Twips::toPixels(9915));

    auto* frame = new QGroupBox(QStringLiteral("Validate Recipients"));
    frame->setObjectName(QStringLiteral("fmeValRecip"));
    frame->setFont(frameFont());
    frame->setStyleSheet(QStringLiteral("QGroupBox#fmeValRecip { background: white; }"));

    auto* lblPendR = new QLabel(QStringLiteral("Recipients Pending Validation:"));
    lblPendR->setObjectName(QStringLiteral("lblPendR"));
    lblPRCount_->setObjectName(QStringLiteral("lblPRCount"));
    lblNoValReq_->setObjectName(QStringLiteral("lblNoValReq"));
    lblNoValReq_->setStyleSheet(QStringLiteral("color: red;"));
    lblNoValReq_->setVisible(false);
    cmdValForm_->setObjectName(QStringLiteral("cmdValForm"));
    cmdValForm_->setDefault(true);
    auto* label2 = new QLabel(QStringLiteral("Validation &Errors (double-click to view record):"));
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setBuddy(lvValErrors_);

    lvValErrors_->setObjectName(QStringLiteral("lvValErrors"));
    lvValErrors_->setRootIsDecorated(false);
    lvValErrors_->setUniformRowHeights(true);
    lvValErrors_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvValErrors_->setHeaderLabels(kColumns);
    // The keys and names narrow, so that the problem text has the room.
    const int widths[] = {1350, 1050, 900, 600, 1200, 2000};
    for (int c = 0; c < kColumns.size(); ++c) {
        SetColumnKey(lvValErrors_, c, kColumns[c]);
        if (c < Problem)
            lvValErrors_->header()->resizeSection(c, Twips::toPixels(widths[c]));
    }
    // A header click sorts by that column, always ascending.
    lvValErrors_->header()->setSectionsClickable(true);
    connect(lvValErrors_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        lvValErrors_->header()->setSortIndicatorShown(true);
        lvValErrors_->sortItems(column, Qt::AscendingOrder);
    });
    // Double-click, or Enter on the keyboard.
    connect(lvValErrors_, &QTreeWidget::itemActivated, this, [this] { lvValErrors_DblClick(); });
    // A problem is longer than its column: the current row's shows whole under the list, wrapped, for
    // the arrow keys as for the mouse.
    lblProblem_->setObjectName(QStringLiteral("lblProblem"));
    lblProblem_->setWordWrap(true);
    lblProblem_->setTextFormat(Qt::PlainText);
    lblProblem_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblProblem_->setMinimumHeight(2 * lblProblem_->fontMetrics().lineSpacing());
    lblProblem_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ListRow::Follow(lvValErrors_, [this] {
        const QTreeWidgetItem* row = lvValErrors_->currentItem();
        lblProblem_->setText(row ? row->text(Problem) : QString());
    });

    pbLRecips_->setObjectName(QStringLiteral("pbLRecips"));
    pbLRecips_->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: rgb(244, 123, 32); }"));
    pbLRecips_->setVisible(false);

    auto* grid = new QGridLayout(frame);
    const QFont plain;
    for (QWidget* w : std::initializer_list<QWidget*> {
             lblPendR, lblPRCount_, lblNoValReq_, cmdValForm_, label2, lvValErrors_, lblProblem_, pbLRecips_})
        w->setFont(plain);
    grid->addWidget(lblPendR, 0, 0);
    grid->addWidget(lblPRCount_, 0, 1);
    grid->addWidget(lblNoValReq_, 0, 2);
    grid->addWidget(cmdValForm_, 0, 3, Qt::AlignRight);
    grid->addWidget(label2, 1, 0, 1, 4);
    grid->addWidget(lvValErrors_, 2, 0, 1, 4);
    grid->addWidget(lblProblem_, 3, 0, 1, 4);
    grid->addWidget(pbLRecips_, 4, 0, 1, 4);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(3, 9, 3, 3);
    page->addWidget(frame);

    setTabOrder(cmdValForm_, lvValErrors_);
    connect(cmdValForm_, &QPushButton::clicked, this, &frmSysValRecipients::cmdValForm_Click);
}

void frmSysValRecipients::activateScreen()
{
    iActiveScreen = ScreenId;
    if (!cTWK::Instance().CurrentCompany.CompanyID.isEmpty())
        RefreshPendingCount();
    cmdValForm_->setFocus();
}

QString frmSysValRecipients::GetPRCount() const
{
    const std::optional<int> count = RecipientValidation(cTWK::Instance()).PendingCount();
    return count ? QString::number(*count) : QString();
}

void frmSysValRecipients::RefreshPendingCount()
{
    lblPRCount_->setText(GetPRCount());
    lblNoValReq_->setVisible(lblPRCount_->text().toInt() == 0);
}

void frmSysValRecipients::cmdValForm_Click()
{
    // The count last shown decides; the run itself works from the database.
    if (lblPRCount_->text().toInt() == 0) {
        lvValErrors_->clear();
        lblProblem_->clear();
        Prompter::current().info(QString(), QStringLiteral("No recipients to validate."));
        return;
    }
    if (!RecipientValidation(cTWK::Instance()).MayValidate())
        return;
    const bool go = Prompter::current().yesNo(QString(),
        QStringLiteral("Depending on the number of recipients pending validation, this process could take "
                       "awhile. Each recipient will be reviewed in an attempt to isolate and allow you to "
                       "correct general formatting errors. This process does NOT check for mistakes in "
                       "adherence to the relevant IRS guidlines for a given Form. \n\nDo you wish to "
                       "continue?"));
    if (go)
        ValidateRecipients();
}

void frmSysValRecipients::ValidateRecipients()
{
    RecipientValidation::Listener listener;
    listener.started = [this](int total) {
        pbLRecips_->setRange(0, total);
        pbLRecips_->setValue(0);
        pbLRecips_->setVisible(true);
        lvValErrors_->clear();
        lblProblem_->clear();
        errors_ = 0;
    };
    listener.found = [this](const ValidationFinding& f) { addFinding(f); };
    listener.advanced = [this](int done) { pbLRecips_->setValue(done); };

    const auto outcome = RecipientValidation(cTWK::Instance()).ValidateRecipients(listener);
    pbLRecips_->setVisible(false);
    if (outcome != RecipientValidation::Outcome::Done)
        return;
    RefreshPendingCount();
    if (lvValErrors_->topLevelItemCount() > 0)
        lvValErrors_->setCurrentItem(lvValErrors_->topLevelItem(0));
    // Warnings alone do not keep a recipient from passing; they are listed for the user to check.
    Prompter::current().info(QString(),
        errors_ > 0 ? QStringLiteral("Validation Complete. Pleaes correct the errors displayed.")
                    : QStringLiteral("Validation Complete. Your recipient data passed the "
                                     "preliminary format validation checks.")
                + (lvValErrors_->topLevelItemCount() > 0 ? QStringLiteral(" Please check the notes displayed.")
                                                         : QString()));
}

void frmSysValRecipients::addFinding(const ValidationFinding& f)
{
    if (!f.Warning)
        ++errors_;
    auto* row = new QTreeWidgetItem(lvValErrors_);
    row->setText(CompanyID, f.CompanyID);
    row->setText(FormID, f.FormID);
    row->setText(BatchID, f.BatchID);
    row->setText(Seq, QString::number(f.Seq));
    row->setText(TaxID, f.TaxID);
    row->setText(Name1, f.Name1);
    row->setText(Problem, f.Problem);
    // A tool tip takes a text that looks like markup for markup: a problem quoting a stored value
    // that does goes as markup that shows its characters.
    row->setToolTip(Problem,
        Qt::mightBeRichText(f.Problem) ? Qt::convertFromPlainText(f.Problem, Qt::WhiteSpaceNormal) : f.Problem);
}

void frmSysValRecipients::lvValErrors_DblClick()
{
    const QList<RecipientSearchKey> keys = RecipientsToCorrect::Pick(lvValErrors_);
    if (keys.isEmpty())
        return;
    emit correctRecipients(keys);
    emit helpText(RecipientsToCorrect::HelpText());
}
