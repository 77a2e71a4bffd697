#pragma once

#include "app/AppGlobals.h"
#include "data/DataFixture.h"
#include "reports/FormOutput.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>

// A report window that records what a print run asked of it instead of drawing.
class RecordingOutput final : public FormOutput
{
public:
    struct Call
    {
        QString fromSource, formID, envID;
        QString sql, reportFile, reportName, pdfPath;
        Method method = Method::Preview;
    };
    QList<Call> renders;
    QStringList envIDs; // every SetSource, in order
    bool printerChosen = true;
    bool renders_ok = true;
    bool canceled = false;
    QStringList printers; // the installed printers' names
    bool printerUsable = true; // what UsePrinter answers
    QStringList usedPrinters; // every UsePrinter, in order
    int previews = 0;
    int unloads = 0;
    // Runs inside Render, as the rendering would, before it returns.
    std::function<void(const SqlStatement&)> during;

    void SetSource(const QString& s, const QString& f, const QString& e) override
    {
        pending_ = {s, f, e, {}, {}, {}, {}, Method::Preview};
        envIDs << e;
    }
    bool ChoosePrinter() override { return printerChosen; }
    QStringList PrinterNames() const override { return printers; }
    bool UsePrinter(const QString& name) override
    {
        usedPrinters << name;
        return printerUsable;
    }
    bool Render(
        const SqlStatement& rows, const QString& file, const QString& name, Method m, const QString& pdf) override
    {
        Call c = pending_;
        c.sql = rows.sql;
        c.reportFile = file;
        c.reportName = name;
        c.method = m;
        c.pdfPath = pdf;
        renders << c;
        if (during)
            during(rows);
        return renders_ok;
    }
    void ShowPreview() override { ++previews; }
    bool Canceled() const override { return canceled; }
    void Unload() override { ++unloads; }

private:
    Call pending_;
};

// One company (ACME, form year 2012) with its definition folder, on a fresh database per engine.
class PrintTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        previousDataFolder_ = sDataFolder;
        sDataFolder = folder_.path() + u'/';
        ASSERT_TRUE(QDir(folder_.path()).mkpath(QStringLiteral("ReportDefs")));
        QFile defs(definitionFile());
        ASSERT_TRUE(defs.open(QIODevice::WriteOnly));
        defs.write("<Reports/>");
        defs.close();
        twk().CurrentUser = cUser::BuiltIn();
        cCompany c = Company(QStringLiteral("ACME"));
        c.FormYear = QStringLiteral("2012");
        ASSERT_TRUE(twk().Insert(c, RecordKind::Company, false));
        twk().CurrentCompany = c;
    }
    void TearDown() override
    {
        sDataFolder = previousDataFolder_;
        DataTest::TearDown();
    }

    QString definitionFile() const { return folder_.filePath(QStringLiteral("ReportDefs/RecipientForms2012.xml")); }

    // A stored recipient; edit sets its columns before it is written.
    void Store(const QString& company, const QString& formId, int seq, const std::function<void(cBatch&)>& edit = {})
    {
        cBatch b = Recipient(company, formId, seq);
        b.Recipient->Name1 = QStringLiteral("Recipient %1").arg(seq);
        if (edit)
            edit(b);
        ASSERT_TRUE(twk().Insert(b, RecordKind::Recipient, false)) << prompter_.said.join('\n').toStdString();
    }

    // Sets one Recipient column of a stored recipient of ACME's 1099-MISC base batch.
    void Set(int seq, const QString& column, const QVariant& value, const QString& batch = {})
    {
        ASSERT_TRUE(db().exec({QStringLiteral("UPDATE \"Recipient\" SET \"%1\" = ? WHERE \"CompanyID\" = 'ACME' "
                                              "AND \"FormID\" = '1099MISC' AND \"Seq\" = ? AND \"BatchID\" = ?")
                                   .arg(column),
            {value, seq, batch.isEmpty() ? QStringLiteral("1099MISC_Base") : batch}}));
    }

    // The Seq of every row a statement returns, in order.
    QList<int> Seqs(const SqlStatement& st)
    {
        QList<int> seqs;
        auto q = db().select(st);
        if (!q)
            return {-1};
        const int column = q->record().indexOf(QStringLiteral("D.Seq")) >= 0
            ? q->record().indexOf(QStringLiteral("D.Seq"))
            : q->record().indexOf(QStringLiteral("Seq"));
        while (q->next())
            seqs << q->value(column).toInt();
        return seqs;
    }

    QString PrintingStatus(int seq, const QString& batch = QStringLiteral("1099MISC_Base"))
    {
        return Value(QStringLiteral("SELECT \"PrintingStatus\" FROM \"Recipient\" WHERE \"CompanyID\" = 'ACME' AND "
                                    "\"FormID\" = '1099MISC' AND \"BatchID\" = ? AND \"Seq\" = ?"),
            {batch, seq})
            .toString();
    }

    QTemporaryDir folder_;

private:
    QString previousDataFolder_;
};
