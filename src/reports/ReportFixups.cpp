#include "reports/ReportFixups.h"

#include "reports/PlainReportFixups.h"
#include "reports/ReportSectionFields.h"

namespace {

// The engine's fields of the row being laid out, as the plain-report fix-ups address them.
class EngineFields final : public ReportSectionFields
{
public:
    explicit EngineFields(ReportEngine& engine)
        : engine_(engine)
    { }
    QString ReportName() const override { return engine_.ReportName(); }
    int FieldCount() const override { return engine_.FieldCount(); }
    QString FieldName(int index) const override { return engine_.Field(index)->Name(); }
    QString FieldValue(int index) const override { return engine_.Field(index)->Value(); }
    void SetFieldValue(int index, const QString& value) override { engine_.Field(index)->SetValue(value); }

private:
    ReportEngine& engine_;
};

} // namespace

void FormatReportSection(ReportFixupContext& context)
{
    EngineFields fields(context.engine);
    PlainReportFixups::ForSession(&context.c8949Dict).FormatReportSection(fields);
}

void FormatReportPageHeader(ReportFixupContext& context)
{
    EngineFields fields(context.engine);
    PlainReportFixups::FormatPageHeader(fields);
}
