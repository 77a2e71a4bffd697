#include "FireFileValidator.h"

#include <QMap>
#include <QSet>
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr int kRecordLength = 750;
constexpr int kAmountFields = 16; // payment amounts 1-9 and A-G
constexpr char kAmountCodes[] = "123456789ABCDEFG";

// Type of return codes of Publication 1220 (positions 26-27 of the payer record).
const QSet<QByteArray>& typesOfReturn()
{
    static const QSet<QByteArray> codes {"BT", "3", "X", "2", "8", "4", "B", "5", "P", "1", "F", "J", "6", "MC", "T",
        "A", "D", "7", "Q", "9", "S", "M", "L", "V", "K", "W", "N", "Z"};
    return codes;
}

// The amount codes Publication 1220 gives each type of return (tax year 2012).
const QMap<QByteArray, QByteArray>& amountCodesOf()
{
    static const QMap<QByteArray, QByteArray> codes {{"BT", "123456789ABCD"}, {"3", "1234"}, {"X", "46"}, {"2", "1"},
        {"8", "123457"}, {"4", "24"}, {"B", "2346789AB"}, {"5", "237"}, {"P", "2"}, {"1", "1236789ABCDE"},
        {"F", "1245679"}, {"J", "123456789ABCD"}, {"6", "12345689"}, {"MC", "1456789ABCDEFG"}, {"T", "12"},
        {"A", "12345678ABCDE"}, {"D", "123467"}, {"7", "123456789A"}, {"Q", "123"}, {"9", "12345689AB"}, {"S", "25"},
        {"M", "124"}, {"L", "12345689ABCDE"}, {"V", "12"}, {"K", "12345"}, {"W", "127"}, {"N", "34"}, {"Z", "3458"}};
    return codes;
}

// Types of return whose payment amounts may be negative (a loss): 1099-B and 1099-Q.
bool allowsNegative(const QByteArray& typeOfReturn)
{
    return typeOfReturn == "B" || typeOfReturn == "Q";
}

// Types of return whose payees may take part in the Combined Federal/State Filing program.
const QSet<QByteArray>& combinedTypes()
{
    static const QSet<QByteArray> codes {"1", "F", "6", "A", "D", "7", "9", "L"};
    return codes;
}

// Participating states' codes of the Combined Federal/State Filing program.
const QSet<QByteArray>& combinedStateCodes()
{
    static const QSet<QByteArray> codes {"01", "04", "05", "06", "07", "08", "10", "11", "13", "15", "16", "18", "19",
        "20", "22", "23", "24", "25", "27", "28", "29", "30", "31", "34", "35", "37", "38", "39", "45", "49", "51",
        "55"};
    return codes;
}

struct Record
{
    int number = 0; // 1-based position in the file
    QByteArray bytes;

    char type() const { return bytes.at(0); }
    // Positions are 1-based and inclusive, as Publication 1220 gives them.
    QByteArray field(int from, int to) const { return bytes.mid(from - 1, to - from + 1); }
    char at(int pos) const { return bytes.at(pos - 1); }
};

class Checker
{
public:
    QStringList problems;

    void fail(const Record& r, const QString& what)
    {
        problems << QStringLiteral("record %1 (%2): %3").arg(r.number).arg(QChar(r.type())).arg(what);
    }

    static bool allDigits(const QByteArray& s)
    {
        if (s.isEmpty())
            return false;
        for (char c : s)
            if (c < '0' || c > '9')
                return false;
        return true;
    }
    static bool allBlank(const QByteArray& s) { return s.trimmed().isEmpty() && !s.contains('\t'); }

    std::optional<qint64> number(const Record& r, int from, int to, const char* name)
    {
        const QByteArray s = r.field(from, to);
        if (!allDigits(s)) {
            fail(r, QStringLiteral("%1 (%2-%3) is not numeric: \"%4\"").arg(name).arg(from).arg(to).arg(s));
            return std::nullopt;
        }
        return s.toLongLong();
    }

    // A payment amount or control total: digits, or a sign in the leftmost position then digits.
    std::optional<qint64> amount(const Record& r, int from, int to, const QString& name)
    {
        const QByteArray s = r.field(from, to);
        QByteArray digits = s;
        int sign = 1;
        if (s.startsWith('-') || s.startsWith('+')) {
            sign = s.startsWith('-') ? -1 : 1;
            digits = s.mid(1);
        }
        if (!allDigits(digits)) {
            fail(r, QStringLiteral("%1 (%2-%3) is not an amount: \"%4\"").arg(name).arg(from).arg(to).arg(s));
            return std::nullopt;
        }
        return sign * digits.toLongLong();
    }

