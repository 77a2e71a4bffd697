#pragma once

#include <QDialog>

class DbConnection;
class QLabel;
class QPlainTextEdit;

// About Tarnwick: the program's version, where the database lives and how many companies and
// recipients it holds. Filled each time it is shown.
class frmGenAboutProgram : public QDialog
{
    Q_OBJECT

public:
    // db may be null (no database open): the counts then read 0.
    frmGenAboutProgram(DbConnection* db, const QString& dbLocation, bool serverDatabase, QWidget* parent = nullptr);

    QString version() const;
    QString numCompanies() const;
    QString numRecips() const;
    QString dbLocation() const;
    bool dbLocationLabelShown() const;

    // Form_Activate: reads the counts again.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString count(const QString& table) const;

    DbConnection* db_;
    QLabel* lblVersion_;
    QLabel* lblDBLoc_;
    QPlainTextEdit* txtDBLoc_;
    QLabel* lblNumCompanies_;
    QLabel* lblNumRecips_;
    bool serverDatabase_;
};
