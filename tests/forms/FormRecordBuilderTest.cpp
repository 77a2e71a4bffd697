#include "forms/FormRecordBuilder.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// A panel that answers from a map of "KIND:key" entries and "" for anything else.
FormRecordBuilder::PanelReader Panel(const QMap<QString, QString>& values)
{
    return [values](const QString& kind, const QString& key) { return values.value(kind + u':' + key); };
}

TEST(FormRecordBuilder, BoxesOverwriteAndBoxlessFieldsKeepTheStoredValue)
{
    std::optional<cIRSForm> stored = cIRSForm::Create(u"1099R");
    stored->SetField(u"TradIRASEPSIMPLE", "1");
    stored->SetField(u"GrossDistribution", "10.00");
    stored->SetField(u"DistribCode", "7");
    const auto built = FormRecordBuilder::Build(u"1099R", &*stored,
        Panel({{"FORMINFO:GrossDistribution", "20.00"}, {"FORMINFO:DateDesigRothContrib", "2009"},
            {"CBFORMINFO:TotalDistribInd", "Y"}}));
    ASSERT_TRUE(built);
    EXPECT_EQ(built->Field(u"GrossDistribution"), "20.00");
    EXPECT_EQ(built->Field(u"TradIRASEPSIMPLE"), "1"); // no box: kept
    EXPECT_EQ(built->Field(u"DistribCode"), ""); // a box emptied by the user is empty
    EXPECT_EQ(built->Field(u"DateDesigRothContrib"), "01/01/2009");
    EXPECT_EQ(built->Field(u"TotalDistribInd"), "Y");

    // A new recipient has nothing stored: a boxless field stays empty.
    const auto fresh = FormRecordBuilder::Build(u"1099R", nullptr, Panel({}));
    EXPECT_EQ(fresh->Field(u"TradIRASEPSIMPLE"), "");
    EXPECT_EQ(fresh->Field(u"DateDesigRothContrib"), "");
    EXPECT_FALSE(FormRecordBuilder::Build(u"1099X", nullptr, Panel({})));
}

// A Yes/No pair with neither button set keeps what was stored; an answer set is saved.
TEST(FormRecordBuilder, YesNoPairWithoutAnAnswerKeepsTheStoredValue)
{
    std::optional<cIRSForm> stored = cIRSForm::Create(u"1098C");
    stored->SetField(u"DoneeInd", "");
    const auto kept = FormRecordBuilder::Build(u"1098C", &*stored, Panel({{"OBVAL:DoneeInd", ""}}));
    EXPECT_EQ(kept->Field(u"DoneeInd"), "");
    stored->SetField(u"DoneeInd", "X");
    EXPECT_EQ(FormRecordBuilder::Build(u"1098C", &*stored, Panel({}))->Field(u"DoneeInd"), "X");
    EXPECT_EQ(FormRecordBuilder::Build(u"1098C", &*stored, Panel({{"OBVAL:DoneeInd", "N"}}))->Field(u"DoneeInd"), "N");
    EXPECT_EQ(FormRecordBuilder::Build(u"1099A", nullptr, Panel({}))->Field(u"PersonalLiabInd"), "");
}

TEST(FormRecordBuilder, KindsFollowTheBoxes)
{
    struct Case
    {
        const char16_t* form;
        const char16_t* key;
        const char* kind;
    };
    const Case cases[] = {{u"1099B", u"GrossProcInd", "MCBFORMINFO"}, {u"1098C", u"DoneeInd", "OBVAL"},
        {u"1099A", u"PersonalLiabInd", "OBVAL"}, {u"1099C", u"PersonalLiabInd", "CBFORMINFO"},
        {u"1042S", u"RecipUSTINType", "MCBFORMINFO"}, {u"1042S", u"NQIFlowThroughPTPName3", ""},
        {u"1099MISC", u"CombFedStateCode", ""}, {u"1099MISC", u"Rents", "FORMINFO"},
        {u"5498", u"PostPonYear", "FORMINFO"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormRecordBuilder::KindOf(c.form, c.key), QString::fromLatin1(c.kind))
            << QString::fromUtf16(c.form).toStdString() << " " << QString::fromUtf16(c.key).toStdString();
}

} // namespace
