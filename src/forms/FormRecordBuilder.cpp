#include "forms/FormRecordBuilder.h"

#include "forms/PanelTable.h"

#include <QHash>
#include <vector>

namespace FormRecordBuilder {

namespace {

bool IsYear(const PanelTable::PanelSpec& spec, QStringView key)
{
    for (const PanelTable::PanelBox& b : spec.boxes)
        if (b.kind == PanelTable::BoxKind::Year && QLatin1StringView(b.key.data(), b.key.size()) == key)
            return true;
    return false;
}

} // namespace

QString KindOf(QStringView formId, QStringView key)
{
    const QByteArray id = formId.toLatin1();
    const PanelTable::PanelSpec* spec = PanelTable::find(std::string_view(id.constData(), id.size()));
    if (!spec)
        return {};
    for (const PanelTable::PanelBox& b : spec->boxes) {
        if (QLatin1StringView(b.key.data(), b.key.size()) != key || !b.isInput() || b.has(PanelTable::kRetired))
            continue;
        switch (b.kind) {
        case PanelTable::BoxKind::Indicator:
            return QStringLiteral("CBFORMINFO");
        case PanelTable::BoxKind::GroupMember:
            return QStringLiteral("MCBFORMINFO");
        case PanelTable::BoxKind::YesNo:
            return QStringLiteral("OBVAL");
        default:
            return QStringLiteral("FORMINFO");
        }
    }
    return {};
}

QString FormatYYYYToDate(const QString& sString)
{
    return sString.isEmpty() ? QString() : QStringLiteral("01/01/") + sString;
}

namespace {

// How a form's record is read back from its panel: each field in the record's order, with the kind
// of box that shows it (empty: none) and whether that box takes a year. Worked out once per form,
// since a screen asks at every save.
struct Step
{
    QString key;
    QString kind;
    bool year = false;
};

const std::vector<Step>& StepsOf(const cIRSForm& record, QStringView formId)
{
    static QHash<QString, std::vector<Step>> plans;
    const QString id = formId.toString();
    if (const auto known = plans.constFind(id); known != plans.constEnd())
        return *known;
    const QByteArray latin = formId.toLatin1();
    const PanelTable::PanelSpec* spec = PanelTable::find(std::string_view(latin.constData(), latin.size()));
    std::vector<Step> steps;
    for (const QString& key : record.FieldKeys())
        steps.push_back({key, KindOf(formId, key), spec && IsYear(*spec, key)});
    return *plans.insert(id, std::move(steps));
}

} // namespace

std::optional<cIRSForm> Build(QStringView formId, const cIRSForm* stored, const PanelReader& read)
{
    std::optional<cIRSForm> record = cIRSForm::Create(formId);
    if (!record)
        return std::nullopt;
    for (const Step& step : StepsOf(*record, formId)) {
        if (step.kind.isEmpty()) {
            // No box: the stored value stays.
            if (stored)
                record->SetField(step.key, stored->Field(step.key).value_or(QString()));
            continue;
        }
        QString value = read(step.kind, step.key);
        // A Yes/No pair with neither answer set shows a stored value it cannot show (an empty one
        // from an import): that value stays, rather than an answer the user never gave.
        if (step.kind == u"OBVAL" && value.isEmpty() && stored)
            value = stored->Field(step.key).value_or(QString());
        if (step.year)
            value = FormatYYYYToDate(value);
        record->SetField(step.key, value);
    }
    return record;
}

} // namespace FormRecordBuilder
