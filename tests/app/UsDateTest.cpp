#include "app/UsDate.h"

#include <gtest/gtest.h>

// The one reading of a typed date: what it takes is what entry, import, validation and the FIRE
// file take, so a text that is a date in one of them is a date in all.
TEST(UsDate, TheDateIsTheWholeText)
{
    const struct
    {
        const char* text;
        QDate date; // invalid: no date
    } cases[] = {
        {"3/5/2012", QDate(2012, 3, 5)},
        {"03-05-12", QDate(2012, 3, 5)},
        {"2012-03-05", QDate(2012, 3, 5)},
        {" Mar 5, 2012 ", QDate(2012, 3, 5)},
        {"5 March 2012", QDate(2012, 3, 5)},
        {"3/5/2012 2:07 PM", QDate(2012, 3, 5)},
        {"2/29/2012", QDate(2012, 2, 29)},
        {"2/30/2012", {}},
        {"13/45/2012", {}},
        {"01/02/20123", {}}, // a fifth digit of the year is no part of a date
        // A year has two digits or four: three ("2012" cut short) or one is no year.
        {"01/02/201", {}},
        {"1/2/100", {}},
        {"1/2/5", {}},
        {"201-01-02", {}},
        {"Sep 30 201", {}},
        {"30 September 201", {}},
        {"03/04/2012 approx", {}}, // nor is a word after it
        {"about 03/04/2012", {}},
        {"3/5/2012/7", {}},
        {"2013", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const std::optional<QDate> read = UsDate::Read(QString::fromLatin1(c.text));
        EXPECT_EQ(read.value_or(QDate()), c.date) << c.text;
    }
}

TEST(UsDate, AYearIsFourDigitsOrTheYearOfADate)
{
    EXPECT_EQ(UsDate::ReadYear(u"2011"), 2011);
    EXPECT_EQ(UsDate::ReadYear(u" 2011 "), 2011);
    EXPECT_EQ(UsDate::ReadYear(u"01/01/2005"), 2005); // as an import stores a year
    EXPECT_EQ(UsDate::ReadYear(u"11"), std::nullopt);
    EXPECT_EQ(UsDate::ReadYear(u"20x5"), std::nullopt);
    EXPECT_EQ(UsDate::ReadYear(u"1700"), std::nullopt);
    EXPECT_EQ(UsDate::ReadYear(u"20115"), std::nullopt);
    EXPECT_EQ(UsDate::ReadYear(u"03/04/2012 approx"), std::nullopt);
    EXPECT_EQ(UsDate::ReadYear(u"01/02/201"), std::nullopt);
}
