#include "reports/FormPrintRun.h"

#include "app/AppGlobals.h"
#include "app/Clock.h"
#include "app/CommonDialogs.h"
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "app/RecordsetHelpers.h"
#include "app/StatusReporter.h"
#include "app/TransactionScope.h"
#include "data/cTWK.h"
#include "reports/FormCopies.h"
#include "reports/PrintCopies.h"

#include <QDir>
#include <functional>
#include <optional>

namespace {

const QString kTitle = QStringLiteral("GenerateForms");
const QString kForms = QStringLiteral("FORMS");

void ShowError(const DbError& error)
{
    Prompter::current().error(kTitle, error.errorLine());
}

// The file the user names for the PDF; empty when cancelled.
QString ChoosePdfFile(const QString& reportName)
{
    const QString proposed = QDir(UserSaveFolder()).filePath(reportName + QStringLiteral(".pdf"));
    QString path = Prompter::current().saveFileName(
        QStringLiteral("Print To PDF"), proposed, QStringLiteral("PDF Files (*.pdf)"));
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    RememberUserSaveFolder(path);
    return path;
}

// What every print of copies starts from: the form year's definition file and the connection.
// Nothing when either is missing (the missing file's message is shown).
struct RunStart
{
    QString definitions;
    DbConnection* db = nullptr;
};

std::optional<RunStart> StartRun(const QString& formYear)
{
    const FormCopies::DefinitionFile definitions = FormCopies::FindDefinitionFile(sDataFolder, formYear);
    if (definitions.path.isEmpty()) {
        Prompter::current().info(QString(), definitions.missing);
        return std::nullopt;
    }
    DbConnection* db = cTWK::Instance().Connection();
    if (!db)
        return std::nullopt;
    return RunStart {definitions.path, db};
}

} // namespace

QString FormPrintRun::FindPDFPrinter(const QStringList& printerNames)
{
    const std::function<bool(const QString&)> passes[] = {
        [](const QString& n) { return n == u"PDFCREATOR"; },
        [](const QString& n) { return n.startsWith(u"PDF"); },
        [](const QString& n) { return n == u"ADOBE PDF"; },
    };
    for (const auto& accepts : passes)
        for (const QString& name : printerNames)
            if (accepts(name.trimmed().toUpper()))
                return name;
    return QString();
}

QString FormPrintRun::EnvelopeOfItem(const QString& itemText)
{
    return itemText.contains(u'-') ? itemText.section(u'-', 0, 0).trimmed() : QString();
}

bool FormPrintRun::MarkPrinted(DbConnection& db, const RecipientKeys& keys, const QString& userID, DbError* error)
{
    StatusReporter::current().SetStatusText(QStringLiteral("Updating Database...."));
    TransactionScope tx(db, error);
    if (!tx.ok())
        return false;
    StatusReporter::current().SetStatusText(QStringLiteral("Marking Items as Printed......"));
    const QString sql
        = QStringLiteral("UPDATE \"Recipient\" SET \"PrintingStatus\" = 'Y', \"WhoStamp\" = ?, \"DateStamp\" = ? "
                         "WHERE \"CompanyID\" = ? AND \"BatchID\" = ? AND \"FormID\" = ? AND \"Seq\" = ?");
    for (const RecipientKey& key : keys) {
        // A recipient another user removed meanwhile has nothing left to mark.
        if (!db.exec({sql,
                         {BindText(userID), Clock::stamp(), BindText(key.CompanyID), BindText(key.BatchID),
                             BindText(key.FormID), key.Seq}},
                error))
            return false;
    }
    return tx.commit(error);
}

