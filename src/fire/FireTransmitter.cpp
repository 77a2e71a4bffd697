#include "fire/FireTransmitter.h"

#include "fire/FireRecordLayouts.h"
#include "fire/FireValue.h"
#include "forms/FormCatalogue.h"

#include <QSettings>

namespace {

using FormCatalogue::toQString;

} // namespace

const QList<FireTransmitter::Setting>& FireTransmitter::settings()
{
    static const QList<Setting> all {
        {"T_TransTIN", "transmitter's TIN", true},
        {"T_TransControlCode", "transmitter control code", true},
        {"T_TestFileInd", "test file indicator", false},
        {"T_ForeignEntityInd", "foreign entity indicator", false},
        {"T_Name1", "transmitter name", true},
        {"T_Name2", "transmitter name, second line", false},
        {"T_CompanyName1", "company name", true},
        {"T_CompanyName2", "company name, second line", false},
        {"T_CompanyMailingAddr", "company mailing address", true},
        {"T_CompanyCity", "company city", true},
        {"T_CompanyState", "company state", true},
        {"T_CompanyZipCode", "company ZIP code", true},
        {"T_ContactName", "contact name", true},
        {"T_ContactPhoneNum", "contact telephone number", true},
        {"T_ContactEmailAddress", "contact e-mail address", true},
        {"T_CartridgeTapeFile", "cartridge tape file indicator", false},
        {"T_TransMediaNum", "transmitter media number", false},
        {"T_VendName", "vendor name", true},
        {"T_VendMailingAddr", "vendor mailing address", true},
        {"T_VendCity", "vendor city", true},
        {"T_VendState", "vendor state", true},
        {"T_VendZipCode", "vendor ZIP code", true},
        {"T_VendContactName", "vendor contact name", true},
        {"T_VendContactNumber", "vendor contact telephone number", true},
        {"T_VendForeignEntity", "vendor foreign entity indicator", false},
    };
    return all;
}

FireTransmitter FireTransmitter::fromSettings(QSettings& store)
{
    FireTransmitter t;
    store.beginGroup(QLatin1String(kGroup));
    for (const Setting& s : settings())
        t.set(s.name, store.value(toQString(s.name.substr(2))).toString());
    store.endGroup();
    return t;
}

void FireTransmitter::save(QSettings& store) const
{
    store.beginGroup(QLatin1String(kGroup));
    for (const Setting& s : settings())
        store.setValue(toQString(s.name.substr(2)), value(s.name));
    store.endGroup();
}

int FireTransmitter::width(std::string_view name)
{
    for (const cSpecUnit& unit : fire::kTransmitterLayout)
        if (unit.source == FireSource::Transmitter && unit.key == name)
            return unit.length;
    return 0;
}

void FireTransmitter::set(std::string_view name, const QString& value)
{
    values_.insert(toQString(name), value);
}

QString FireTransmitter::value(std::string_view name) const
{
    return values_.value(toQString(name));
}

QStringList FireTransmitter::missing() const
{
    QStringList out;
    for (const Setting& s : settings())
        if (s.required && value(s.name).trimmed().isEmpty())
            out << toQString(s.caption);
    return out;
}

QStringList FireTransmitter::malformed() const
{
    QStringList out;
    const QString tin = FireValue::WithoutSeparators(value("T_TransTIN"));
    if (!tin.isEmpty() && !FireValue::IsDigits(tin, 9))
        out << QStringLiteral("the transmitter's TIN is not nine digits");
    for (const Setting& s : settings()) {
        if (!s.name.ends_with("ZipCode"))
            continue;
        const QString zip = FireValue::WithoutSeparators(value(s.name));
        if (!zip.isEmpty() && !FireValue::IsDigits(zip, 5) && !FireValue::IsDigits(zip, 9))
            out << QStringLiteral("the %1 \"%2\" is neither five nor nine digits").arg(toQString(s.caption), zip);
    }
    return out;
}
