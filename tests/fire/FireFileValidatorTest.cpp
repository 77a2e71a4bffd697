/*
 * Checks FireFileValidator against a ten-record file built by hand, without the engine, and
 * against spoiled copies of it. validRecords() lays out the records in file order and join() turns
 * them into the bytes that validate() reads. The intact file must give no problems; a Fault
 * changes the record list through breakIt, and the problems then found must contain its expected
 * text. The faults address records by index and bytes by offset, so a change to validRecords() has
 * to be carried into them.
 */
#include "FireFileValidator.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One record written by hand: 750 blanks, the fields placed at their 1-based positions, CR LF.
QByteArray record(const std::vector<std::pair<int, QByteArray>>& fields)
{
    QByteArray r(750, ' ');
    // The record type is read from the first field given, so a B record has to list position 1
    // first. The zeros cover positions 55-246, sixteen amounts of 12 digits, and go in before the
    // fields so that a named amount overwrites them.
    if (!fields.empty() && fields.front().second.startsWith('B'))
        r.replace(54, 192, QByteArray(192, '0')); // payment amounts not named below are zeros
    for (const auto& [pos, text] : fields)
        r.replace(pos - 1, text.size(), text);
    r.replace(748, 2, "\r\n");
    return r;
}

QByteArray seq(int n)
{
    return QByteArray::number(n).rightJustified(8, '0');
}
// Cents padded with zeros to the width; the minus sign takes the first position, so money(-2550)
// is "-00000002550". A value wider than the field is not cut and would run over the next one.
QByteArray money(qint64 cents, int width = 12)
{
    return cents < 0 ? "-" + QByteArray::number(-cents).rightJustified(width - 1, '0')
                     : QByteArray::number(cents).rightJustified(width, '0');
}

// A small valid file: one 1099-MISC payer in the combined program with two payees (one in OH),
// then a 1099-INT payer with one payee and no state records.
std::vector<QByteArray> validRecords()
{
    // Indexes the faults rely on: 0 T, 1 A, 2 and 3 B, 4 C, 5 K, 6 A, 7 B, 8 C, 9 F. The sequence
    // number of a record is its index plus one.
    std::vector<QByteArray> r;
    r.push_back(record({{1, "T2012"}, {7, "123456789"}, {16, "ABC12"}, {30, "TRANSMITTER"}, {270, "MA01970"},
        {296, seq(3)}, {500, seq(1)}, {518, "I"}}));
    const std::pair<int, QByteArray> payerAddress[] = {{134, "1 MAIN ST"}, {174, "COLUMBUS"}, {216, "43215    "}};
    const std::pair<int, QByteArray> payeeAddress[] = {{368, "2 ELM ST"}, {448, "TOWN"}, {490, "123456789"}};
    // The address is appended behind the record's own fields, which keeps position 1 in front,
    // where record() looks for the record type.
    const auto with = [](std::vector<std::pair<int, QByteArray>> fields, const auto& more) {
        fields.insert(fields.end(), std::begin(more), std::end(more));
        return fields;
    };
    // "A20121" sets the combined federal/state indicator in position 6, which the K record below
    // calls for; the codes "17" match the payees' amounts 1 and 7.
    r.push_back(record(
        with({{1, "A20121"}, {12, "111222333"}, {26, "A"}, {28, "17"}, {53, "PAYER ONE"}, {133, "0"}, {500, seq(2)}},
            payerAddress)));
    // Amount n starts at position 55 + 12 * (n - 1), so the 2550 cents at 127 are amount 7. The
    // code 39 at 747 and the 500 cents of state tax at 723 come back in the K record.
    r.push_back(record(with({{1, "B2012"}, {11, "2"}, {12, "222334444"}, {55, money(100000)}, {127, money(2550)},
                                {248, "PAYEE ONE"}, {500, seq(3)}, {723, money(500)}, {735, money(0)}, {747, "39"}},
        payeeAddress)));
    // With one cent in amount 1 the direct sales indicator at 547 does not stand alone. The blank
    // code at 747 leaves this payee out of the K record.
    r.push_back(record(with({{1, "B2012"}, {11, "1"}, {12, "         "}, {55, money(1)}, {248, "PAYEE TWO"},
                                {500, seq(4)}, {723, money(0)}, {735, money(0)}, {547, "1"}},
        payeeAddress)));
    QByteArray c = record({{1, "C"}, {2, seq(2)}, {500, seq(5)}});
    // Total n starts at offset 15 + 18 * (n - 1). Index 0 is 100000 + 1 = 100001 cents from both
    // payees, index 6 the 2550 of the first one.
    for (int k = 0; k < 16; ++k)
        c.replace(15 + 18 * k, 18, money(k == 0 ? 100001 : k == 6 ? 2550 : 0, 18));
    r.push_back(c);
    QByteArray k
        = record({{1, "K"}, {2, seq(1)}, {500, seq(6)}, {707, money(500, 18)}, {725, money(0, 18)}, {747, "39"}});
    for (int i = 0; i < 16; ++i)
        k.replace(15 + 18 * i, 18, money(i == 0 ? 100000 : i == 6 ? 2550 : 0, 18));
    r.push_back(k);
    r.push_back(record(
        with({{1, "A2012"}, {12, "111222333"}, {26, "6"}, {28, "1"}, {53, "PAYER ONE"}, {133, "1"}, {500, seq(7)}},
            payerAddress)));
    r.push_back(record(with({{1, "B2012"}, {12, "999887777"}, {55, money(42)}, {248, "PAYEE THREE"}, {500, seq(8)},
                                {723, money(0)}, {735, money(0)}},
        payeeAddress)));
    QByteArray c2 = record({{1, "C"}, {2, seq(1)}, {500, seq(9)}});
    for (int i = 0; i < 16; ++i)
        c2.replace(15 + 18 * i, 18, money(i == 0 ? 42 : 0, 18));
    r.push_back(c2);
    r.push_back(record({{1, "F"}, {2, seq(2)}, {10, QByteArray(21, '0')}, {50, seq(3)}, {500, seq(10)}}));
    return r;
}

