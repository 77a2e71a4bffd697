#include "shell/frmGenAboutProgram.h"

#include "app/DbConnection.h"
#include "app/ProgramVersion.h"
#include "app/RecordsetHelpers.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

frmGenAboutProgram::frmGenAboutProgram(
    DbConnection* db, const QString& dbLocation, bool serverDatabase, QWidget* parent)
    : QDialog(parent)
    , db_(db)
    , lblVersion_(new QLabel)
    , lblDBLoc_(new QLabel(QStringLiteral("Database Location:")))
    , txtDBLoc_(new QPlainTextEdit(dbLocation))
    , lblNumCompanies_(new QLabel)
    , lblNumRecips_(new QLabel)
    , serverDatabase_(serverDatabase)
{
    setObjectName(QStringLiteral("frmGenAboutProgram"));
    setWindowTitle(QStringLiteral("About Tarnwick"));
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    lblDBLoc_->setObjectName(QStringLiteral("lblDBLoc"));
    txtDBLoc_->setObjectName(QStringLiteral("txtDBLoc"));
    txtDBLoc_->setReadOnly(true);
    txtDBLoc_->setFrameShape(QFrame::NoFrame);
    txtDBLoc_->setMaximumHeight(60);
    lblNumCompanies_->setObjectName(QStringLiteral("lblNumCompanies"));
    lblNumRecips_->setObjectName(QStringLiteral("lblNumRecips"));

    auto* frame = new QGroupBox(QStringLiteral("About This Program"));
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("Version: "), lblVersion_);
    form->addRow(lblDBLoc_, txtDBLoc_);
    form->addRow(QStringLiteral("Companies In Database:"), lblNumCompanies_);
    form->addRow(QStringLiteral("Recipients In Database:"), lblNumRecips_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    refresh();
}

void frmGenAboutProgram::showEvent(QShowEvent* event)
{
    refresh();
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

QString frmGenAboutProgram::count(const QString& table) const
{
    if (!db_)
        return QStringLiteral("0");
    // The table name is one of two fixed names, never typed by anyone.
    auto rs = db_->select({QStringLiteral("SELECT COUNT(*) AS \"NumRecords\" FROM \"%1\"").arg(table), {}});
    if (!rs || !rs->next())
        return QStringLiteral("0");
    return QString::number(GetFieldText(*rs, QStringLiteral("NumRecords")).toLongLong());
}

void frmGenAboutProgram::refresh()
{
    lblVersion_->setText(ProgramVersion::text());
    lblNumCompanies_->setText(count(QStringLiteral("Company")));
    lblNumRecips_->setText(count(QStringLiteral("Recipient")));
    lblDBLoc_->setVisible(!serverDatabase_);
    lblDBLoc_->setEnabled(!serverDatabase_);
}

QString frmGenAboutProgram::version() const
{
    return lblVersion_->text();
}
QString frmGenAboutProgram::numCompanies() const
{
    return lblNumCompanies_->text();
}
QString frmGenAboutProgram::numRecips() const
{
    return lblNumRecips_->text();
}
QString frmGenAboutProgram::dbLocation() const
{
    return txtDBLoc_->toPlainText();
}
bool frmGenAboutProgram::dbLocationLabelShown() const
{
    return !lblDBLoc_->isHidden();
}
