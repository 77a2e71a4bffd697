/*
 * Builds a screen of four report frames and turns their filters into report runs. A click on View
 * or Print, or Enter in a text filter, calls runReport with the frame's index and the print
 * method; it checks the user's right and picks the matching Gen method. That method reads its
 * filter widgets, has GenReportsQueries build the statement and passes it with a report name to
 * render, which hands both to the shared frmSysGenReports window. Company, cipher and connection
 * are read from cTWK on every run, so a change of company needs no rebuilding of the screen.
 */
#include "reports/ui/frmSysReports.h"

#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/SqlDialect.h"
#include "data/FieldCipher.h"
#include "data/cTWK.h"
#include "reports/GenReportsQueries.h"
#include "reports/ui/frmSysGenReports.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

namespace {

const QString kAreaTip = QStringLiteral(
    "Enter the FormID of the form you wish to filter by. Wildcards are permited. E.G. 1099* would mean any form "
    "that started with 1099, in this case excluding forms 5498, and 1098. Valid FormIDs: 1098, 1098C,1098E,1098T,"
    "1099A,1099B,1099C,1099CAP,1099DIV,1099G,1099H,1099INT,1099LTC,1099MISC,1099OID,1099PATR,1099Q,1099R,1099S,"
    "1099SA,5498,5498ESA,5498SA,W2G");

QFont frameFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    return font;
}

// Created without a parent; the box gets its owner when the layouts of its frame are installed.
// The same holds for comboBox.
QLineEdit* lineEdit(const QString& name)
{
    auto* box = new QLineEdit;
    box->setObjectName(name);
    return box;
}

QComboBox* comboBox(const QString& name, const QStringList& items)
{
    auto* list = new QComboBox;
    list->setObjectName(name);
    list->addItems(items);
    return list;
}

// The TIN as stored while recipient encryption is on; nothing when it is off.
GenReportsQueries::TinCipher tinCipher()
{
    const FieldCipher* cipher = cTWK::Instance().RecipientCipher();
    if (!cipher)
        return {};
    // Holds the pointer, not the cipher itself, so the function may be called only while that
    // cipher exists.
    return [cipher](const QString& tin) { return cipher->Encrypt(tin); };
}

// Falls back to the SQLite dialect without a connection, so a statement can still be built.
const SqlDialect& dialect()
{
    const DbConnection* db = cTWK::Instance().Connection();
    return db ? db->dialect() : SqlDialect::of(DbEngine::SQLite);
}

QString companyId()
{
    return cTWK::Instance().CurrentCompany.CompanyID;
}

} // namespace

