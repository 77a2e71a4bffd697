/*
 * Checks which copies of a form are offered for printing and which report definition each one
 * leads to. Captions gives the list for a form and year together with the index selected at first,
 * and ReportName turns year, form and one caption into a report name. The names are tested from a
 * table of cases, the lists form by form.
 */
#include "reports/PrintCopies.h"

#include <gtest/gtest.h>

namespace {

struct NameCase
{
    const char* year;
    const char* formId;
    const char* caption;
    const char* report;
};

class ReportNames : public testing::TestWithParam<NameCase>
{
};

TEST_P(ReportNames, FollowYearFormAndCaption)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(PrintCopies::ReportName(c.year, c.formId, c.caption), QString::fromUtf8(c.report));
}

// The name joins year, form and a short form of the caption, without the text after the dash. Some
// do not follow the caption's letters: "Copy BI" becomes CopyBAndInstr and "Copy C2" becomes
// CopyC2andAddress, while "Copy BC2" stays CopyBC2.
INSTANTIATE_TEST_SUITE_P(Captions, ReportNames,
    testing::Values(NameCase {"2012", "1099MISC", "Copy B - For Recipient", "2012_1099MISC_CopyB"},
        NameCase {"2012", "1099MISC", "Copy 1 - For State Tax Dept.", "2012_1099MISC_Copy1"},
        NameCase {"2012", "1099R", "Copy BI - For Recipient", "2012_1099R_CopyBAndInstr"},
        NameCase {"2012", "1099R", "Copy C2 - For Recipient's records", "2012_1099R_CopyC2andAddress"},
        NameCase {"2010", "1099R", "Copy BC2 - For Recipient Combined", "2010_1099R_CopyBC2"},
        NameCase {"2010", "1099R", "Instructions - For Recipient Combined Instructions", "2010_1099R_Instructions"},
        NameCase {"2009", "W2G", "Copy BC - Copy B & C Combined", "2009_W2G_CopyBC"},
        NameCase {"2010", "W2G", "Copy BC - Copy B & C Combined", "2010_W2G_CopyBC"},
        NameCase {"2012", "W2G", "Copy BC - Copy B & C Combined", "2012_W2G_CopyBC"},
        NameCase {"2012", "1042S", "Instructions - Instructions for Recipient", "2012_1042S_Instructions"},
        NameCase {"2012", "1099B", "Instructions - Instructions for Recipient", "2012_1099B_Instructions"},
        NameCase {"2012", "1098C", "Copy D - For Donee", "2012_1098C_CopyD"}));

TEST(CopyLists, FollowTheFormYear)
{
    const auto r2012 = PrintCopies::Captions(QStringLiteral("1099R"), QStringLiteral("2012"));
    EXPECT_EQ(r2012.captions,
        QStringList({"Copy BI - For Recipient", "Copy C2 - For Recipient's records", "Copy D - For Payer"}));
    EXPECT_EQ(r2012.selected, 0);

    // The form is found in lower case too.
    const auto r2010 = PrintCopies::Captions(QStringLiteral("1099r"), QStringLiteral("2010"));
    // The size is asserted first, so that a short list ends the test before selected is used as an
    // index.
    ASSERT_EQ(r2010.captions.size(), 7);
    EXPECT_EQ(r2010.captions[r2010.selected], QStringLiteral("Copy BC2 - For Recipient Combined"));
    const auto r2009 = PrintCopies::Captions(QStringLiteral("1099R"), QStringLiteral("2009"));
    ASSERT_EQ(r2009.captions.size(), 5);
    EXPECT_EQ(r2009.captions[r2009.selected], QStringLiteral("Copy B - For Recipient"));

    EXPECT_TRUE(PrintCopies::Captions(QStringLiteral("1099B"), QStringLiteral("2012"))
                    .captions.contains(QStringLiteral("Instructions - Instructions for Recipient")));
    // The instructions page joins the 1099-B list with 2012; a year earlier it is absent.
    EXPECT_FALSE(PrintCopies::Captions(QStringLiteral("1099B"), QStringLiteral("2011"))
                     .captions.contains(QStringLiteral("Instructions - Instructions for Recipient")));
    EXPECT_EQ(PrintCopies::Captions(QStringLiteral("W2G"), QStringLiteral("2012")).captions,
        QStringList({"Copy BC - Copy B & C Combined", "Copy D - For Payer"}));
    // A form year that is not a number takes the current tables.
    EXPECT_EQ(PrintCopies::Captions(QStringLiteral("W2G"), QStringLiteral("")).captions.size(), 2);
    EXPECT_TRUE(PrintCopies::Captions(QStringLiteral("1099XYZ"), QStringLiteral("2012")).captions.isEmpty());
    // With no captions there is nothing to select, so a caller has to expect -1 before indexing
    // the list.
    EXPECT_EQ(PrintCopies::Captions(QStringLiteral("1099XYZ"), QStringLiteral("2012")).selected, -1);
}

} // namespace
