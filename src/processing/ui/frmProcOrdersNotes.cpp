/*
 * Lets an operator list, add, change and delete the notes of a single order. The order is fixed
 * when the screen is built: orderID_ narrows the list query and goes into every lookup and write.
 * ProcessingScreen supplies the list and the editing, and the overrides here fill in the parts
 * specific to notes. MakeDialog puts the screen into a window and fills it, and ShowFor runs that
 * window until it closes.
 */
#include "processing/ui/frmProcOrdersNotes.h"

#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "data/SqlText.h"
#include "data/cTWK.h"
#include "data/cTWKOrderNotes.h"
#include "widgets/AccessKeys.h"

#include <QDateTime>
#include <QDialog>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
// A missing connection or a failed query also gives false, so false does not prove that the number
// is free.
bool NoteExists(const QString& orderID, const QString& seq)
{
    DbConnection* db = cTWK::Instance().Connection();
    std::optional<QSqlQuery> q = db
        ? db->select({QStringLiteral("SELECT COUNT(*) FROM \"TWKOrderNotes\" WHERE \"OrderID\" = ? AND \"Seq\" = ?"),
            {SqlText::Number(orderID), SqlText::Number(seq)}})
        : std::nullopt;
    return q && q->next() && q->value(0).toInt() > 0;
}
} // namespace

ProcessingTable frmProcOrdersNotes::Table()
{
    // Seq alone is the key here although numbering starts anew for each order, so two orders can
    // both have a note 1. fixedConditions and the lookups by order and Seq keep them apart.
    ProcessingTable t;
    t.table = QStringLiteral("TWKOrderNotes");
    t.keyColumn = QStringLiteral("Seq");
    t.listColumns = QStringList {"Seq", "Message0", "WhoStamp", "DateStamp"};
    t.hasNew = true;
    t.hasDelete = true;
    t.validatorSection = QStringLiteral("TWKOrderNotes");
    t.lockListWhileEditing = true;
    t.listTitle = QStringLiteral("Identiy Order Notes");
    t.recordName = QStringLiteral("Note");
    t.groups = QStringList {QStringLiteral("Manage Order Notes")};
    t.boxes = {{"OrderID", "Order ID:", "The order these notes belong to.", true, 0, false, 255},
        {"Seq", "Seq:", "The number of the note within its order.", false, 0, false, 50},
        {"Message0", "Message:", "The text of the note; it may hold several lines.", false, 0, true}};
    return t;
}

frmProcOrdersNotes::frmProcOrdersNotes(const QString& orderID, QWidget* parent)
    : ProcessingScreen(Table(), parent)
    , orderID_(orderID)
{
    setObjectName(QStringLiteral("frmProcOrdersNotes"));
}

void frmProcOrdersNotes::activateScreen()
{
    box(QStringLiteral("OrderID"))->setText(orderID_);
    Populate();
}

void frmProcOrdersNotes::fixedConditions(QStringList& conditions, QVariantList& binds) const
{
    // Condition and bind are added as a pair, because values are matched to the question marks by
    // position.
    conditions << QStringLiteral("\"OrderID\" = ?");
    binds << SqlText::Number(orderID_);
}

// New proposes the number one past the order's highest; the operator may type another.
void frmProcOrdersNotes::afterNew()
{
    // MAX over no rows still returns one row holding NULL, which toInt reads as 0, so an order's
    // first note is proposed as 1; with a highest Seq of 7 the proposal is 8. Without a connection
    // or a result it stays 1.
    int next = 1;
    if (DbConnection* db = cTWK::Instance().Connection()) {
        std::optional<QSqlQuery> q
            = db->select({QStringLiteral("SELECT MAX(\"Seq\") FROM \"TWKOrderNotes\" WHERE \"OrderID\" = ?"),
                {SqlText::Number(orderID_)}});
        if (q && q->next())
            next = q->value(0).toInt() + 1;
    }
    box(QStringLiteral("Seq"))->setText(QString::number(next));
    box(QStringLiteral("OrderID"))->setText(orderID_);
}

