#include "reports/TWKReportsDefinition.h"

#include "reports/DefinitionWriter.h"

namespace TWKReportsDefinition {

QString Xml()
{
    QString out;
    DefinitionWriter w(&out);
    w.beginReports();
    WriteRecipientReports(w);
    WriteLabelReports(w);
    WriteTotalsReports(w);
    WriteOrderReports(w);
    Write8949Reports(w);
    w.endReports();
    return out;
}

} // namespace TWKReportsDefinition
