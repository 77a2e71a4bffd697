/*
 * Builds the two sides of a prior-year import test: a SQLite file filled through plain SQL as the
 * source, and a current database that already holds data for the import to replace. A test writes
 * its source rows at defaultSourcePath(), takes snapshot() before the run, and compares it
 * afterwards when the run should have changed nothing. The data folder globals point into a
 * temporary folder between SetUp and TearDown, so source and working copy lie side by side there.
 */
#pragma once

#include "app/AppGlobals.h"
#include "app/DataFolder.h"
#include "data/DataFixture.h"
#include "data/DbSchema.h"
#include "support/OlderSchema.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QTemporaryDir>

// The previous program year's database: a file of this program's schema (or of an older schema
// version), filled with plain rows.
class PriorYearFile
{
public:
    // A failure throws, since a constructor cannot use ASSERT_TRUE, which returns from its
    // function. Another schema version than the current one is made by OlderSchema.
    explicit PriorYearFile(const QString& path, int schemaVersion = DbSchema::CurrentVersion)
        : path_(path)
    {
        // SQLite creates a missing file but not a missing folder, so the folder has to exist
        // first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        DbError e;
        if (!(schemaVersion == DbSchema::CurrentVersion ? DbSchema::createSQLiteFile(path, &e)
                                                        : OlderSchema::CreateSQLiteFile(path, schemaVersion, &e)))
            throw std::runtime_error(e.text.toStdString());
        db_ = DbConnection::openSQLite(path, &e);
        if (!db_)
            throw std::runtime_error(e.text.toStdString());
    }
    // Ending the object's scope closes the file, which lets a test delete it and build the next
    // one at the same path.
    ~PriorYearFile()
    {
        if (db_)
            db_->close();
    }

    QString path() const { return path_; }
    DbConnection& db() { return *db_; }

    // A failed statement is a fatal test failure, but it ends just this helper: the calling test
    // body runs on to its next line.
    void exec(const QString& sql, const QVariantList& binds = {})
    {
        DbError e;
        ASSERT_TRUE(db_->exec({sql, binds}, &e)) << e.text.toStdString() << " in " << sql.toStdString();
    }
    void company(const QString& id, const QString& formYear)
    {
        exec(QStringLiteral("INSERT INTO \"Company\" (\"CompanyID\", \"Name1\", \"FormYear\") VALUES (?, ?, ?)"),
            {id, id + QStringLiteral(" Payer"), formYear});
    }
    void batch(const QString& company, const QString& form, const QString& batchID = {})
    {
        // Without a batchID the form's base batch is meant: form 1099MISC gives 1099MISC_Base.
        exec(QStringLiteral(
                 "INSERT INTO \"Batch\" (\"CompanyID\", \"FormID\", \"BatchID\", \"BatchName\") VALUES (?, ?, "
                 "?, ?)"),
            {company, form, batchID.isEmpty() ? form + QStringLiteral("_Base") : batchID,
                form + QStringLiteral(" Base Batch")});
    }
    // A recipient of the form's base batch (or of batchID) with its state in the prior year.
    void recipient(const QString& company, const QString& form, int seq, const QVariant& corrected = {},
        const QString& eFile = QStringLiteral("T"), const QString& batchID = {})
    {
        // The payee's values follow from seq: 5 gives TaxID 123456705, Payee 5 and 5 Elm St. Two
        // padded digits keep the TIN at nine for seq 0 to 99. A missing correction is stored as
        // NULL, while an empty string stays an empty string, so tests can cover both.
        exec(QStringLiteral(
                 "INSERT INTO \"Recipient\" (\"CompanyID\", \"FormID\", \"BatchID\", \"Seq\", \"TaxID\", "
                 "\"Encrypted\", \"TINType\", \"Name1\", \"Address1\", \"City\", \"State\", \"ZipCode\", "
                 "\"CorrectedReturn\", \"BTINStatus\", \"MailingStatus\", \"PrintingStatus\", \"EFileStatus\", "
                 "\"SysValidated\") VALUES (?, ?, ?, ?, ?, 'N', '2', ?, ?, 'Springfield', 'IL', "
                 "'627011234', ?, 'C', 'Y', 'Y', ?, 'Y')"),
            {company, form, batchID.isEmpty() ? form + QStringLiteral("_Base") : batchID, seq,
                QStringLiteral("1234567%1").arg(seq, 2, 10, QLatin1Char('0')), QStringLiteral("Payee %1").arg(seq),
                QStringLiteral("%1 Elm St").arg(seq), corrected.isNull() ? SqlStatement::null() : corrected, eFile});
    }

private:
    QString path_;
    // Never null once the constructor has finished, as it throws otherwise; db() and exec() rely
    // on that.
    std::shared_ptr<DbConnection> db_;
};