    void oneOf(const Record& r, int pos, const char* allowed, const char* name)
    {
        if (!QByteArray(allowed).contains(r.at(pos)))
            fail(r, QStringLiteral("%1 (%2) holds \"%3\"").arg(name).arg(pos).arg(QChar(r.at(pos))));
    }

    void year(const Record& r) { number(r, 2, 5, "payment year"); }

    void required(const Record& r, int from, int to, const char* name)
    {
        if (allBlank(r.field(from, to)))
            fail(r, QStringLiteral("%1 (%2-%3) is blank").arg(name).arg(from).arg(to));
    }

    // A ZIP code: five digits then blanks, or nine digits. A US address has one; blank only where
    // the record does not need it.
    void zip(const Record& r, int from, const char* name, bool required)
    {
        const QByteArray s = r.field(from, from + 8);
        if (allBlank(s)) {
            if (required)
                fail(r, QStringLiteral("%1 (%2-%3) is blank").arg(name).arg(from).arg(from + 8));
        } else if (!allDigits(s) && !(allDigits(s.left(5)) && allBlank(s.mid(5)))) {
            fail(r, QStringLiteral("%1 (%2-%3) is not a ZIP code: \"%4\"").arg(name).arg(from).arg(from + 8).arg(s));
        }
    }

    // A state: one of the Postal Service's two-letter abbreviations of a state, territory or
    // military post office, in upper case.
    void state(const Record& r, int from, const char* name, bool required)
    {
        static const QSet<QByteArray> states = [] {
            QSet<QByteArray> codes;
            for (const QByteArray& code : QByteArray("AL AK AS AZ AR CA CO CT DE DC FM FL GA GU HI ID IL IN IA KS KY "
                                                     "LA ME MH MD MA MI MN MS MO MT NE NV NH NJ NM NY NC ND MP OH OK "
                                                     "OR PW PA PR RI SC SD TN TX UT VT VA VI WA WV WI WY AA AE AP")
                                              .split(' '))
                codes.insert(code);
            return codes;
        }();
        const QByteArray s = r.field(from, from + 1);
        if (allBlank(s) ? required : !states.contains(s))
            fail(r, QStringLiteral("%1 (%2-%3) is not a state: \"%4\"").arg(name).arg(from).arg(from + 1).arg(s));
    }
};

struct Group
{
    const Record* payer = nullptr;
    std::vector<const Record*> payees;
    const Record* end = nullptr;
    std::vector<const Record*> states;
};

