#pragma once

#include "data/DataFixture.h"
#include "import/ImportRowSource.h"
#include "import/RecipientImport.h"

#include <QList>
#include <QSqlRecord>
#include <QStringList>

// Rows handed to the import as a reader gives them, from memory.
class RowsSource final : public ImportRowSource
{
public:
    explicit RowsSource(QList<QStringList> rows, bool padsRows = false)
        : rows_(std::move(rows))
        , pads_(padsRows)
    { }
    bool OpenFile() override { return opens; }
    bool FillCurrentRecord() override
    {
        if (next_ >= rows_.size())
            return false;
        current_ = ImportRecord(rows_.at(next_), next_ + 1);
        ++next_;
        return true;
    }
    const ImportRecord& CurrentRecord() const override { return current_; }
    bool PadsRows() const override { return pads_; }
    QString Where() const override { return QStringLiteral("line %1").arg(next_ + 1); }
    bool opens = true;

private:
    QList<QStringList> rows_;
    ImportRecord current_;
    qsizetype next_ = 0;
    bool pads_;
};

// A database with the company ACME active, the built-in right to import, and helpers that set up
// a mapped import of 1099-MISC rows.
class ImportTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        cCompany acme = Company(QStringLiteral("ACME"));
        ASSERT_TRUE(twk().Insert(acme, RecordKind::Company, false));
        twk().CurrentCompany = acme;
        cUserPerm right;
        right.UserID = QStringLiteral("TESTER");
        right.PermID = QStringLiteral("Sys_ImpRecips");
        right.PermValue = QStringLiteral("Y");
        twk().CurrentUser.Permissions = {right};
    }

    // Columns of the test files: 0 SSN, 1 Name, 2 Street, 3 City, 4 State, 5 Zip, 6 Rents,
    // 7 Nonemployee, 8 Note.
    static QStringList Headers()
    {
        return {"SSN", "Name", "Street", "City", "State", "Zip", "Rents", "Nonemployee", "Note"};
    }
    static QString HeaderList(const QStringList& names)
    {
        QString list;
        for (qsizetype i = 0; i < names.size(); ++i)
            list += QString::number(i) + u'-' + names.at(i) + QStringLiteral("//");
        return list;
    }

    // Joins a system field key with a file column by name, as the user does on the screen.
    static void Join(ImportFieldMap& map, const QString& key, const QString& column)
    {
        const int s = ImportFieldMap::FindRow(map.SysFields, key);
        const int f = ImportFieldMap::FindRow(map.ImportFields, column);
        ASSERT_GE(s, 0) << key.toStdString();
        ASSERT_GE(f, 0) << column.toStdString();
        ASSERT_EQ(map.Join(s, f, false), ImportFieldMap::JoinResult::Joined);
    }

    // A 1099-MISC import over the test columns, reading the given rows.
    void SetUpMiscImport(RecipientImport& run, QList<QStringList> rows, int format = RecipientImport::CSV)
    {
        run.iImportFormat = format;
        run.FormID = QStringLiteral("1099MISC");
        run.Map.LoadSystemFields(run.FormID);
        run.Map.LoadFileFields(HeaderList(Headers()));
        for (const auto& [key, column] : QList<std::pair<QString, QString>> {{"TaxID", "SSN"}, {"Name1", "Name"},
                 {"Address1", "Street"}, {"City", "City"}, {"State", "State"}, {"ZipCode", "Zip"}, {"Rents", "Rents"},
                 {"NonemployeeComp", "Nonemployee"}, {"Data1", "Note"}})
            Join(run.Map, key, column);
        run.OpenSource = [rows, format] { return std::make_unique<RowsSource>(rows, format == RecipientImport::XLS); };
    }

    static QStringList Row(int i)
    {
        return {QStringLiteral("123-45-67%1").arg(i, 2, 10, QChar('0')), QStringLiteral("Payee %1").arg(i),
            QStringLiteral("%1 Main St").arg(100 + i), "Springfield", "IL", "62701-1234", "1500", "2,000.5",
            QStringLiteral("note %1").arg(i)};
    }

    // Stores n recipients of a form for ACME as the recipients screen would.
    void StoreRecipients(const QString& formID, int n, int firstSeq = 1)
    {
        for (int i = 0; i < n; ++i) {
            cBatch b = Recipient(QStringLiteral("ACME"), formID, firstSeq + i);
            ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false));
        }
    }

    // Every row of a table as text, one line each in key order: what a test compares before and
    // after a run.
    std::string Rows(const QString& table, const QString& where = {})
    {
        auto q = db().select({"SELECT * FROM \"" + table + "\"" + (where.isEmpty() ? QString() : " WHERE " + where)
                + " ORDER BY \"CompanyID\", \"FormID\", \"BatchID\", \"Seq\"",
            {}});
        QStringList rows;
        while (q && q->next()) {
            QStringList cells;
            for (int i = 0; i < q->record().count(); ++i)
                cells << (q->value(i).isNull() ? QStringLiteral("<null>") : q->value(i).toString());
            rows << cells.join(u'|');
        }
        return rows.join(u'\n').toStdString();
    }

    int Recipients(const QString& formID)
    {
        return Count(
            QStringLiteral("Recipient"), QStringLiteral("\"CompanyID\" = 'ACME' AND \"FormID\" = ?"), {formID});
    }
};
