#include "processing/ui/frmProcViewPayments.h"

#include "data/CardNumber.h"
#include "data/cTWK.h"
#include "processing/PaymentEdit.h"
#include "processing/PaymentSearch.h"
#include "processing/ui/frmProcOrdersNotes.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {
using Member = QString cTWKPayments::*;
const std::pair<const char*, Member> kFields[]
    = {{"OrderID", &cTWKPayments::OrderID}, {"CustomerID", &cTWKPayments::CustomerID},
        {"FirstName", &cTWKPayments::FirstName}, {"LastName", &cTWKPayments::LastName}, {"CCNum", &cTWKPayments::CCNum},
        {"ExpDate", &cTWKPayments::ExpDate}, {"ResponseCode", &cTWKPayments::ResponseCode},
        {"AvsCode", &cTWKPayments::AvsCode}, {"TransID", &cTWKPayments::TransID}, {"Amount", &cTWKPayments::Amount},
        {"InternalComment", &cTWKPayments::InternalComment}, {"RecvDate", &cTWKPayments::RecvDate}};
} // namespace

ProcessingTable frmProcViewPayments::Table()
{
    ProcessingTable t;
    t.screenId = ScreenId;
    t.table = QStringLiteral("TWKPayments");
    t.listed = DataKind::Payments;
    t.keyColumn = QStringLiteral("OrderID");
    t.listColumns = PaymentSearch::ListColumns();
    for (const PaymentSearch::Box& b : PaymentSearch::Boxes())
        t.searchBoxes.append({b.column, b.label});
    t.dateSearchFields = QStringList {QStringLiteral("RecvDate")};
    t.listLimit = PaymentSearch::kMaxRows;
    t.newestFirst = true;
    t.validatorSection = QStringLiteral("TWKORDERS");
    t.formatOnLeave = true;
    t.lockListWhileEditing = true;
    t.listTitle = QStringLiteral("Identify Payments");
    t.recordName = QStringLiteral("Payment");
    t.groups = QStringList {QStringLiteral("Payment Information")};
    const QString own = QStringLiteral("As the payment was received; not changed here.");
    t.boxes = {{"OrderID", "OrderID:", own, true}, {"CustomerID", "CustomerID:", own, true},
        {"FirstName", "FirstName:", own, true}, {"LastName", "LastName:", own, true},
        {"CCNum", "CCNum:", QStringLiteral("The card number, shown masked."), true}, {"ExpDate", "CCExp:", own, true},
        {"ResponseCode", "ResponseCode:", own, true}, {"AvsCode", "AvsCode:", own, true},
        {"TransID", "TransID:", own, true}, {"Amount", "Amount:", own, true},
        {"InternalComment", "Comment:", "Any internal comment about this order.", false, 0, true},
        {"RecvDate", "RecvDate:", own, true}};
    return t;
}

frmProcViewPayments::frmProcViewPayments(QWidget* parent)
    : ProcessingScreen(Table(), parent)
{
    setObjectName(QStringLiteral("frmProcViewPayments"));
    QPushButton* notes = addActionButton(QStringLiteral("cmdViewONotes"), QStringLiteral("Manage Order Notes"));
    connect(notes, &QPushButton::clicked, this, &frmProcViewPayments::cmdViewONotes_Click);
    afterEditMode(false);
}

void frmProcViewPayments::activateScreen()
{
    ProcessingScreen::activateScreen();
    ShowList();
}

void frmProcViewPayments::cmdViewONotes_Click()
{
    if (list()->topLevelItemCount() == 0 || !list()->currentItem())
        return;
    frmProcOrdersNotes::ShowFor(list()->currentItem()->text(0), this);
}

QString frmProcViewPayments::cellText(const QString& column, int place, const QSqlQuery& row) const
{
    const QString text = ProcessingScreen::cellText(column, place, row);
    return column == QLatin1String("CCNum") ? CardNumber::Mask(text) : text;
}

std::optional<QMap<QString, QString>> frmProcViewPayments::loadRecord(const QString& key)
{
    stored_ = cTWK::Instance().GetTWKPayment(key);
    if (!stored_)
        return std::nullopt;
    QMap<QString, QString> values;
    for (const auto& [name, member] : kFields)
        values.insert(QLatin1String(name), (*stored_).*member);
    values.insert(QStringLiteral("CCNum"), CardNumber::Mask(stored_->CCNum));
    return values;
}

QStringList frmProcViewPayments::saveChecks(bool isNew, const QMap<QString, QString>& typed)
{
    (void)isNew;
    cTWKPayments payment;
    payment.OrderID = typed.value(QStringLiteral("OrderID"));
    payment.CustomerID = typed.value(QStringLiteral("CustomerID"));
    return PaymentEdit::Problems(payment);
}

bool frmProcViewPayments::writeRecord(
    bool isNew, const QMap<QString, QString>& loaded, const QMap<QString, QString>& typed)
{
    (void)loaded;
    // Only the comment is written: the boxes show the card masked and the amount formatted.
    if (isNew || !stored_)
        return false;
    return PaymentEdit::SaveComment(*stored_, typed.value(QStringLiteral("InternalComment")), cTWK::Instance())
        .has_value();
}

void frmProcViewPayments::afterEditMode(bool editing)
{
    if (QPushButton* b = button(QStringLiteral("cmdViewONotes")))
        b->setEnabled(!editing);
}