void checkTransmitter(Checker& c, const Record& t, qint64 payees)
{
    c.year(t);
    c.oneOf(t, 6, "P ", "prior year data indicator");
    c.number(t, 7, 15, "transmitter TIN");
    // The control code the IRS assigned: five upper-case letters or digits.
    const QByteArray code = t.field(16, 20);
    const auto letterOrDigit = [](char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z'); };
    if (!std::all_of(code.cbegin(), code.cend(), letterOrDigit))
        c.fail(t, QStringLiteral("transmitter control code (16-20) is not five letters or digits: \"%1\"").arg(code));
    c.oneOf(t, 28, "T ", "test file indicator");
    c.oneOf(t, 29, "1 ", "foreign entity indicator");
    if (Checker::allBlank(t.field(30, 69)))
        c.fail(t, QStringLiteral("transmitter name (30-69) is blank"));
    c.state(t, 270, "company state", true);
    c.zip(t, 272, "company ZIP code", true);
    if (auto n = c.number(t, 296, 303, "total number of payees"); n && *n != payees)
        c.fail(t, QStringLiteral("total number of payees %1, file has %2").arg(*n).arg(payees));
    // A cartridge tape's indicator and media number: a file sent electronically leaves them blank.
    if (!Checker::allBlank(t.field(409, 416)))
        c.fail(t,
            QStringLiteral("tape file indicator and media number (409-416) are not blank: \"%1\"")
                .arg(t.field(409, 416)));
    c.oneOf(t, 518, "IV", "vendor indicator");
    c.state(t, 639, "vendor state", false);
    c.zip(t, 641, "vendor ZIP code", false);
    c.oneOf(t, 740, "1 ", "vendor foreign entity indicator");
}

// The payer's amount codes (28-43): valid codes, ascending, each once, left-justified.
QByteArray checkPayer(Checker& c, const Record& a)
{
    c.year(a);
    c.oneOf(a, 6, "1 ", "combined federal/state filer");
    c.number(a, 12, 20, "payer TIN");
    c.oneOf(a, 25, "1 ", "last filing indicator");
    const QByteArray type = a.field(26, 27).trimmed();
    if (!typesOfReturn().contains(type) || a.at(26) == ' ')
        c.fail(a, QStringLiteral("type of return (26-27) \"%1\" is unknown").arg(a.field(26, 27)));
    const QByteArray field = a.field(28, 43);
    const QByteArray codes = field.trimmed();
    if (codes.isEmpty())
        c.fail(a, QStringLiteral("amount codes (28-43) are blank: the payer's records carry no payment amount"));
    if (field.left(codes.size()) != codes)
        c.fail(a, QStringLiteral("amount codes (28-43) are not left-justified"));
    int last = -1;
    for (char code : codes) {
        const char* at = std::strchr(kAmountCodes, code);
        const int index = at && code ? int(at - kAmountCodes) : -1;
        if (index < 0)
            c.fail(a, QStringLiteral("amount code \"%1\" is not a code").arg(QChar(code)));
        else if (index <= last)
            c.fail(a, QStringLiteral("amount codes \"%1\" are not ascending and distinct").arg(codes));
        last = std::max(last, index);
    }
    const QByteArray allowed = amountCodesOf().value(type);
    for (char code : codes)
        if (!allowed.isEmpty() && !allowed.contains(code))
            c.fail(a, QStringLiteral("amount code %1 is not one of type of return %2").arg(QChar(code)).arg(type));
    c.oneOf(a, 52, "1 ", "foreign entity indicator");
    if (Checker::allBlank(a.field(53, 92)))
        c.fail(a, QStringLiteral("first payer name line (53-92) is blank"));
    c.oneOf(a, 133, "10", "transfer agent indicator");
    c.required(a, 134, 173, "payer shipping address");
    c.required(a, 174, 213, "payer city");
    if (a.at(52) != '1') // a foreign payer's postal code is free text
        c.zip(a, 216, "payer ZIP code", true);
    return codes;
}

struct PayeeAmounts
{
    std::array<qint64, kAmountFields> amounts {};
    qint64 stateTax = 0;
    qint64 localTax = 0;
    QByteArray combinedCode; // blank when the payee takes no part
};

PayeeAmounts checkPayee(Checker& c, const Record& b, const Record& a, const QByteArray& codes)
{
    PayeeAmounts out;
    c.year(b);
    if (b.field(2, 5) != a.field(2, 5))
        c.fail(b, QStringLiteral("payment year %1 differs from the payer's %2").arg(b.field(2, 5), a.field(2, 5)));
    c.oneOf(b, 6, "GC ", "corrected return indicator");
    c.oneOf(b, 11, "12 ", "type of TIN");
    const QByteArray tin = b.field(12, 20);
    if (!Checker::allDigits(tin) && !Checker::allBlank(tin))
        c.fail(b, QStringLiteral("payee TIN (12-20) is neither digits nor blank: \"%1\"").arg(tin));
    const QByteArray type = a.field(26, 27).trimmed();
    bool anyAmount = false;
    for (int k = 0; k < kAmountFields; ++k) {
        const int from = 55 + 12 * k;
        const QString name = QStringLiteral("payment amount %1").arg(QChar(kAmountCodes[k]));
        const auto v = c.amount(b, from, from + 11, name);
        if (!v)
            continue;
        out.amounts[size_t(k)] = *v;
        anyAmount = anyAmount || *v != 0;
        if (*v != 0 && !codes.contains(kAmountCodes[k]))
            c.fail(
                b, QStringLiteral("%1 is not zero but the payer has no code %2").arg(name).arg(QChar(kAmountCodes[k])));
        if (*v < 0 && !allowsNegative(type))
            c.fail(b, QStringLiteral("%1 is negative on type of return %2").arg(name).arg(type));
    }
    // A 1099-MISC payee that reports only the direct sales indicator: code 1 with zero amounts.
    if (type == "A" && b.at(547) == '1' && !anyAmount && !codes.contains('1'))
        c.fail(b, QStringLiteral("direct sales indicator alone but the payer has no amount code 1"));
    c.oneOf(b, 247, "1 ", "foreign country indicator");
    if (Checker::allBlank(b.field(248, 287)))
        c.fail(b, QStringLiteral("first payee name line (248-287) is blank"));
    c.required(b, 368, 407, "payee mailing address");
    c.required(b, 448, 487, "payee city");
    if (b.at(247) != '1')
        c.zip(b, 490, "payee ZIP code", true);
    if (combinedTypes().contains(a.field(26, 27).trimmed())) {
        const QByteArray code = b.field(747, 748);
        if (!Checker::allBlank(code)) {
            if (!combinedStateCodes().contains(code))
                c.fail(b, QStringLiteral("combined federal/state code \"%1\" is unknown").arg(code));
            out.combinedCode = code;
        }
        // State and local income tax withheld, on the forms that carry them (5498 leaves 723-746 blank).
        if (!Checker::allBlank(b.field(723, 746))) {
            if (auto v = c.amount(b, 723, 734, QStringLiteral("state income tax withheld")))
                out.stateTax = *v;
            if (auto v = c.amount(b, 735, 746, QStringLiteral("local income tax withheld")))
                out.localTax = *v;
            if ((out.stateTax < 0 || out.localTax < 0) && !allowsNegative(type))
                c.fail(b, QStringLiteral("tax withheld is negative on type of return %1").arg(type));
        }
    }
    return out;
}

void checkGroup(Checker& c, const Group& g)
{
    const QByteArray codes = checkPayer(c, *g.payer);
    const bool combinedFiler = g.payer->at(6) == '1';

    std::array<qint64, kAmountFields> totals {};
    QMap<QByteArray, PayeeAmounts> byState; // K-record sums per combined federal/state code
    QMap<QByteArray, qint64> countByState;
    for (const Record* b : g.payees) {
        const PayeeAmounts p = checkPayee(c, *b, *g.payer, codes);
        for (int k = 0; k < kAmountFields; ++k)
            totals[size_t(k)] += p.amounts[size_t(k)];
        if (!p.combinedCode.isEmpty()) {
            if (!combinedFiler)
                c.fail(*b, QStringLiteral("combined federal/state code but the payer is no combined filer"));
            PayeeAmounts& s = byState[p.combinedCode];
            for (int k = 0; k < kAmountFields; ++k)
                s.amounts[size_t(k)] += p.amounts[size_t(k)];
            s.stateTax += p.stateTax;
            s.localTax += p.localTax;
            ++countByState[p.combinedCode];
        }
    }

    const Record& e = *g.end;
    if (auto n = c.number(e, 2, 9, "number of payees"); n && *n != qint64(g.payees.size()))
        c.fail(e, QStringLiteral("number of payees %1, group has %2").arg(*n).arg(g.payees.size()));
    for (int k = 0; k < kAmountFields; ++k) {
        const int from = 16 + 18 * k;
        const QString name = QStringLiteral("control total %1").arg(QChar(kAmountCodes[k]));
        if (auto v = c.amount(e, from, from + 17, name); v && *v != totals[size_t(k)])
            c.fail(e, QStringLiteral("%1 is %2, payees sum to %3").arg(name).arg(*v).arg(totals[size_t(k)]));
    }

    if (combinedFiler != !g.states.empty())
        c.fail(*g.payer,
            QStringLiteral("combined federal/state filer is \"%1\" with %2 state totals records")
                .arg(QChar(g.payer->at(6)))
                .arg(g.states.size()));
    QSet<QByteArray> seen;
    for (const Record* k : g.states) {
        const QByteArray code = k->field(747, 748);
        if (seen.contains(code))
            c.fail(*k, QStringLiteral("second state totals record for code %1").arg(code));
        seen.insert(code);
        if (!byState.contains(code)) {
            c.fail(*k, QStringLiteral("code \"%1\" belongs to no payee of the group").arg(code));
            continue;
        }
        const PayeeAmounts& s = byState[code];
        if (auto n = c.number(*k, 2, 9, "number of payees"); n && *n != countByState[code])
            c.fail(*k, QStringLiteral("number of payees %1, state has %2").arg(*n).arg(countByState[code]));
        for (int i = 0; i < kAmountFields; ++i) {
            const int from = 16 + 18 * i;
            const QString name = QStringLiteral("control total %1").arg(QChar(kAmountCodes[i]));
            if (auto v = c.amount(*k, from, from + 17, name); v && *v != s.amounts[size_t(i)])
                c.fail(*k,
                    QStringLiteral("%1 is %2, state's payees sum to %3").arg(name).arg(*v).arg(s.amounts[size_t(i)]));
        }
        if (auto v = c.amount(*k, 707, 724, QStringLiteral("state income tax withheld total")); v && *v != s.stateTax)
            c.fail(*k, QStringLiteral("state income tax withheld total %1, payees sum to %2").arg(*v).arg(s.stateTax));
        if (auto v = c.amount(*k, 725, 742, QStringLiteral("local income tax withheld total")); v && *v != s.localTax)
            c.fail(*k, QStringLiteral("local income tax withheld total %1, payees sum to %2").arg(*v).arg(s.localTax));
    }
    for (auto it = byState.cbegin(); it != byState.cend(); ++it)
        if (!seen.contains(it.key()))
            c.fail(*g.end, QStringLiteral("no state totals record for code %1").arg(it.key()));
}

} // namespace