QByteArray join(const std::vector<QByteArray>& records)
{
    QByteArray out;
    for (const QByteArray& r : records)
        out += r;
    return out;
}

// One way to spoil the valid records. The name becomes part of the test's name, so it must stay
// unique after the function at the end of the list has replaced its blanks and signs.
struct Fault
{
    const char* name;
    std::function<void(std::vector<QByteArray>&)> breakIt;
    const char* expected; // a piece of the problem text
};

class FireFileValidatorFaults : public testing::TestWithParam<Fault>
{
};

} // namespace

TEST(FireFileValidator, AcceptsAWellFormedFile)
{
    EXPECT_EQ(FireFileValidator::validate(join(validRecords())).join('\n').toStdString(), "");
}

TEST(FireFileValidator, RejectsAFileThatIsNotWholeRecords)
{
    EXPECT_FALSE(FireFileValidator::validate(join(validRecords()).chopped(1)).isEmpty());
    EXPECT_FALSE(FireFileValidator::validate(QByteArray()).isEmpty());
}

TEST_P(FireFileValidatorFaults, FindsTheFault)
{
    std::vector<QByteArray> records = validRecords();
    GetParam().breakIt(records);
    const QStringList problems = FireFileValidator::validate(join(records));
    // The next check looks only for the expected text among all the problems, so further ones
    // caused by the same change do not fail the test.
    ASSERT_FALSE(problems.isEmpty()) << GetParam().name;
    EXPECT_TRUE(problems.join('\n').contains(QLatin1String(GetParam().expected))) << problems.join('\n').toStdString();
}

