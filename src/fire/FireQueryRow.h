#pragma once

#include "fire/FireRow.h"

#include <QSqlQuery>
#include <QSqlRecord>

// A row of a statement the engine opened: the payee statement, whose columns are named by the
// table's alias ("Recip.State", "FormDetail.Rents", "Company.Name1"), or a Company row read under
// its plain column names.
class FireQueryRow final : public FireRow
{
public:
    enum class Names
    {
        Aliased,
        Plain
    };

    FireQueryRow(const QSqlQuery& query, Names names)
        : query_(query)
        , record_(query.record())
        , names_(names)
    { }

    int column(FireSource source, std::string_view key) const override;
    QString text(int column) const override;

private:
    const QSqlQuery& query_;
    QSqlRecord record_;
    Names names_;
};