frmSysReports::frmSysReports(QWidget* parent)
    : TwkScreen(ScreenId, parent)
    , cmbFormTotalsType_(comboBox(QStringLiteral("cmbFormTotalsType"), GenReportsQueries::TotalsFormIDs()))
    , cmbStateTR_(
          comboBox(QStringLiteral("cmbStateTR"), QStringList {QStringLiteral("All")} + GenReportsQueries::StateCodes()))
    , cmbStateAR_(
          comboBox(QStringLiteral("cmbStateAR"), QStringList {QStringLiteral("All")} + GenReportsQueries::StateCodes()))
    , cmbRecipMailingbLabelType_(comboBox(
          QStringLiteral("cmbRecipMailingbLabelType"), {QStringLiteral("5161-Avery"), QStringLiteral("5162-Avery")}))
{
    setObjectName(QStringLiteral("frmSysReports"));

    // The text boxes must exist before the frames table below, which copies their pointers.
    txtRRSearchParams_[0] = lineEdit(QStringLiteral("txtRRSearchParams_0"));
    txtRRSearchParams_[1] = lineEdit(QStringLiteral("txtRRSearchParams_1"));
    txtRecipArea_[0] = lineEdit(QStringLiteral("txtRecipArea_0"));
    txtRecipArea_[0]->setToolTip(kAreaTip);
    txtRMLParams_[0] = lineEdit(QStringLiteral("txtRMLParams_0"));
    // No state is chosen until the user picks one: an empty list adds no clause.
    cmbStateTR_->setCurrentIndex(-1);
    // Filling an empty combo box makes its first entry current, here "All", so -1 has to be set
    // after the items are in.
    cmbStateAR_->setCurrentIndex(-1);
    cmbFormTotalsType_->setCurrentIndex(0);
    cmbRecipMailingbLabelType_->setCurrentIndex(0);

    // The filters appear, and are tabbed through, in the order they are listed.
    struct Frame
    {
        const char* caption;
        std::vector<std::pair<const char*, QWidget*>> filters;
    };
    // The place in this table is the report index that runReport switches on: frame 2 must stay
    // the area report, because case 2 calls GenRecipAreaReport. A new frame needs a case there and
    // a higher loop limit below. The letters after & all differ (T, U, O, S, R, A, X, M), so each
    // Alt shortcut leads to one filter.
    const Frame frames[] = {
        {"Recipient Report", {{"&Tax ID:", txtRRSearchParams_[0]}, {"&User Created:", txtRRSearchParams_[1]}}},
        {"Form Totals Report", {{"F&orm ID:", cmbFormTotalsType_}, {"&State:", cmbStateTR_}}},
        {"Recipient Area Report", {{"Fo&rm ID:", txtRecipArea_[0]}, {"St&ate:", cmbStateAR_}}},
        {"Recipient Mailing Labels", {{"Ta&x ID:", txtRMLParams_[0]}, {"For&mat:", cmbRecipMailingbLabelType_}}},
    };

    auto* configure = new QGroupBox(QStringLiteral("Configure Reports"));
    configure->setObjectName(QStringLiteral("fmeConfigReports"));
    configure->setFont(frameFont());
    // The selector names this one box, so the group boxes inside it do not take the white
    // background.
    configure->setStyleSheet(QStringLiteral("QGroupBox#fmeConfigReports { background: white; }"));
    auto* grid = new QGridLayout(configure);
    const QFont plain;
    QWidget* previous = nullptr;
    for (int i = 0; i < 4; ++i) {
        const Frame& f = frames[i];
        auto* frame = new QGroupBox(QString::fromLatin1(f.caption));
        frame->setObjectName(QStringLiteral("fmeReport_%1").arg(i));
        frame->setFont(plain);
        auto* filterBy = new QLabel(QStringLiteral("Filter By:"));
        filterBy->setObjectName(QStringLiteral("lblFilterBy_%1").arg(i));
        auto* form = new QFormLayout;
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        for (const auto& [label, input] : f.filters) {
            auto* caption = new QLabel(QString::fromLatin1(label));
            // Makes the label's Alt shortcut move the focus to the input.
            caption->setBuddy(input);
            form->addRow(caption, input);
        }
        auto* view = new QPushButton(QStringLiteral("View"));
        view->setObjectName(QStringLiteral("cmdViewReports_%1").arg(i));
        auto* print = new QPushButton(QStringLiteral("Print"));
        print->setObjectName(QStringLiteral("cmdPrintReport_%1").arg(i));
        cmdViewReports_[i] = view;
        cmdPrintReport_[i] = print;
        // The index is captured by value, as the click comes long after the loop has ended; 0
        // views and 1 prints.
        connect(view, &QPushButton::clicked, this, [this, i] { runReport(i, 0); });
        connect(print, &QPushButton::clicked, this, [this, i] { runReport(i, 1); });
        // Enter in a filter box views that frame's report.
        for (const auto& [label, input] : f.filters)
            if (auto* box = qobject_cast<QLineEdit*>(input))
                connect(box, &QLineEdit::returnPressed, this, [this, i] { runReport(i, 0); });

        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(view);
        buttons->addWidget(print);
        auto* box = new QVBoxLayout(frame);
        box->addWidget(filterBy);
        box->addLayout(form);
        box->addStretch(1);
        box->addLayout(buttons);
        // Fills the grid two to a row: frame 2 lands in row 1, column 0. The frame must be added
        // before the setTabOrder calls below, since Qt links only widgets of the same window and a
        // frame without a parent is a window of its own.
        grid->addWidget(frame, i / 2, i % 2);

        // Tab walks each frame's filters, then its View and Print, frame by frame.
        for (const auto& [label, input] : f.filters) {
            // The very first filter has no predecessor; for later frames this is the Print button
            // of the frame before.
            if (previous)
                setTabOrder(previous, input);
            previous = input;
        }
        setTabOrder(previous, view);
        setTabOrder(view, print);
        previous = print;
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Rows 0 and 1 hold the frames; the empty row 2 takes up the spare height, so they stay at the
    // top.
    grid->setRowStretch(2, 1);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(3, 9, 3, 3);
    page->addWidget(configure);
}

void frmSysReports::activateScreen()
{
    iActiveScreen = ScreenId;
    txtRRSearchParams_[0]->setFocus();
}

// The one way to all four reports, so the permission check here covers buttons and Enter alike. An
// index outside 0 to 3 does nothing.
void frmSysReports::runReport(int index, int iPrintMethod)
{
    // The report window's fix-ups are chosen per call by the request itself (plain reports).
    const bool allowed = cTWK::Instance().CurrentUser.PassCheckPoint(QStringLiteral("Sys_GenReports"));
    if (!allowed) {
        Prompter::current().warning(QStringLiteral("Authorization Denied"),
            iPrintMethod == 0 ? QStringLiteral("You are not authorized to view reports.")
                              : QStringLiteral("You are not authorized to print reports."));
        return;
    }
    switch (index) {
    case 0:
        GenRecipReport(iPrintMethod);
        break;
    case 1:
        GenFormTotals(iPrintMethod);
        break;
    case 2:
        GenRecipAreaReport(iPrintMethod);
        break;
    case 3:
        GenRecipLabels(iPrintMethod);
        break;
    default:
        break;
    }
}

// The tax ID filter goes along with tinCipher(), so that it can be compared in its stored form;
// the user filter is passed as typed.
void frmSysReports::GenRecipReport(int iPrintMethod)
{
    render(QStringLiteral("Recipient"),
        GenReportsQueries::RecipientReport(
            dialect(), companyId(), txtRRSearchParams_[0]->text(), txtRRSearchParams_[1]->text(), tinCipher()),
        iPrintMethod);
}

void frmSysReports::GenFormTotals(int iPrintMethod)
{
    // The form ID serves twice, as the filter and as the start of the report name: 1099INT gives
    // 1099INT_Totals. The state text is empty until the user picks an entry, which differs from
    // picking "All".
    const QString formId = cmbFormTotalsType_->currentText();
    const std::optional<SqlStatement> rows
        = GenReportsQueries::FormTotals(dialect(), companyId(), formId, cmbStateTR_->currentText());
    if (!rows)
        return; // the list offers only forms with a totals report
    render(formId + QStringLiteral("_Totals"), *rows, iPrintMethod);
}

// Filters by form ID and state only, so unlike the recipient report it needs no cipher.
void frmSysReports::GenRecipAreaReport(int iPrintMethod)
{
    render(QStringLiteral("RecipientByArea"),
        GenReportsQueries::RecipientAreaReport(
            dialect(), companyId(), txtRecipArea_[0]->text(), cmbStateAR_->currentText()),
        iPrintMethod);
}

// Both label formats use the same query; only the report name differs. The text is put in upper
// case to match the literals, so the 5161 entry leads to RecipientLabels5161. New entries in the
// combo box need a branch here.
void frmSysReports::GenRecipLabels(int iPrintMethod)
{
    const QString format = cmbRecipMailingbLabelType_->currentText().toUpper();
    QString reportName;
    if (format == QLatin1String("5161-AVERY"))
        reportName = QStringLiteral("RecipientLabels5161");
    else if (format == QLatin1String("5162-AVERY"))
        reportName = QStringLiteral("RecipientLabels5162");
    render(reportName,
        GenReportsQueries::RecipientLabels(dialect(), companyId(), txtRMLParams_[0]->text(), tinCipher()),
        iPrintMethod);
}

// Shared last step of the four reports. The statement was written for the dialect of cTWK's
// connection, so it has to run on a connection of that same engine.
void frmSysReports::render(const QString& reportName, const SqlStatement& rows, int iPrintMethod)
{
    const ReportCall call
        = PlainReportCall(reportName, ReportRows::FromStatement(cTWK::Instance().SharedConnection(), rows));
    frmSysGenReports& window = frmSysGenReports::Instance();
    // Method 0 views and any other value prints, the same split as in runReport's refusal text.
    if (iPrintMethod == 0)
        window.ViewReport(call);
    else
        window.PrintReport(call);
}
