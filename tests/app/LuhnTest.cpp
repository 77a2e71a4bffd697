/*
 * Runs IsLuhnValid over a table of card numbers that covers the checksum, both length limits and
 * stray characters.
 */
#include "app/mccVD.h"

#include <gtest/gtest.h>

TEST(Luhn, CardNumbersOfTwelveToNineteenDigits)
{
    // A number can fail on length alone: "18" sums to 1*2 + 8 = 10, which passes the checksum, so
    // only the twelve-digit minimum rejects it.
    const struct
    {
        const char* number;
        bool valid;
    } cases[] = {
        {"4111111111111111", true},
        {"4111111111111112", false},
        {"5500005555555559", true},
        {"378282246310005", true},
        {"000000000000", true},
        {"4000000000006", true},
        {"4000000000007", false},
        {"6011000990139424", true},
        {"4222222222222220000", false},
        {"4111111111111111110", true},
        {"18", false},
        {"", false},
        {"00000000000", false}, // 11 digits
        {"00000000000000000000", false},
        {"4111-1111-1111-1111", false},
        {"411111111111111a", false},
        {" 4111111111111111", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLuhnValid(QString::fromLatin1(c.number)), c.valid) << c.number;
}
