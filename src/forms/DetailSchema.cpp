#include "forms/DetailSchema.h"

#include "forms/FormCatalogue.h"

QStringList DetailTableStatements(DbEngine, DetailLink link)
{
    QStringList statements;
    for (const FormEntry& form : FormCatalogue::kForms) {
        QStringList columns {QStringLiteral(R"("CompanyID" TEXT NOT NULL)"),
            QStringLiteral(R"("FormID" TEXT NOT NULL)"), QStringLiteral(R"("BatchID" TEXT NOT NULL)"),
            QStringLiteral(R"("Seq" INTEGER NOT NULL)")};
        for (const FormField& field : form.fields)
            columns << u'"' + FormCatalogue::toQString(field.key) + QStringLiteral(R"(" TEXT)");
        columns << QStringLiteral(R"("WhoStamp" TEXT)") << QStringLiteral(R"("DateStamp" TEXT)");
        columns << QStringLiteral(R"(PRIMARY KEY ("CompanyID", "FormID", "BatchID", "Seq"))");
        if (link == DetailLink::CascadeFromRecipient)
            columns << QStringLiteral(R"(FOREIGN KEY ("CompanyID", "FormID", "BatchID", "Seq") )"
                                      R"(REFERENCES "Recipient" ("CompanyID", "FormID", "BatchID", "Seq") )"
                                      R"(ON DELETE CASCADE ON UPDATE CASCADE)");
        statements << QStringLiteral("CREATE TABLE \"") + FormCatalogue::toQString(form.detailTable)
                + QStringLiteral("\" (\n    ") + columns.join(QStringLiteral(",\n    ")) + QStringLiteral("\n)");
    }
    return statements;
}
