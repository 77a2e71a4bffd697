#include "processing/ui/ManageOrdersActions.h"

#include "app/AppGlobals.h"
#include "app/CommonDialogs.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "data/cTWK.h"
#include "fire/FireLeftOut.h"
#include "processing/BTINRequestFile.h"
#include "processing/BTINResultsPost.h"
#include "processing/OrderAttachments.h"
#include "processing/OrderNotes.h"
#include "processing/PrintMailConfirmation.h"
#include "processing/ui/frmProcOrders.h"
#include "processing/ui/frmProcOrdersNotes.h"
#include "processing/ui/frmProcOrdersSendSec.h"
#include "service/ui/PrePayWiring.h"
#include "service/ui/frmTranPrePay.h"
#include "widgets/ScreenHost.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <functional>

namespace ManageOrdersActions {

namespace {

QString Shown(const frmProcOrders& screen, const char* field)
{
    const QLineEdit* box = screen.box(QLatin1String(field));
    return box ? box->text().trimmed() : QString();
}

// The note is written by the order notes, which show their own message when it fails.
bool AppendNote(const QString& orderId, const QString& text)
{
    return OrderNotes::AddOrderNote(orderId, text);
}

// An action's own writes to orders leave the screen's mark alone: at its next showing the list
// stays as the action left it, search included, rather than being filled afresh.
void OnClick(frmProcOrders& screen, const char* name, std::function<void()> action)
{
    frmProcOrders* s = &screen;
    if (QPushButton* b = screen.button(QLatin1String(name)))
        QObject::connect(b, &QPushButton::clicked, &screen, [s, action = std::move(action)] {
            const StaleMark::OwnWrite own = s->ownWrite();
            action();
        });
}

// An action on the order the boxes show, taken only while the list has rows: after a search that
// found nothing the boxes still show an order that is no longer listed.
void OnListedClick(frmProcOrders& screen, const char* name, std::function<void()> action)
{
    frmProcOrders* s = &screen;
    OnClick(screen, name, [s, action = std::move(action)] {
        if (s->list()->topLevelItemCount() > 0)
            action();
    });
}

} // namespace

// The recipient counts of the company, one line per form, then the total; every recipient row
// counts, correction copies included.
QString RecipientCounts(const QString& companyId)
{
    QString text;
    qint32 total = 0;
    if (DbConnection* db = cTWK::Instance().Connection()) {
        std::optional<QSqlQuery> q = db->select(
            {QStringLiteral("SELECT \"FormID\", COUNT(*) AS \"NumRecip\" FROM \"Recipient\" WHERE \"CompanyID\" = ? "
                            "GROUP BY \"FormID\""),
                {companyId}});
        while (q && q->next()) {
            const QString count = q->value(1).toString();
            // A form no FIRE file carries (the 1042-S) is not e-filed with the order's batch.
            const QString notEFiled = FireLeftOut::NotEFiled(q->value(0).toString());
            text += QStringLiteral("FormID: ") + q->value(0).toString() + QStringLiteral(" / Recip: ") + count
                + (notEFiled.isEmpty() ? QString() : QStringLiteral(" / ") + notEFiled) + QStringLiteral("\r\n");
            total += count.toInt();
        }
    }
    return text + QStringLiteral("\r\nTotal: ") + QString::number(total);
}

// Create Payment: the payments screen opens a new entry filled from the order's card data, so the
// operator can charge the card; the order itself is saved on its own screen afterwards.
void CreatePayment(frmProcOrders& s)
{
    if (s.list()->topLevelItemCount() == 0)
        return;
    if (s.box(QStringLiteral("CCNumber"))->text().isEmpty()) {
        Prompter::current().info(QString(), QStringLiteral("No credit card data is present"));
        return;
    }
    ScreenHost* host = ScreenHost::Of(&s);
    if (!host)
        return;
    const QString number = s.FullCardNumber();
    // The orders screen keeps its own edit state; the main window lets the operator move on.
    iEditMode = EditModeBrowse;
    frmTranPrePay* pay = PrePayWiring::OpenNewPayment(*host);
    if (!pay) {
        iEditMode = EditModeEdit;
        return;
    }
    const ControlArray<QLineEdit>& boxes = pay->txtCompInfo();
    auto put = [&boxes](const char* key, const QString& text) { SetTextByField(boxes, QLatin1String(key), text); };
    put("TTLPrice", Shown(s, "TTLPrices"));
    const QString name = s.box(QStringLiteral("CCName"))->text();
    if (!name.contains(u' ')) {
        put("ContactFirstName", name);
    } else {
        const QStringList words = name.split(u' ');
        put("ContactFirstName", words.value(0));
        put("ContactLastName", words.value(1));
    }
    put("CardNumber", number);
    put("CardExp", s.box(QStringLiteral("CCExpDate"))->text());
    const QString address = s.box(QStringLiteral("CCAddress1"))->text();
    if (!address.contains(u'/')) {
        put("ContactAddress1", address);
    } else {
        // "street/city/state/zip": a shorter address fills only the pieces it has.
        const QStringList pieces = address.split(u'/');
        const char* keys[] = {"ContactAddress1", "ContactCity", "ContactState", "ContactZipCode"};
        for (int i = 0; i < 4 && i < pieces.size(); ++i)
            put(keys[i], pieces[i]);
    }
    put("CardZip", s.box(QStringLiteral("CCZipCode"))->text());
    if (Prompter::current().yesNo(QString(), QStringLiteral("Do you want to mark this order as paid?")))
        s.box(QStringLiteral("Payed"))->setText(QStringLiteral("Y"));
    iEditMode = EditModeEdit;
}

void Wire(frmProcOrders& screen)
{
    frmProcOrders* s = &screen;
    OnClick(screen, "cmdCPForPayment", [s] { CreatePayment(*s); });

    OnClick(screen, "cmdCopyCompany", [s] {
        QApplication::clipboard()->setText(s->box(QStringLiteral("CompanyID"))->text());
        Prompter::current().info(QString(), QStringLiteral("Copied to Clipboard!"));
    });

    OnClick(screen, "cmdDetails", [s] {
        if (Shown(*s, "OrderType").toUpper() != QLatin1String("SOFTWARE")) {
            Prompter::current().info(QString(), QStringLiteral("Invalid Order Type. Order Type must be Software"));
            return;
        }
        Prompter::current().info(QString(), RecipientCounts(s->box(QStringLiteral("CompanyID"))->text()));
    });

    OnClick(screen, "cmdMarkActive", [s] {
        const QString id = s->box(QStringLiteral("CompanyID"))->text();
        if (s->list()->topLevelItemCount() == 0 || id.isEmpty())
            return;
        cTWK& twk = cTWK::Instance();
        // An id without a company row leaves an empty company current, as the companies screen does.
        twk.CurrentCompany = twk.GetCompany(id).value_or(cCompany());
        // The recipients screen lists the active company's recipients at its next showing.
        if (ScreenHost* host = ScreenHost::Of(s))
            host->SetMainCaption(twk.CurrentCompany.CompanyID, twk.CurrentCompany.Name1, twk.CurrentCompany.Name2);
        Prompter::current().info(QString(), id + QStringLiteral(" Set as active company."));
    });

    OnClick(screen, "cmdViewONotes", [s] {
        if (s->list()->topLevelItemCount() == 0)
            return;
        QTreeWidgetItem* row = s->list()->currentItem() ? s->list()->currentItem() : s->list()->topLevelItem(0);
        frmProcOrdersNotes::ShowFor(row->text(0), s);
    });

    OnListedClick(screen, "cmdExportXML", [s] {
        const QString folder = BrowseForFolder(QStringLiteral("Select Attachment Folder"));
        if (!folder.isEmpty())
            OrderAttachments::ExportXML(Shown(*s, "OrderID"), Shown(*s, "OrderType"), folder);
    });

    OnListedClick(screen, "cmdViewAttach", [s] {
        const QString type = Shown(*s, "OrderType").toUpper();
        // A wrong order type is told before the operator is sent to pick a folder.
        if (type != QLatin1String("EXCEL") && type != QLatin1String("BTIN")) {
            OrderAttachments::SaveAttachment(Shown(*s, "OrderID"), type, QString());
            return;
        }
        const QString folder = BrowseForFolder(QStringLiteral("Select Attachment Folder"));
        if (!folder.isEmpty())
            OrderAttachments::SaveAttachment(Shown(*s, "OrderID"), type, folder);
    });

    OnListedClick(
        screen, "cmdGenBTINCheck", [s] { BTINRequestFile::Generate(Shown(*s, "OrderID"), Shown(*s, "OrderType")); });

    OnListedClick(screen, "cmdPostBTINFile", [s] {
        const BTINResultsPost::Order order {Shown(*s, "OrderID"), Shown(*s, "OrderType"), Shown(*s, "CustomerID")};
        const QString type = order.orderType.toUpper();
        QString file;
        // The type is checked before the file dialog; a wrong one is told by the posting itself.
        if (type == QLatin1String("BTIN") || type == QLatin1String("SOFTWARE")) {
            file = ShowSaveDialog(QStringLiteral("TXT"));
            if (file.isEmpty())
                return;
        }
        BTINResultsPost::Post(order, file, AppendNote);
    });

    OnListedClick(screen, "cmdSendSecureFile", [s] {
        auto* dialog = s->findChild<frmProcOrdersSendSec*>();
        if (!dialog)
            dialog = new frmProcOrdersSendSec(s);
        dialog->hide();
        dialog->OrderID = Shown(*s, "OrderID");
        dialog->EmailAddr = Shown(*s, "CustomerID");
        // The stored file password, not the box's trimmed text.
        const QLineEdit* pass = s->box(QStringLiteral("FilePassword"));
        dialog->Password = pass ? pass->text() : QString();
        dialog->Refill();
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    });

    OnClick(screen, "cmdClearCCNum", [s] { s->cmdClearCCNum_Click(); });

    OnListedClick(screen, "cmdSPMM",
        [s] { PrintMailConfirmation::Send(Shown(*s, "OrderID"), Shown(*s, "CustomerID"), AppendNote); });
}

} // namespace ManageOrdersActions
