#include "forms/FormRecordBuilder.h"

#include "forms/PanelTable.h"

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
        case PanelTable::BoxKind::Indicator: return QStringLiteral("CBFORMINFO");
        case PanelTable::BoxKind::GroupMember: return QStringLiteral("MCBFORMINFO");
        case PanelTable::BoxKind::YesNo: return QStringLiteral("OBVAL");
        default: return QStringLiteral("FORMINFO");
        }
    }
    return {};
}

QString FormatYYYYToDate(const QString& sString)
{
    return sString.isEmpty() ? QString() : QStringLiteral("01/01/") + sString;
}

std::optional<cIRSForm> Build(QStringView formId, const cIRSForm* stored, const PanelReader& read)
{
    std::optional<cIRSForm> record = cIRSForm::Create(formId);
    if (!record)
        return std::nullopt;
    const QByteArray id = formId.toLatin1();
    const PanelTable::PanelSpec* spec = PanelTable::find(std::string_view(id.constData(), id.size()));
    for (const QString& key : record->FieldKeys()) {
        const QString kind = KindOf(formId, key);
        if (kind.isEmpty()) {
            // No box: the stored value stays.
            if (stored)
                record->SetField(key, stored->Field(key).value_or(QString()));
            continue;
        }
        QString value = read(kind, key);
        // A Yes/No pair with neither answer set shows a stored value it cannot show (an empty one
        // from an import): that value stays, rather than an answer the user never gave.
        if (kind == u"OBVAL" && value.isEmpty() && stored)
            value = stored->Field(key).value_or(QString());
        if (spec && IsYear(*spec, key))
            value = FormatYYYYToDate(value);
        record->SetField(key, value);
    }
    return record;
}

} // namespace FormRecordBuilder
