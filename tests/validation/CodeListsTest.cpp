/*
 * Pins which codes cValidator accepts for states, the 1042-S, the 1099-R and 1099-SA distributions
 * and W-2G wagers. The state and two-character 1099-R lists are tried over whole alphabets and the
 * accepted codes counted, so that an added code shows as well as a lost one; the others are
 * checked by samples. Apart from ValidState, the checks take their text by reference and may
 * rewrite it, so each call gets a string of its own.
 */
#include "validation/cValidator.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(CodeLists, ValidStateTakesExactlyTheSixtyOneCodes)
{
    const QStringList accepted = QStringLiteral(
        "AL AK AZ AR CA CO CT DE FL GA HI ID IL IN IA KS KY LA ME MD MA MI MN MS MO MT NE NV NH NJ NM NY NC ND OH OK "
        "OR PA RI SC SD TN TX UT VT VA WA WV WI WY DC AS FM GU MH MP PR VI AE AA AP")
                                     .split(u' ');
    ASSERT_EQ(accepted.size(), 61);
    // Counted from the validator's answers over all 676 pairs of capitals. A code written twice in
    // the list above would still leave its size at 61, but a validator agreeing with that list
    // would then count only 60.
    int count = 0;
    for (QChar a = u'A'; a <= u'Z'; a = QChar(a.unicode() + 1)) {
        for (QChar b = u'A'; b <= u'Z'; b = QChar(b.unicode() + 1)) {
            const QString code = QString(a) + b;
            EXPECT_EQ(cValidator::ValidState(code), accepted.contains(code)) << code.toStdString();
            count += cValidator::ValidState(code);
        }
    }
    EXPECT_EQ(count, 61);
    EXPECT_TRUE(cValidator::ValidState(QStringLiteral("ny")));
    // Letter case is forgiven, but blanks are not trimmed: "NY" with a blank on either side is
    // refused.
    for (const char* bad : {" NY", "NY ", "XX", "PW", "UM", ""})
        EXPECT_FALSE(cValidator::ValidState(QString::fromUtf8(bad))) << bad;
}

TEST(CodeLists, Codes1042S)
{
    struct Case
    {
        bool (*check)(QString&);
        const char* code;
        bool valid;
    } cases[] = {
        {&cValidator::IsValidIncomeCode, "17", true},
        {&cValidator::IsValidIncomeCode, "50", true},
        {&cValidator::IsValidIncomeCode, "20", false},
        {&cValidator::IsValidIncomeCode, "44", false},
        {&cValidator::IsValidIncomeCode, "6", false},
        {&cValidator::IsValidIncomeCode, " 01", false},
        {&cValidator::IsValidExemptionCode, "10", true},
        {&cValidator::IsValidExemptionCode, "11", false},
        {&cValidator::IsValidRecipientCode, "22", true},
        {&cValidator::IsValidRecipientCode, "19", false},
        {&cValidator::IsValidRecipientCode, "", false},
    };
    for (const Case& c : cases) {
        QString code = QString::fromUtf8(c.code);
        EXPECT_EQ(c.check(code), c.valid) << c.code;
    }
    QString code = QStringLiteral("aa");
    EXPECT_FALSE(cValidator::IsValidIncomeCode(code));
    EXPECT_EQ(code, u"AA"); // upper-cased in place

    EXPECT_EQ(cValidator::GetValid1042SExemptionCode(), u"01, 02, 03, 04, 05, 06, 07, 08, 09, 10");
    EXPECT_EQ(cValidator::GetValid1042SRecipientCode(),
        u"01, 02, 03, 04, 05, 06, 07, 08, 09, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22");
    // The list's order is part of what is checked, and it is not numeric: 29, 30, 31 and 33 stand
    // between 05 and 06.
    EXPECT_TRUE(cValidator::GetValid1042SIncomeCode().startsWith(u"01, 02, 03, 04, 05, 29, 30, 31, 33, 06"));
    EXPECT_EQ(cValidator::GetValid1042SIncomeCode().split(QStringLiteral(", ")).size(), 40);
}

TEST(CodeLists, DistributionAndWagerCodes)
{
    // Counts ordered pairs, so a combination good both ways round adds two: "4G" and "G4" are two
    // of the 48. A doubled character would add only one.
    int twoCharacterCodes = 0;
    const QString alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    for (QChar a : alphabet) {
        for (QChar b : alphabet) {
            QString code = QString(a) + b;
            QString reversed = QString(b) + a;
            const bool valid = cValidator::IsValid1099RDistribCode(code);
            EXPECT_EQ(valid, cValidator::IsValid1099RDistribCode(reversed)) << code.toStdString();
            twoCharacterCodes += valid;
        }
    }
    EXPECT_EQ(twoCharacterCodes, 48);
    for (const char* good : {"7", "7a", "A7", "4G", "G4", "W", "6w"}) {
        QString code = QString::fromUtf8(good);
        EXPECT_TRUE(cValidator::IsValid1099RDistribCode(code)) << good;
    }
    // A letter good in a pair need not be good alone, and a trailing blank counts as a character:
    // "7" passes where "7 " does not.
    for (const char* bad : {"C", "77", "1A", "7 ", "12B", "", "0"}) {
        QString code = QString::fromUtf8(bad);
        EXPECT_FALSE(cValidator::IsValid1099RDistribCode(code)) << bad;
    }
    QString code = QStringLiteral("7a");
    cValidator::IsValid1099RDistribCode(code);
    EXPECT_EQ(code, u"7A");

    for (const char* sa : {"1", "6"}) {
        QString c = QString::fromUtf8(sa);
        EXPECT_TRUE(cValidator::IsValid1099SADistribCode(c)) << sa;
    }
    // The accepted samples are the ends of the range 1 to 6; 7 and 0 lie just outside it.
    for (const char* sa : {"7", "0", "12", ""}) {
        QString c = QString::fromUtf8(sa);
        EXPECT_FALSE(cValidator::IsValid1099SADistribCode(c)) << sa;
    }
    for (const char* w : {"1", "9"}) {
        QString c = QString::fromUtf8(w);
        EXPECT_TRUE(cValidator::IsValidW2GWagerCode(c)) << w;
    }
    for (const char* w : {"0", "10", ""}) {
        QString c = QString::fromUtf8(w);
        EXPECT_FALSE(cValidator::IsValidW2GWagerCode(c)) << w;
    }
}
