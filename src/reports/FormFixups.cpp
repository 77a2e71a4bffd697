#include "reports/FormFixups.h"

#include "data/cTWK.h"
#include "reports/PrintedFormFixups.h"

#include <QHash>
#include <memory>
#include <unordered_map>

namespace {

// The engine's fields as the printed-form fix-ups reach them.
class EngineField final : public FormFixupField
{
public:
    explicit EngineField(ReportField& f)
        : f_(f)
    { }
    QString Name() const override { return f_.Name(); }
    QString Value() const override { return f_.Value(); }
    void SetValue(const QString& value) override { f_.SetValue(value); }
    QString Format() const override { return f_.Format(); }
    QRect Rect() const override { return QRect(f_.Left(), f_.Top(), f_.Width(), f_.Height()); }
    void SetLeft(int twips) override { f_.SetLeft(twips); }
    void SetTop(int twips) override { f_.SetTop(twips); }
    QRect HomeRect() const override
    {
        const ReportItem& i = f_.item();
        return QRect(i.left, i.top, i.width, i.height);
    }
    void ClearPicture() override { f_.ClearPicture(); }

private:
    ReportField& f_;
};

class EngineReport final : public FormFixupReport
{
public:
    explicit EngineReport(ReportEngine& engine)
        : e_(engine)
    { }
    QString ReportName() const override { return e_.ReportName(); }
    int FieldCount() const override { return e_.FieldCount(); }
    FormFixupField* Field(int index) override { return wrap(e_.Field(index)); }
    FormFixupField* Field(const QString& name) override { return wrap(e_.Field(name)); }
    QSize SectionSize() const override { return QSize(e_.DetailWidth(), e_.DetailHeight()); }

private:
    FormFixupField* wrap(ReportField* f)
    {
        if (!f)
            return nullptr;
        std::unique_ptr<EngineField>& slot = fields_[f];
        if (!slot)
            slot = std::make_unique<EngineField>(*f);
        return slot.get();
    }
    ReportEngine& e_;
    std::unordered_map<ReportField*, std::unique_ptr<EngineField>> fields_;
};

} // namespace

void FormatFormSection(ReportFixupContext& context)
{
    EngineReport report(context.engine);
    PrintedFormFixups(cTWK::Instance(), context.EnvID).FormatFormSection(report);
}

void FixCurrency(ReportFixupContext& context)
{
    EngineReport report(context.engine);
    PrintedFormFixups::FixCurrency(report);
}
