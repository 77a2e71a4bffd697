// The template drop target of the import screen, its file dialog, and the help strip.
#include "app/Prompter.h"
#include "import/ui/frmSysImpRecipients.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>

namespace {

const QString kFileHelp = QStringLiteral("This field should detail the complete path to the file you wish to import. "
                                         "Use the 'Select File' button to specify your desired file.");

// Gives an empty list for null data, for data without URLs and for a drop of web links only. In a
// mixed drop the local files are kept and the rest skipped.
QStringList LocalFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

} // namespace

bool frmSysImpRecipients::eventFilter(QObject* watched, QEvent* event)
{
    // The help text is a side effect only: the event still goes on to the base class, so the click
    // or focus change keeps its normal result.
    if (watched == txtFileName_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn))
        emit helpText(kFileHelp);
    if (watched == fmeTImport_ || watched == lblAutoImportXLS_) {
        // Qt delivers a Drop only to a widget that accepted the DragEnter, so the same file test
        // runs at both points. Returning true ends handling here even when the drag holds no local
        // file.
        if (event->type() == QEvent::DragEnter) {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            if (!LocalFiles(drag->mimeData()).isEmpty())
                drag->acceptProposedAction();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = LocalFiles(drop->mimeData());
            if (!files.isEmpty()) {
                drop->acceptProposedAction();
                DropFiles(files);
            }
            return true;
        }
    }
    return TwkScreen::eventFilter(watched, event);
}

void frmSysImpRecipients::DropFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    if (paths.size() > 1)
        Prompter::current().warning(QString(), QStringLiteral("You can only drag one file at a time."));
    const QString path = paths.first();
    // Lower-casing lets BOOK.XLS pass, and .xlsx passes because it contains .xls.
    if (!path.toLower().contains(QStringLiteral(".xls"))) {
        Prompter::current().warning(QString(), QStringLiteral("Unable to process, invalid file extension."));
        return;
    }
    AutoImportTemplate(path);
}

void frmSysImpRecipients::cmdAutoImport_Click()
{
    const QString path = Prompter::current().openFileName(
        QStringLiteral("Select Template File"), QString(), QStringLiteral("Excel Files (*.xls *.xlsx)"));
    // An empty or blank path ends the command without a message or an import.
    if (!path.trimmed().isEmpty())
        DropFiles({path});
}

void frmSysImpRecipients::AutoImportTemplate(const QString& path)
{
    // The flag covers both the sheet list load and the import, and is cleared before the result is
    // tested so that a failed import doesn't leave it set.
    bAutoImporting = true;
    if (run_.iImportFormat == RecipientImport::XLS) {
        txtFileName_->setText(path);
        LoadSheetList();
    }
    template_.bAsCorrections = cbAsCorr_->isChecked();
    const bool ok = template_.AutoImportTemplate(path);
    bAutoImporting = false;
    // On failure the form selection and the mapping stay as they were, but in XLS format the file
    // name and sheet list already belong to the new workbook.
    if (!ok)
        return;
    // The lists show the last sheet and form; the mapping is cleared.
    if (run_.iImportFormat == RecipientImport::XLS) {
        // sheetRow gives -1 for a sheet that isn't listed, and then the selection and iPrevSheet_
        // stay unchanged.
        if (const int sheet = sheetRow(template_.SheetName); sheet >= 0) {
            selectSheet(sheet);
            iPrevSheet_ = lstXLSSheet_->currentRow();
        }
    }
    const auto form = lstFormType_->findItems(template_.FormID, Qt::MatchExactly);
    if (!form.isEmpty()) {
        selectForm(lstFormType_->row(form.first()));
        iPrevFormType_ = lstFormType_->currentRow();
    }
    run_.Map.FieldMap.clear();
    run_.Map.ImportFields.clear();
    // In formats other than XLS the box was not set to the template's path above, so the fields
    // reloaded here are those of the file it already named.
    if (!txtFileName_->text().isEmpty())
        LoadFileFields();
    LoadSystemFields();
}