bool FormPrintRun::GenerateForms(const Request& r, FormOutput::Method method, int maxRecips, FormOutput& output)
{
    const std::optional<RunStart> start = StartRun(r.formYear);
    if (!start)
        return false;
    DbConnection* db = start->db;

    std::optional<BusyGuard> busy(std::in_place, QStringLiteral("Collecting database records..."));
    DbError error;
    const std::optional<SqlStatement> rows
        = FormQuery::Rows(*db, r.selection, method == FormOutput::Method::Preview ? maxRecips : 0, &error);
    const std::optional<SqlStatement> keyQuery = rows ? FormQuery::Keys(*db, r.selection, &error) : std::nullopt;
    if (!rows || !keyQuery) {
        busy.reset();
        ShowError(error);
        return false;
    }
    const std::optional<bool> any = FormQuery::HasRows(*db, *keyQuery, &error);
    if (!any) {
        busy.reset();
        ShowError(error);
        return false;
    }
    if (!*any) {
        busy.reset();
        Prompter::current().info(QString(), QStringLiteral("No Records to Display!"));
        return false;
    }
    const QString formID = r.selection.FormID;
    if (r.caption.trimmed().isEmpty()) {
        busy.reset();
        ShowError(DbError::own(QStringLiteral("There is no copy of this form to print.")));
        return false;
    }
    const QString reportName = PrintCopies::ReportName(r.formYear, formID, r.caption);
    output.SetSource(kForms, formID, r.envID);

    QString pdfPath;
    FormOutput::Method renderMethod = method;
    if (method == FormOutput::Method::Print && !output.ChoosePrinter())
        return false;
    if (method == FormOutput::Method::Pdf) {
        // An installed PDF printer takes the copies as any printer would; without one the
        // program writes the PDF itself.
        const QString pdfPrinter = FindPDFPrinter(output.PrinterNames());
        if (!pdfPrinter.isEmpty()) {
            if (!output.UsePrinter(pdfPrinter))
                return false;
            renderMethod = FormOutput::Method::Print;
        } else {
            pdfPath = ChoosePdfFile(reportName);
            if (pdfPath.isEmpty())
                return false;
        }
    }
    // The recipients this run prints: exactly these are marked afterwards, whatever another user
    // changes in the meantime.
    std::optional<RecipientKeys> printed;
    if (method != FormOutput::Method::Preview) {
        printed = FormQuery::ReadKeys(*db, *keyQuery, &error);
        if (!printed) {
            busy.reset();
            ShowError(error);
            return false;
        }
    }
    busy->status(method == FormOutput::Method::Preview ? QStringLiteral("Generating report, please be patient...")
                                                       : QStringLiteral("Printing forms, please be patient..."));
    if (!output.Render(*rows, start->definitions, reportName, renderMethod, pdfPath))
        return false;
    busy.reset();
    StatusReporter::current().SetStatusText(method == FormOutput::Method::Preview
            ? QStringLiteral("Report generation complete...")
            : QStringLiteral("Printing forms complete..."));

    if (method == FormOutput::Method::Preview) {
        output.ShowPreview();
        StatusReporter::current().SetStatusText(QString());
        output.Unload();
        return true;
    }
    StatusReporter::current().SetStatusText(QString());
    // A run the user stopped may have put out only part of its copies: nothing is marked.
    const bool ask = !output.Canceled();
    output.Unload();
    if (!ask || !Prompter::current().yesNo(QString(), QStringLiteral("Do you wish to mark these items printed?")))
        return true;
    bool marked = false;
    {
        BusyGuard marking(QStringLiteral("Updating Database...."));
        marked = MarkPrinted(*db, *printed, r.userID, &error);
    }
    if (!marked) {
        ShowError(error);
        return false;
    }
    return true;
}

bool FormPrintRun::PrintSelectedRecipient(
    const RecipientKey& key, const QString& formYear, const QString& envID, FormOutput& output)
{
    const std::optional<RunStart> start = StartRun(formYear);
    if (!start)
        return false;
    DbConnection* db = start->db;
    std::optional<BusyGuard> busy(std::in_place, QStringLiteral("Printing Selected Recipient..."));
    DbError error;
    const std::optional<SqlStatement> rows = FormQuery::Recipient(*db, key, &error);
    if (!rows) {
        busy.reset();
        ShowError(error);
        return false;
    }
    const bool gambling = cTWK::Instance().GetDefaultObj(QStringLiteral("GamblingMode")).DValue == u"Y";
    const QString reportName = FormCopies::RecipientReportName(formYear, key.FormID, gambling);
    output.SetSource(kForms, key.FormID, envID);
    busy->status(QStringLiteral("Generating report, please be patient..."));
    if (!output.Render(*rows, start->definitions, reportName, FormOutput::Method::Preview, QString()))
        return false;
    busy.reset();
    StatusReporter::current().SetStatusText(QStringLiteral("Report generation complete..."));
    output.ShowPreview();
    output.Unload();
    return true;
}