// The current database (on the engine of the test) with a set-up the import replaces, and the
// data folder whose Tmp folder takes the working copy.
class PriorYearTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        // These globals outlive the test, so their values are kept for TearDown before they are
        // replaced.
        previousDataFolder_ = sDataFolder;
        previousLocalAppData_ = sLocalAppData;
        sLocalAppData = folder_.path();
        // The closing slash is needed because names are appended directly, as with Tmp below.
        sDataFolder = folder_.filePath(QStringLiteral("Tarnwick 2012")) + QLatin1Char('/');
        QDir().mkpath(sDataFolder + QStringLiteral("Tmp"));

        // OLDCO, olduser and OldSwitch are markers: tests look for them after an import to see
        // whether the old set-up was replaced.
        cCompany old = Company(QStringLiteral("OLDCO"));
        ASSERT_TRUE(twk().Insert(old, RecordKind::Company, false));
        cBatch r = Recipient(QStringLiteral("OLDCO"), QStringLiteral("1099MISC"), 1);
        ASSERT_TRUE(twk().Insert(r, RecordKind::Recipient, false));
        for (const QString& sql : {QStringLiteral("INSERT INTO \"Users\" (\"UserID\") VALUES ('olduser')"),
                 QStringLiteral("INSERT INTO \"UserPermissions\" (\"UserID\", \"PermID\", \"PermValue\") VALUES "
                                "('olduser', 'Gen_AdminControl', 'Y')"),
                 QStringLiteral("INSERT INTO \"Defaults\" (\"DefaultID\", \"DValue\") VALUES ('OldSwitch', 'Y')")})
            ASSERT_TRUE(db().exec({sql, {}}));
        // The switch above was inserted by direct SQL, so the defaults are loaded again
        // afterwards.
        twk().LoadDefaults();
    }
    void TearDown() override
    {
        sDataFolder = previousDataFolder_;
        sLocalAppData = previousLocalAppData_;
        DataTest::TearDown();
    }

    // Where the previous year's program keeps its database.
    QString defaultSourcePath() const
    {
        // A sibling of the 2012 data folder; runs that accept the automatic search expect the
        // source here.
        return folder_.filePath(QStringLiteral("Tarnwick 2011/DBFile/TWK2011.sqlite"));
    }
    // Files left in this run's working folder.
    QStringList tmpFiles() const { return QDir(DataFolder::workFolder()).entryList(QDir::Files | QDir::Hidden); }
    // The current database's set-up as a text, to show that a failed run changed nothing.
    QString snapshot()
    {
        // Each row adds its first column and a semicolon, each query ends with a bar: a lone
        // company OLDCO begins the text with "OLDCO;|". Sorting makes two snapshots comparable,
        // and COALESCE keeps a NULL from turning the whole joined text into NULL.
        QString out;
        for (const QString& sql : {QStringLiteral("SELECT \"CompanyID\", \"FormYear\" FROM \"Company\" ORDER BY 1"),
                 QStringLiteral("SELECT \"UserID\" FROM \"Users\" ORDER BY 1"),
                 QStringLiteral("SELECT \"UserID\" || '/' || \"PermID\" FROM \"UserPermissions\" ORDER BY 1"),
                 QStringLiteral("SELECT \"DefaultID\" || '=' || COALESCE(\"DValue\", '') FROM \"Defaults\" ORDER BY 1"),
                 QStringLiteral(
                     "SELECT \"CompanyID\" || \"BatchID\" || CAST(\"Seq\" AS TEXT) || COALESCE(\"TaxID\", '') "
                     "FROM \"Recipient\" ORDER BY 1"),
                 QStringLiteral("SELECT COUNT(*) FROM \"1099MISCDetail\"")}) {
            auto q = db().select({sql, {}});
            while (q && q->next())
                out += q->value(0).toString() + QLatin1Char(';');
            out += QLatin1Char('|');
        }
        return out;
    }

    TempDir folder_;
    TestStatus status_;
    TestDesktop desktop_;

private:
    QString previousDataFolder_;
    QString previousLocalAppData_;
};
