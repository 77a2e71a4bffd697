/*
 * Fills a row for each payee layout, lets FireRecordWriter turn it into a B record and compares
 * the fields with what the layout's positions should hold. sampleValue() makes the stored values
 * and expectedText() works out their written form on its own, so the two have to agree on the
 * kinds of value they handle. The record is then set in a complete one-payee file for
 * FireFileValidator. Two further tests hold the layouts against the form rules and the form
 * catalogue.
 */
#include "FireFileValidator.h"
#include "FireTestRow.h"
#include "fire/FirePayeeLayouts.h"
#include "fire/FireRecordWriter.h"
#include "forms/FormCatalogue.h"
#include "validation/FormRules.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

QString q(std::string_view s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// The layout's unit for a stored form field, or null when the field has none of its own. Units fed
// from other sources are passed over even under the same key. The pointer goes into the layout's
// units.
const cSpecUnit* unitOf(const fire::FirePayeeLayout& layout, std::string_view key)
{
    for (const cSpecUnit& u : layout.units)
        if (u.source == FireSource::FormDetail && u.key == key)
            return &u;
    return nullptr;
}

// A stored value for every field of the form, of the kind the layout writes it as: amounts of
// distinct cents, dates, "Y" for marks, digits for numbers, what a box's reading takes, the key's
// name for texts.
QString sampleValue(std::string_view formId, const FormField& field, const cSpecUnit* unit, int index)
{
    using Kind = FormRules::BoxReading::Kind;
    // What the form rules read from a box comes first, ahead of the amount and type checks below,
    // so that a state or ZIP code box gets a value of its own kind.
    switch (FormRules::BoxReadingOf(formId, field.key).kind) {
    case Kind::NineDigits:
        return QStringLiteral("123456789");
    case Kind::State:
        return QStringLiteral("TX");
    case Kind::ZipCode:
        return QStringLiteral("454021234");
    case Kind::Months:
        return QStringLiteral("12");
    default:
        break;
    }
    // The index gives each field its own amount: index 15 becomes "16.05", from 15 + 1 and 105 %
    // 100. None is negative, which expectedText() counts on when it adds the cents to the whole
    // part.
    if (field.amount)
        return QStringLiteral("%1.%2").arg(index + 1).arg((index * 7) % 100, 2, 10, QLatin1Char('0'));
    if (field.xml == XmlTreatment::Date || (unit && unit->type == FireType::Date))
        return QStringLiteral("03/05/2012");
    if (!unit)
        return q(field.key);
    if (unit->translation.starts_with("Y="))
        return QStringLiteral("Y");
    switch (unit->type) {
    case FireType::Numeric:
        return QStringLiteral("150");
    case FireType::NumericPadBlank:
        return QStringLiteral("123456789");
    case FireType::Percent:
        return QStringLiteral("25");
    case FireType::DateYear:
        return QStringLiteral("2011");
    default:
        return unit->length == 1 ? QStringLiteral("2") : q(field.key);
    }
}

// What the layout says a field's positions hold, written out without the engine's formatters.
QByteArray expectedText(const cSpecUnit& u, const QString& stored)
{
    const int n = u.length;
    QString v = stored;
    // In "Y=1" the third character is what the file holds for a "Y"; any other stored value is
    // expected as blank.
    if (u.translation.starts_with("Y="))
        v = v == "Y" ? q(u.translation.substr(2, 1)) : QString();
    switch (u.type) {
    case FireType::Money: {
        const QStringList parts = v.split('.');
        // parts.value(1) is empty for an amount without a point and adds no cents; "16.05" gives
        // 1605. A fraction must have two digits, as "1.5" would count as 105.
        const qint64 cents = v.isEmpty() ? 0 : parts[0].toLongLong() * 100 + parts.value(1).toLongLong();
        return QByteArray::number(cents).rightJustified(n, '0');
    }
    case FireType::Date:
        return v.isEmpty() ? QByteArray(n, ' ') : QByteArray("20120305");
    case FireType::DateYear:
        return v.isEmpty() ? QByteArray(n, ' ') : v.right(4).toLatin1();
    case FireType::Numeric:
        return v.toLatin1().rightJustified(n, '0', true);
    case FireType::NumericPadBlank:
        return v.toLatin1().rightJustified(n, ' ', true);
    case FireType::Percent:
        return v.toLatin1().rightJustified(n, '0');
    case FireType::String:
        return v.toUpper().toLatin1().leftJustified(n, ' ', true);
    case FireType::StringRight:
        return v.toUpper().toLatin1().rightJustified(n, ' ', true);
    default:
        // A type without a case yields no bytes and so fails the comparison with the unit's text.
        return {};
    }
}

class FirePayeeLayoutGolden : public testing::TestWithParam<fire::FirePayeeLayout>
{
};

} // namespace