std::optional<QMap<QString, QString>> frmProcOrdersNotes::loadRecord(const QString& key)
{
    std::optional<cTWKOrderNotes> note = cTWK::Instance().GetTWKOrderNote(orderID_, key);
    if (!note)
        return std::nullopt;
    return QMap<QString, QString> {{"OrderID", note->OrderID}, {"Seq", note->Seq}, {"Message0", note->Message0}};
}

QStringList frmProcOrdersNotes::saveChecks(bool isNew, const QMap<QString, QString>& typed)
{
    QStringList lines;
    if (typed.value("OrderID").isEmpty())
        lines << QStringLiteral("-OrderID is required.");
    if (typed.value("Seq").isEmpty())
        lines << QStringLiteral("-Seq is required.");
    if (typed.value("Message0").isEmpty())
        lines << QStringLiteral("-Message is required.");
    // number tells whether the whole text converted: 12 passes, 1.5 and 12a do not. An empty box
    // is left to the check above, so it yields one line, not two.
    bool number = false;
    typed.value("Seq").toInt(&number);
    if (!typed.value("Seq").isEmpty() && !number)
        lines << QStringLiteral("-Seq must be a whole number.");
    if (isNew && lines.isEmpty() && NoteExists(orderID_, typed.value("Seq")))
        lines << QStringLiteral("-A message with this ID already exists. Please choose another ID and try again.");
    return lines;
}

bool frmProcOrdersNotes::writeRecord(
    bool isNew, const QMap<QString, QString>& loaded, const QMap<QString, QString>& typed)
{
    cTWK& twk = cTWK::Instance();
    cTWKOrderNotes note;
    // The order comes from the screen, not from the typed values, so a save cannot move a note to
    // another order.
    note.OrderID = orderID_;
    note.Seq = typed.value("Seq");
    note.Message0 = typed.value("Message0");
    note.WhoStamp = twk.CurrentUser.UserID;
    note.DateStamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (isNew)
        return twk.Insert(note, RecordKind::OrderNote, false);
    // Looked up by the number the note was loaded with, since Seq may have been retyped: loaded as
    // 3 and typed as 5, row 3 is fetched and handed over with a note numbered 5. If the row is
    // gone, the save fails.
    std::optional<cTWKOrderNotes> stored = twk.GetTWKOrderNote(orderID_, loaded.value("Seq"));
    if (!stored)
        return false;
    return twk.CompareAndUpdate(*stored, note, RecordKind::OrderNote, false);
}

bool frmProcOrdersNotes::deleteRecord(const QString& key)
{
    std::optional<cTWKOrderNotes> note = cTWK::Instance().GetTWKOrderNote(orderID_, key);
    return note && cTWK::Instance().Delete(*note, RecordKind::OrderNote, false);
}

std::unique_ptr<QDialog> frmProcOrdersNotes::MakeDialog(const QString& orderID, QWidget* parent)
{
    auto dialog = std::make_unique<QDialog>(
        parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setWindowTitle(QStringLiteral("Order Notes"));
    dialog->setModal(true);
    QPalette white = dialog->palette();
    white.setColor(QPalette::Window, Qt::white);
    dialog->setPalette(white);
    dialog->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(dialog.get());
    // A child of the dialog, destroyed with it; the caller owns just the returned dialog.
    auto* notes = new frmProcOrdersNotes(orderID, dialog.get());
    layout->addWidget(notes);
    dialog->resize(720, 560);
    // Closing the window ends a new or edited note unsaved, so the opener is browsing again.
    QObject::connect(dialog.get(), &QDialog::finished, notes, [notes] {
        if (notes->editMode() != EditModeBrowse)
            notes->cmdCancel_Click();
    });
    notes->activateScreen();
    AccessKeys::Assign(dialog.get(), QString()); // a window of its own: no menu bar to share keys with
    return dialog;
}

void frmProcOrdersNotes::ShowFor(const QString& orderID, QWidget* parent)
{
    std::unique_ptr<QDialog> dialog = MakeDialog(orderID, parent);
    dialog->exec();
}