QStringList FireFileValidator::validate(const QByteArray& file)
{
    Checker c;
    if (file.isEmpty() || file.size() % kRecordLength != 0) {
        c.problems << QStringLiteral("file length %1 is not a whole number of 750-byte records").arg(file.size());
        return c.problems;
    }

    std::vector<Record> records;
    for (int i = 0; i < file.size() / kRecordLength; ++i)
        records.push_back(Record {i + 1, file.mid(i * kRecordLength, kRecordLength)});

    for (const Record& r : records) {
        if (r.field(749, 750) != "\r\n")
            c.fail(r, QStringLiteral("does not end in CR LF"));
        for (int pos = 1; pos <= 748; ++pos) {
            const unsigned char ch = static_cast<unsigned char>(r.at(pos));
            if (ch < 0x20 || ch > 0x7e) {
                c.fail(r, QStringLiteral("position %1 holds byte 0x%2").arg(pos).arg(ch, 2, 16, QLatin1Char('0')));
                break;
            }
        }
        if (auto seq = c.number(r, 500, 507, "record sequence number"); seq && *seq != r.number)
            c.fail(r, QStringLiteral("record sequence number %1, expected %2").arg(*seq).arg(r.number));
    }

    // Record order: T (A B+ C K*)+ F.
    const qsizetype beforeOrder = c.problems.size();
    const Record& first = records.front();
    const Record& last = records.back();
    if (first.type() != 'T')
        c.fail(first, QStringLiteral("the file does not begin with a transmitter record"));
    if (last.type() != 'F' || records.size() < 2)
        c.fail(last, QStringLiteral("the file does not end with an end of transmission record"));
    std::vector<Group> groups;
    qint64 payees = 0;
    for (size_t i = 1; i + 1 < records.size(); ++i) {
        const Record& r = records[i];
        switch (r.type()) {
        case 'A':
            if (!groups.empty() && !groups.back().end)
                c.fail(r, QStringLiteral("payer record before the previous payer's end of payer record"));
            groups.push_back(Group {&r, {}, nullptr, {}});
            break;
        case 'B':
            if (groups.empty() || groups.back().end)
                c.fail(r, QStringLiteral("payee record outside a payer group"));
            else
                groups.back().payees.push_back(&r);
            ++payees;
            break;
        case 'C':
            if (groups.empty() || groups.back().end || groups.back().payees.empty())
                c.fail(r, QStringLiteral("end of payer record without a payer and payees before it"));
            else
                groups.back().end = &r;
            break;
        case 'K':
            if (groups.empty() || !groups.back().end)
                c.fail(r, QStringLiteral("state totals record not after an end of payer record"));
            else
                groups.back().states.push_back(&r);
            break;
        default:
            c.fail(r, QStringLiteral("record type not allowed here"));
        }
    }
    if (groups.empty())
        c.problems << QStringLiteral("the file has no payer group");
    if (c.problems.size() > beforeOrder)
        return c.problems; // the totals mean nothing in a file whose structure is broken

    checkTransmitter(c, first, payees);
    for (const Group& g : groups) {
        // One file, one payment year: the transmitter's.
        if (g.payer->field(2, 5) != first.field(2, 5))
            c.fail(*g.payer,
                QStringLiteral("payment year %1 differs from the transmitter's %2")
                    .arg(g.payer->field(2, 5), first.field(2, 5)));
        checkGroup(c, g);
    }

    if (auto n = c.number(last, 2, 9, "number of payer records"); n && *n != qint64(groups.size()))
        c.fail(last, QStringLiteral("number of payer records %1, file has %2").arg(*n).arg(groups.size()));
    if (last.field(10, 30) != QByteArray(21, '0'))
        c.fail(last, QStringLiteral("positions 10-30 are not zeros"));
    if (auto n = c.number(last, 50, 57, "total number of payees"); n && *n != payees)
        c.fail(last, QStringLiteral("total number of payees %1, file has %2").arg(*n).arg(payees));
    // The FIRE system takes a file as an original or a correction file, never both at once.
    int originals = 0, corrections = 0;
    for (const Group& g : groups)
        for (const Record* b : g.payees)
            ++(b->at(6) == ' ' ? originals : corrections);
    if (originals > 0 && corrections > 0)
        c.problems
            << QStringLiteral("the file mixes %1 original returns and %2 corrections").arg(originals).arg(corrections);
    return c.problems;
}