TEST_P(FirePayeeLayoutGolden, EveryFieldLandsWhereTheLayoutSays)
{
    const fire::FirePayeeLayout& layout = GetParam();
    const FormEntry* form = FormCatalogue::find(layout.formId);
    ASSERT_TRUE(form);

    FireTestRow row;
    row.set("Recip.Seq", "1").set("Recip.Name1", "Golden Payee").set("Recip.State", "TX");
    row.set("Recip.Address1", "1 Gold St").set("Recip.City", "Austin").set("Recip.ZipCode", "73301");
    QHash<QString, QString> stored;
    for (size_t i = 0; i < form->fields.size(); ++i) {
        const FormField& f = form->fields[i];
        stored.insert(q(f.key), sampleValue(layout.formId, f, unitOf(layout, f.key), int(i)));
        row.set("FormDetail." + q(f.key), stored.value(q(f.key)));
    }
    // A joined unit holds its texts and its year's four digits, a blank between each.
    for (const fire::FireJoinedField& joined : fire::kJoinedFields) {
        if (joined.formId != layout.formId)
            continue;
        // The year replaces the sample value set in the loop above, so this has to come after it.
        // The joined text is kept under the unit's key, where the comparison looks it up: texts A
        // and B give "A B 2011".
        row.set("FormDetail." + q(joined.year), "01/01/2011");
        QStringList parts;
        for (std::string_view text : joined.texts)
            parts << stored.value(q(text));
        stored.insert(q(joined.key), parts.join(' ') + " 2011");
    }

    FireRecordWriter w(testTransmitter());
    w.beginPayer("C1", "2012");
    w.beginGroup(q(layout.formId));
    QByteArray b;
    ASSERT_TRUE(w.GetBRecord(row, b)) << w.lastError().toStdString();
    ASSERT_EQ(b.size(), 750);
    EXPECT_TRUE(b.endsWith("\r\n"));

    QStringList codes;
    for (const cSpecUnit& u : layout.units) {
        const QByteArray got = b.mid(u.start - 1, u.length);
        if (u.type == FireType::Blank) {
            EXPECT_EQ(got.trimmed(), "") << layout.formId << " " << u.start;
            continue;
        }
        if (u.type == FireType::CurCFSCode) {
            EXPECT_EQ(got, "  ") << layout.formId; // TX takes no part
            continue;
        }
        // Units from other sources have no stored value here, so expectedText() gives zeros for
        // amounts and numbers and blanks for texts.
        const QString value = u.source == FireSource::FormDetail ? stored.value(q(u.key)) : QString();
        EXPECT_EQ(got.toStdString(), expectedText(u, value).toStdString())
            << layout.formId << " " << u.key << " at " << u.start << "-" << u.length;
        if (!u.amountCode.empty() && u.amountCode.size() == 1 && !value.isEmpty())
            codes << q(u.amountCode);
    }
    // Sorting puts digits before letters, the ascending order the payer record needs, whatever
    // order the units come in.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(w.amountCodes(), codes.join(QString()));

    // The record passes the publication's checks inside a file of its own.
    QByteArray c, a, t, f;
    QList<QByteArray> k;
    // The payer record is asked for after the payee, C and K records, as its amount codes come
    // from the payees, but it stands before them in the file put together below.
    ASSERT_TRUE(w.GetCRecord(c) && w.GetKRecords(k)
        && w.GetARecord(FireTestRow(true)
                            .set("Name1", "P")
                            .set("TaxID", "123456789")
                            .set("Address1", "1 A St")
                            .set("City", "B")
                            .set("State", "TX")
                            .set("ZipCode", "73301"),
            a));
    w.endGroup();
    // T and F carry payee counts, so they come after the group has ended.
    ASSERT_TRUE(w.GetTRecord(t) && w.GetFRecord(f));
    EXPECT_EQ(FireFileValidator::validate(t + a + b + c + k.join() + f).join('\n').toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(AllForms, FirePayeeLayoutGolden, testing::ValuesIn(fire::kPayeeLayouts),
    [](const testing::TestParamInfo<fire::FirePayeeLayout>& info) { return "F" + std::string(info.param.formId); });

// A box the file writes through a Y/N translation is read as a check box by the save and the
// validation too, so that what the file refuses ("X", "1") they refuse.
TEST(FirePayeeLayouts, EveryTranslatedMarkIsReadAsACheckBox)
{
    for (const fire::FirePayeeLayout& layout : fire::kPayeeLayouts)
        for (const cSpecUnit& u : layout.units) {
            if (u.source == FireSource::FormDetail && u.translation.starts_with("Y=")) {
                EXPECT_EQ(FormRules::BoxReadingOf(layout.formId, u.key).kind, FormRules::BoxReading::Kind::CheckBox)
                    << layout.formId << " " << u.key;
            }
        }
}

TEST(FirePayeeLayouts, EveryFormButTheOneWithoutElectronicFilingHasALayout)
{
    int withLayout = 0;
    for (const FormEntry& form : FormCatalogue::kForms)
        withLayout += fire::SetBIndSpecs(form.formId).empty() ? 0 : 1;
    // A new form with a layout changes this number. The lookup minds upper and lower case, so
    // "1099misc" below finds nothing.
    EXPECT_EQ(withLayout, 28);
    EXPECT_TRUE(fire::SetBIndSpecs("1042S").empty());
    EXPECT_TRUE(fire::SetBIndSpecs("1099misc").empty());
}