// Offsets here are 0-based, one less than the positions in the expected texts: offset 260 is
// reported as position 261.
INSTANTIATE_TEST_SUITE_P(Cases, FireFileValidatorFaults,
    testing::Values(Fault {"line end", [](auto& r) { r[2][749] = ' '; }, "CR LF"},
        Fault {"control character", [](auto& r) { r[2][260] = '\t'; }, "position 261"},
        Fault {"non-ASCII", [](auto& r) { r[2][260] = char(0xC9); }, "position 261"},
        Fault {"sequence gap", [](auto& r) { r[3].replace(499, 8, seq(5)); }, "sequence number 5, expected 4"},
        Fault {"no T first", [](auto& r) { std::swap(r[0], r[1]); }, "does not begin"},
        Fault {"no F last", [](auto& r) { r.pop_back(); }, "does not end"},
        Fault {"B outside a group", [](auto& r) { std::swap(r[4], r[3]); }, "outside a payer group"},
        Fault {"K before C", [](auto& r) { std::swap(r[4], r[5]); }, "not after an end of payer"},
        Fault {"letter in amount", [](auto& r) { r[2][60] = 'X'; }, "not an amount"},
        Fault {"code missing", [](auto& r) { r[1].replace(27, 16, QByteArray(16, ' ')); }, "has no code 1"},
        Fault {"no amount codes",
            [](auto& r) {
                // The payee's 42 cents and their control total go to zero along with the codes;
                // otherwise the amount without its code would be a second fault.
                r[6].replace(27, 16, QByteArray(16, ' '));
                r[7].replace(54, 12, money(0));
                r[8].replace(15, 18, money(0, 18));
            },
            "amount codes (28-43) are blank"},
        Fault {"codes unsorted", [](auto& r) { r[1].replace(27, 2, "71"); }, "not ascending"},
        Fault {"C total", [](auto& r) { r[4].replace(15, 18, money(100000, 18)); }, "control total 1 is 100000"},
        Fault {"C count", [](auto& r) { r[4].replace(1, 8, seq(3)); }, "number of payees 3, group has 2"},
        Fault {"K total", [](auto& r) { r[5].replace(123, 18, money(0, 18)); }, "control total 7 is 0"},
        Fault {
            "K state tax", [](auto& r) { r[5].replace(706, 18, money(1, 18)); }, "state income tax withheld total 1"},
        Fault {"K missing", [](auto& r) { r.erase(r.begin() + 5); }, "combined federal/state filer"},
        Fault {"unknown state code", [](auto& r) { r[2].replace(746, 2, "99"); }, "code \"99\" is unknown"},
        Fault {"T payee total", [](auto& r) { r[0].replace(295, 8, seq(2)); }, "total number of payees 2"},
        Fault {"F payer count", [](auto& r) { r.back().replace(1, 8, seq(1)); }, "number of payer records 1"},
        Fault {"F zeros", [](auto& r) { r.back()[12] = ' '; }, "10-30"},
        Fault {"type of return", [](auto& r) { r[6].replace(25, 2, "ZZ"); }, "type of return"},
        Fault {"corrected indicator", [](auto& r) { r[7][5] = 'X'; }, "corrected return indicator"},
        Fault {"a correction among originals", [](auto& r) { r[7][5] = 'G'; },
            "mixes 2 original returns and 1 corrections"},
        Fault {"negative amount on 1099-MISC", [](auto& r) { r[2].replace(126, 12, money(-2550)); },
            "payment amount 7 is negative on type of return A"},
        Fault {
            "negative tax withheld", [](auto& r) { r[2].replace(722, 12, money(-500)); }, "tax withheld is negative"},
        Fault {"code not of the form", [](auto& r) { r[6].replace(27, 2, "F "); }, "amount code F is not one of"},
        Fault {"second payment year",
            [](auto& r) {
                // Payer and payee change together, so the group agrees in itself and only differs
                // from the T record.
                r[6].replace(1, 4, "2011");
                r[7].replace(1, 4, "2011");
            },
            "payment year 2011 differs from the transmitter's 2012"},
        Fault {"direct sales without code 1",
            [](auto& r) {
                // The second payee loses its one cent, which leaves the indicator alone, and the C
                // total drops from 100001 to 100000 to stay equal to the sum.
                r[1].replace(27, 2, "7 ");
                r[3].replace(54, 12, money(0));
                r[4].replace(15, 18, money(100000, 18));
            },
            "direct sales indicator alone"},
        Fault {"payee address", [](auto& r) { r[3].replace(367, 40, QByteArray(40, ' ')); },
            "payee mailing address (368-407) is blank"},
        Fault {"payee city", [](auto& r) { r[7].replace(447, 40, QByteArray(40, ' ')); }, "payee city"},
        Fault {"payer address", [](auto& r) { r[1].replace(133, 40, QByteArray(40, ' ')); }, "payer shipping address"},
        Fault {"payer TIN", [](auto& r) { r[1].replace(11, 9, QByteArray(9, ' ')); }, "payer TIN"},
        Fault {"cut ZIP code", [](auto& r) { r[2].replace(489, 9, "12345-678"); }, "is not a ZIP code"},
        Fault {"payer ZIP code", [](auto& r) { r[6].replace(215, 9, QByteArray(9, ' ')); },
            "payer ZIP code (216-224) is blank"},
        Fault {"payee ZIP code", [](auto& r) { r[7].replace(489, 9, QByteArray(9, ' ')); },
            "payee ZIP code (490-498) is blank"},
        Fault {"tape indicator", [](auto& r) { r[0].replace(408, 2, "LS"); }, "media number (409-416) are not blank"},
        Fault {"transmitter state", [](auto& r) { r[0].replace(269, 2, "TE"); },
            "company state (270-271) is not a state: \"TE\""},
        Fault {"vendor state", [](auto& r) { r[0].replace(638, 2, "MX"); }, "vendor state (639-640) is not a state"},
        Fault {"transmitter ZIP code", [](auto& r) { r[0].replace(271, 9, QByteArray(9, ' ')); },
            "company ZIP code (272-280) is blank"},
        Fault {"control code", [](auto& r) { r[0].replace(15, 5, "ABC  "); },
            "transmitter control code (16-20) is not five letters or digits: \"ABC  \""},
        Fault {"control code in lower case", [](auto& r) { r[0].replace(15, 5, "abc12"); },
            "transmitter control code (16-20)"}),
    [](const testing::TestParamInfo<Fault>& info) {
        // gtest takes only letters, digits and underscores in a test name: "F payer count" becomes
        // "F_payer_count". The cast keeps isalnum() from getting a negative char, which is
        // undefined.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });
