// Where the paper form puts boxes relative to each other, checked on the built panels: pairs that
// stand side by side on one level, and boxes that stand one under the other.
#include "PanelFixture.h"

#include <QWidget>

namespace {

enum class Relation
{
    LeftOf, // the first stands on the level of the second, wholly left of it
    Above, // the first stands wholly above the second
    OverInItsColumn, // the first stands wholly above the second, both left-aligned in one column
};

struct Placement
{
    const char* formId;
    const char* first;
    Relation relation;
    const char* second;
};

const Placement kPlacements[] = {
    // 1042-S: names side by side, line 13e in its order, the TIN types in one row under box 14.
    {"1042S", "lblCompInfo_0", Relation::LeftOf, "lblCompInfo_1"},
    {"1042S", "txtRecipInfo_Name1", Relation::LeftOf, "txtRecipInfo_Name2"},
    {"1042S", "txtRecipInfo_City", Relation::LeftOf, "txtRecipInfo_State"},
    {"1042S", "txtRecipInfo_State", Relation::LeftOf, "txtFormInfo_RecipProvCode"},
    {"1042S", "txtFormInfo_RecipProvCode", Relation::LeftOf, "txtFormInfo_RecipCountryCode"},
    {"1042S", "txtFormInfo_RecipCountryCode", Relation::LeftOf, "txtRecipInfo_ZipCode"},
    {"1042S", "txtRecipInfo_TaxID", Relation::Above, "cbRecipUSTINType_0"},
    {"1042S", "cbRecipUSTINType_0", Relation::LeftOf, "cbRecipUSTINType_1"},
    {"1042S", "cbRecipUSTINType_3", Relation::LeftOf, "cbRecipUSTINType_4"},
    {"1042S", "cbRecipUSTINType_4", Relation::Above, "txtRecipInfo_Name1"},
    {"1042S", "txtFormInfo_NQIFlowThroughPTPName1", Relation::LeftOf, "txtFormInfo_NQIFlowThroughPTPName2"},
    {"1042S", "txtFormInfo_NQIFlowThroughPTPCity", Relation::LeftOf, "txtFormInfo_NQIFlowThroughPTPStateCode"},
    {"1042S", "txtFormInfo_NQIFlowThroughPTPProvCode", Relation::LeftOf, "lblNQICC"},
    {"1042S", "lblNQICC", Relation::LeftOf, "txtFormInfo_NQIFlowThroughPTPZipCode"},
    {"1042S", "txtFormInfo_PayersName", Relation::LeftOf, "txtFormInfo_PayersUSTIN"},
    // 1099-B: boxes 9 to 12 two to a row.
    {"1099B", "txtFormInfo_ProfitOrLossCur", Relation::LeftOf, "txtFormInfo_UnProfitOrLossPrior"},
    {"1099B", "txtFormInfo_UnProfitOrLossCur", Relation::LeftOf, "txtFormInfo_AggregrateProfitOrLoss"},
    {"1099B", "txtFormInfo_ProfitOrLossCur", Relation::Above, "txtFormInfo_UnProfitOrLossCur"},
    // 1099-H: the payer's names on one line; January to June in one column, each month beside the
    // month six later.
    {"1099H", "lblCompInfo_0", Relation::LeftOf, "lblCompInfo_1"},
    {"1099H", "txtFormInfo_AmtAdvPayJan", Relation::LeftOf, "txtFormInfo_AmtAdvPayJuly"},
    {"1099H", "txtFormInfo_AmtAdvPayJune", Relation::LeftOf, "txtFormInfo_AmtAdvPayDec"},
    {"1099H", "txtFormInfo_AmtAdvPayJan", Relation::OverInItsColumn, "txtFormInfo_AmtAdvPayJune"},
    {"1099H", "txtFormInfo_AmtAdvPayJuly", Relation::OverInItsColumn, "txtFormInfo_AmtAdvPayDec"},
};

class PanelArrangement : public PanelTest, public ::testing::WithParamInterface<Placement>
{
};

TEST_P(PanelArrangement, BoxesStandWhereThePaperFormPutsThem)
{
    const Placement& c = GetParam();
    auto p = panel(c.formId);
    const QWidget* a = p->findChild<QWidget*>(QString::fromUtf8(c.first));
    const QWidget* b = p->findChild<QWidget*>(QString::fromUtf8(c.second));
    ASSERT_TRUE(a && b) << c.first << " / " << c.second;
    const QRect ra = a->geometry();
    const QRect rb = b->geometry();
    if (c.relation == Relation::LeftOf) {
        EXPECT_EQ(ra.top(), rb.top()) << c.first << " and " << c.second << " are not on one level";
        EXPECT_LT(ra.right(), rb.left()) << c.first << " does not stand left of " << c.second;
    } else {
        EXPECT_LT(ra.bottom(), rb.top()) << c.first << " does not stand above " << c.second;
        if (c.relation == Relation::OverInItsColumn) {
            EXPECT_EQ(ra.left(), rb.left()) << c.first << " and " << c.second << " are not in one column";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, PanelArrangement, ::testing::ValuesIn(kPlacements), [](const auto& info) {
    const Placement& c = info.param;
    return std::string(c.formId) + "_" + std::to_string(info.index);
});

} // namespace
