#pragma once

#include "app/AppGlobals.h"
#include "app/DbConnection.h"
#include "data/cTWK.h"
#include "support/BenchDatabase.h"

#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <memory>

// A fresh database with one company, which use() makes cTWK's connection and active company, with
// the built-in user: what the recipients screen reads through.
struct BenchScreenDatabase
{
    BenchEngineDatabase base;
    std::shared_ptr<DbConnection>& db = base.db;
    cCompany company;

    BenchScreenDatabase(DbEngine engine, const QString& companyID, const QString& name)
        : base(engine)
    {
        company.CompanyID = companyID;
        company.RecordType = QStringLiteral("LOCAL");
        company.Name1 = name;
        company.FormYear = QStringLiteral("2012");
        use();
        cTWK::Instance().Insert(company, RecordKind::Company, false);
    }
    void use()
    {
        cTWK& twk = cTWK::Instance();
        twk.SetConnection(db);
        twk.CurrentUser = cUser::BuiltIn();
        twk.CurrentCompany = company;
        iEditMode = EditModeBrowse;
    }
};

// The recipient list's queries run by hand, as the reference of a screen benchmark: each count
// read, then the list with every row and column fetched, nothing shown. The rows the list gave.
inline int RunListQueries(DbConnection& db, const QList<SqlStatement>& counts, const SqlStatement& list)
{
    for (const SqlStatement& count : counts) {
        std::optional<QSqlQuery> c = db.select(count);
        benchmark::DoNotOptimize(c && c->next() ? c->value(0).toInt() : 0);
    }
    std::optional<QSqlQuery> q = db.select(list);
    const int columns = q ? q->record().count() : 0;
    int rows = 0;
    for (; q && q->next(); ++rows)
        for (int i = 0; i < columns; ++i)
            benchmark::DoNotOptimize(q->value(i));
    return rows;
}
