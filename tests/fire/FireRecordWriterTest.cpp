/*
 * Runs FireRecordWriter over hand-made payer and payee rows and checks the bytes, the problems it
 * lists and the rows it refuses. writeFile() keeps the order of calls: payer and group begun,
 * payees, C, K, the A record, group ended, then T and F after the last group. It puts the records
 * in file order as they arrive, so the tests can pick them by index. Three tests at the end cover
 * the transmitter's settings, read from an ini file and checked for blank or malformed values.
 */
#include "fire/FireRecordWriter.h"

#include "FireFileValidator.h"
#include "FireTestRow.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Positions are 1-based and inclusive, as the publication gives them.
QByteArray at(const QByteArray& record, int from, int to)
{
    return record.mid(from - 1, to - from + 1);
}

// A complete payee; tests replace single values with set(). The TIN is "4000000" and two digits of
// seq, so seq 7 gives 400000007; from 100 on it would have ten digits.
FireTestRow payee(int seq, const QString& name, const QString& state)
{
    FireTestRow r;
    r.set("Recip.Seq", QString::number(seq))
        .set("Recip.Name1", name)
        .set("Recip.State", state)
        .set("Recip.Address1", "2 Elm St")
        .set("Recip.City", "Town")
        .set("Recip.ZipCode", "75001")
        .set("Recip.TINType", "2")
        .set("Recip.TaxID", QStringLiteral("4000000%1").arg(seq, 2, 10, QLatin1Char('0')));
    return r;
}

FireTestRow payer(const QString& name = "Acme Payer")
{
    FireTestRow r(true);
    r.set("TaxID", "111222333")
        .set("Name1", name)
        .set("Address1", "1 Main St")
        .set("City", "Columbus")
        .set("State", "OH")
        .set("ZipCode", "43215")
        .set("TransferAgentInd", "N");
    return r;
}

// One payer group as the writer takes it: a company may come in several groups, one per form.
struct Group
{
    QString companyId;
    QString formYear;
    QString formId;
    QList<FireTestRow> payees;
};

// Writes the records of the groups in file order (the payer record before its payees) the way the
// driver does; fails the test on a refused record.
QList<QByteArray> writeFile(FireRecordWriter& w, const QList<Group>& groups)
{
    QList<QByteArray> file {QByteArray()}; // the transmitter record comes last but stands first
    for (const Group& g : groups) {
        w.beginPayer(g.companyId, g.formYear);
        w.beginGroup(g.formId);
        QList<QByteArray> body;
        for (const FireTestRow& p : g.payees) {
            QByteArray b;
            // EXPECT, as gtest's ASSERT macros need a function returning void. The run goes on and
            // a refused record is still appended, so the indexes hold.
            EXPECT_TRUE(w.GetBRecord(p, b)) << w.lastError().toStdString();
            body << b;
        }
        QByteArray c, a;
        QList<QByteArray> k;
        EXPECT_TRUE(w.GetCRecord(c)) << w.lastError().toStdString();
        EXPECT_TRUE(w.GetKRecords(k)) << w.lastError().toStdString();
        // The A record lists the amount codes and the combined federal/state indicator, which are
        // known only after the payees; it still goes in front of them in the file.
        EXPECT_TRUE(w.GetARecord(payer(), a)) << w.lastError().toStdString();
        w.endGroup();
        file << a << body << c << k;
    }
    // The T record carries the number of payees of the whole file, so it waits until all groups
    // are done.
    EXPECT_TRUE(w.GetTRecord(file[0]));
    QByteArray f;
    EXPECT_TRUE(w.GetFRecord(f));
    file << f;
    return file;
}

QByteArray joined(const QList<QByteArray>& records)
{
    QByteArray out;
    for (const QByteArray& r : records)
        out += r;
    return out;
}

} // namespace

TEST(FireRecordWriter, PayerGroupsCarryTheirCodesTotalsAndStateRecords)
{
    FireRecordWriter w(testTransmitter());
    Group misc {"C1", "2012", "1099MISC", {}};
    misc.payees
        << payee(1, "Ohio Payee", "OH").set("FormDetail.Rents", "100.00").set("FormDetail.StateIncTaxWith", "5.00");
    misc.payees << payee(2, "Jersey Payee", "nj").set("FormDetail.Royalties", "12.34");
    misc.payees << payee(3, "California Payee", "CA").set("FormDetail.Rents", "25.50");
    misc.payees << payee(4, "Texas Payee", "TX").set("FormDetail.Rents", "1.00");
    // A stored zero lists its code too.
    misc.payees << payee(5, "Second Jersey", "NJ").set("FormDetail.Rents", "0.00").set("FormDetail.Royalties", "1.00");
    Group b {"C1", "2012", "1099B", {}};
    b.payees << payee(6, "Broker Payee", "OH").set("FormDetail.StocksBondsEtc", "-2.50"); // a loss

    const QList<QByteArray> file = writeFile(w, {misc, b});
    // 0 T, 1 A, 2-6 B, 7 C, 8-10 K for OH, NJ and CA, then 11 A, 12 B, 13 C for the 1099-B group
    // and 14 F. The Texas payee adds no K record.
    ASSERT_EQ(file.size(), 15);
    EXPECT_EQ(FireFileValidator::validate(joined(file)).join('\n').toStdString(), "");

    const QByteArray a = file[1];
    EXPECT_EQ(at(a, 6, 6), "1");
    EXPECT_EQ(at(a, 26, 43), "A 12              ");
    EXPECT_EQ(at(a, 500, 507), "00000002");
    EXPECT_EQ(at(file[7], 1, 9), "C00000005");
    EXPECT_EQ(at(file[7], 16, 33), "000000000000012650"); // 100.00 + 25.50 + 1.00 + 0.00
    // State records in the order the states were first met; "nj" and "NJ" are one state.
    EXPECT_EQ(at(file[8], 747, 748), "39");
    EXPECT_EQ(at(file[9], 747, 748), "34");
    EXPECT_EQ(at(file[10], 747, 748), "06");
    EXPECT_EQ(at(file[9], 2, 9), "00000002");
    EXPECT_EQ(at(file[8], 707, 724), "000000000000000500");
    EXPECT_EQ(at(file[10], 16, 33), "000000000000002550");
    // Amount 2 starts at 55 + 12 = 67. The sign takes one of its 12 positions, and one of the 18
    // in the control total below.
    EXPECT_EQ(at(file[12], 67, 78), "-00000000250");
    EXPECT_EQ(at(file[13], 34, 51), "-00000000000000250");
    EXPECT_EQ(w.problems(), QStringList());
    // A payee outside the program gets no code; the 1099-B group is no combined filer.
    EXPECT_EQ(at(file[5], 747, 748), "  ");
    EXPECT_EQ(at(file[11], 6, 6), " ");
    EXPECT_EQ(at(file[11], 26, 43), "B 2               ");
    EXPECT_EQ(at(file[0], 296, 303), "00000006");
    // Counts A records, not companies: C1 has two.
    EXPECT_EQ(at(file[14], 2, 9), "00000002");
    EXPECT_EQ(w.payeesWritten(), 6);
}

TEST(FireRecordWriter, AmountCodesListEveryCodeMetOnceInOrder)
{
    FireRecordWriter w(testTransmitter());
    Group g {"C1", "2012", "1099MISC", {}};
    g.payees << payee(1, "A", "TX").set("FormDetail.FedIncomeTaxWith", "1.00");
    g.payees << payee(2, "B", "TX").set("FormDetail.Rents", "2.00");
    g.payees << payee(3, "C", "TX").set("FormDetail.FedIncomeTaxWith", "3.00");
    g.payees << payee(4, "D", "TX").set("FormDetail.ExcessGoldParaPay", "4.00").set("FormDetail.LocalIncTaxWith", "1");
    const QList<QByteArray> file = writeFile(w, {g});
    // Codes are met in the order 4, 1, 4, B; the list sorts them and drops the repeat.
    // LocalIncTaxWith brings no code.
    EXPECT_EQ(at(file[1], 28, 43), "14B             ");
    EXPECT_TRUE(FireFileValidator::validate(joined(file)).isEmpty());
}

TEST(FireRecordWriter, CommonPayeeFields)
{
    FireRecordWriter w(testTransmitter());
    w.beginPayer("C1", "2012");
    w.beginGroup("1099INT");
    FireTestRow p = payee(7, "  O'Brien\tJos\u00e9 \u00c9mile and a name far longer than forty characters", "wi");
    p.set("Recip.Address1", QStringLiteral("Hauptstra\u00dfe 1 \u2013 \u201eHof\u201c"));
    p.set("Recip.TaxID", "111111111").set("Recip.TINType", "0").set("Recip.CorrectedReturn", "G");
    p.set("Recip.ForeignCountry", "Y").set("Recip.AccountNum", "acct-1").set("Recip.ZipCode", "53703");
    QByteArray b;
    ASSERT_TRUE(w.GetBRecord(p, b)) << w.lastError().toStdString();
    ASSERT_EQ(b.size(), 750);
    EXPECT_EQ(at(b, 1, 6), "B2012G");
    EXPECT_EQ(at(b, 11, 20), "          "); // TIN type 0 and a TIN of equal digits are left blank
    EXPECT_EQ(at(b, 21, 40), "ACCT-1              ");
    EXPECT_EQ(at(b, 247, 247), "1");
    // Leading blanks stay, the tab becomes a blank, accents are dropped, and the cut after 40
    // characters falls inside "longer".
    EXPECT_EQ(at(b, 248, 287), "  O'BRIEN JOSE EMILE AND A NAME FAR LONG");
    // One character may become two: the sharp s is written SS, while the dash and the quotation
    // marks turn into their ASCII forms.
    EXPECT_EQ(at(b, 368, 407), QByteArray("HAUPTSTRASSE 1 - \"HOF\"").leftJustified(40));
    EXPECT_EQ(at(b, 488, 498), "WI53703    ");
    // Numbers 1 and 2 are kept for the T and A records, though neither has been written yet.
    EXPECT_EQ(at(b, 500, 507), "00000003");
    EXPECT_EQ(at(b, 747, 750), "55\r\n");
    // The name was cut to its field: the run says so.
    ASSERT_EQ(w.cutTexts().size(), 1);
    EXPECT_TRUE(w.cutTexts()[0].startsWith("payee 7 (")) << w.cutTexts()[0].toStdString();
    EXPECT_TRUE(w.cutTexts()[0].endsWith("of company C1, form 1099INT: name")) << w.cutTexts()[0].toStdString();

    // A TIN typed with three dashes (1-2-3-456789) is of no known kind: blank, as one without.
    QByteArray three;
    p.set("Recip.TaxID", "123456789").set("Recip.TINType", "3");
    ASSERT_TRUE(w.GetBRecord(p, three)) << w.lastError().toStdString();
    EXPECT_EQ(at(three, 11, 20), " 123456789");
}

TEST(FireRecordWriter, WritesNumbersWithoutSeparatorsAndListsWhatTheIrsWouldRefuse)
{
    FireRecordWriter w(testTransmitter());
    Group g {"C1", "2012", "1099MISC", {}};
    g.payees << payee(1, "Clean", "OH")
                    .set("Recip.TaxID", "400-00-0001")
                    .set("Recip.ZipCode", "43215-1234")
                    .set("FormDetail.Rents", "10.00");
    g.payees
        << payee(2, "No Address", "OH").set("Recip.Address1", " ").set("Recip.City", "").set("FormDetail.Rents", "1");
    g.payees << payee(3, "Odd", "OH")
                    .set("Recip.TaxID", "12-345")
                    .set("Recip.ZipCode", "4321")
                    .set("FormDetail.Rents", "-5.00")
                    .set("FormDetail.StateIncTaxWith", "-1.00");
    // A foreign postal code and a TIN applied for but not yet received are no faults.
    g.payees << payee(4, "Abroad", "OH")
                    .set("Recip.ForeignCountry", "Y")
                    .set("Recip.ZipCode", "SW1A 1AA")
                    .set("Recip.TaxID", "")
                    .set("FormDetail.Rents", "2");
    const QList<QByteArray> file = writeFile(w, {g});
    EXPECT_EQ(at(file[2], 12, 20), "400000001");
    EXPECT_EQ(at(file[2], 490, 498), "432151234");
    // The records were all written; these faults are only listed, one entry per payee with its
    // faults joined by semicolons. Payees 1 and 4 add none.
    EXPECT_EQ(w.problems(),
        QStringList({"payee 2 (No Address) of company C1, form 1099MISC: the mailing address is missing; the city is "
                     "missing",
            "payee 3 (Odd) of company C1, form 1099MISC: the TIN is not nine digits; the ZIP code \"4321\" is neither "
            "five nor nine digits; Box 1 (Rents) is negative (-5.00), which form 1099MISC does not allow; Box 16a "
            "(StateIncTaxWith) is negative (-1.00), which form 1099MISC does not allow"}));

    // The payer's values are checked once for all its groups.
    FireRecordWriter p(testTransmitter());
    p.beginPayer("C2", "2012");
    QByteArray a, b;
    const FireTestRow bad = FireTestRow(true).set("Name1", "Acme").set("TaxID", "").set("ZipCode", "43215-12");
    for (const char* form : {"1099MISC", "1099INT"}) {
        p.beginGroup(form);
        // The payee carries an amount for each of the two forms, so the same row serves both
        // groups.
        ASSERT_TRUE(
            p.GetBRecord(payee(1, "P", "OH").set("FormDetail.Rents", "1").set("FormDetail.IntIncNotAmtCode3", "1"), b));
        ASSERT_TRUE(p.GetARecord(bad, a));
        p.endGroup();
    }
    // One entry, although the A record was written twice. The dash is dropped before the length is
    // checked, so "43215-12" is named as seven digits.
    EXPECT_EQ(p.problems(),
        QStringList({"payer C2 (Acme): the TIN is missing; the mailing address is missing; the city is missing; the "
                     "state is missing; the ZIP code \"4321512\" is neither five nor nine digits"}));
    const FireTestRow good = FireTestRow(true).set("TaxID", "11-1222333").set("ZipCode", "43215 1234");
    ASSERT_TRUE(p.GetARecord(good, a));
    EXPECT_EQ(at(a, 12, 20), "111222333");
    EXPECT_EQ(at(a, 216, 224), "432151234");
}

TEST(FireRecordWriter, DirectSalesIndicatorAloneIsFiledUnderAmountCodeOne)
{
    FireRecordWriter w(testTransmitter());
    Group seller {"C1", "2012", "1099MISC", {payee(1, "Seller", "TX").set("FormDetail.DirectSalesInd", "Y")}};
    Group mixed {"C2", "2012", "1099MISC",
        {payee(1, "Seller", "TX").set("FormDetail.DirectSalesInd", "Y"),
            payee(2, "Author", "TX").set("FormDetail.Royalties", "3.00")}};
    // 0 T, 1 A, 2 B, 3 C, 4 A of the second payer; payees in TX bring no K records.
    const QList<QByteArray> file = writeFile(w, {seller, mixed});
    EXPECT_EQ(at(file[1], 26, 43), "A 1               ");
    // No amount is made up for the code: all sixteen stay zero, and only position 547 shows the
    // sale.
    EXPECT_EQ(at(file[2], 55, 246), QByteArray(192, '0'));
    EXPECT_EQ(at(file[2], 547, 547), "1");
    EXPECT_EQ(at(file[4], 26, 43), "A 12              ");
    EXPECT_EQ(FireFileValidator::validate(joined(file)).join('\n').toStdString(), "");
}

TEST(FireRecordWriter, RefusesWhatItCannotWriteAndNamesThePayee)
{
    struct Case
    {
        QString field;
        QString value;
        QString says;
    };
    // In cents the first value is 1000000000000, thirteen digits for 12 positions. The second is
    // 100000000000, twelve digits that no longer fit beside the minus sign. The third has a comma
    // in place of the point.
    const QList<Case> cases {
        {"FormDetail.Rents", "10000000000.00", "too large for its 12 positions"},
        {"FormDetail.Rents", "-1000000000.00", "too large"},
        {"FormDetail.StateIncTaxWith", "12,00", "is not a number"},
    };
    for (const Case& c : cases) {
        // A new writer for each case, so neither the error nor the payee count can come from the
        // case before.
        FireRecordWriter w(testTransmitter());
        w.beginPayer("C9", "2012");
        w.beginGroup("1099MISC");
        QByteArray b;
        EXPECT_FALSE(w.GetBRecord(payee(42, "Big Payee", "OH").set(c.field, c.value), b)) << c.value.toStdString();
        EXPECT_TRUE(w.lastError().contains(c.says)) << w.lastError().toStdString();
        EXPECT_TRUE(w.lastError().contains("payee 42 (Big Payee) of company C9")) << w.lastError().toStdString();
        // A refused payee must not be counted, as the T and F totals would then be too high.
        EXPECT_EQ(w.payeesWritten(), 0);
    }
}

TEST(FireRecordWriter, ControlTotalsSumWholeCentsInEighteenPositions)
{
    FireRecordWriter w(testTransmitter());
    w.beginPayer("C1", "2012");
    w.beginGroup("1099MISC");
    QByteArray b, c;
    // Each amount is 999999999999 cents, the most that 12 positions hold; twelve of them make
    // 11999999999988, fourteen digits.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(w.GetBRecord(payee(i, "P", "TX").set("FormDetail.Rents", "9999999999.99"), b));
    ASSERT_TRUE(w.GetCRecord(c)); // 18 positions hold twelve of the largest amounts
    EXPECT_EQ(at(c, 16, 33), "000011999999999988");
}

TEST(FireRecordWriter, DeciphersEncipheredPayeeFields)
{
    FireRecordWriter w(testTransmitter());
    // Takes the "enc:" mark off a value; one without the mark counts as undecipherable and gives
    // nullopt.
    w.setDecryptor([](const QString& s) -> std::optional<QString> {
        if (!s.startsWith("enc:"))
            return std::nullopt;
        return s.mid(4);
    });
    w.beginPayer("C1", "2012");
    w.beginGroup("1099MISC");
    QByteArray b;
    // Name, TIN and address are enciphered in this row; city, state and ZIP code are stored plain,
    // and the record is still written.
    ASSERT_TRUE(w.GetBRecord(
        payee(1, "enc:Clear Name", "TX").set("Recip.TaxID", "enc:987654321").set("Recip.Address1", "enc:1 A St"), b));
    EXPECT_EQ(at(b, 12, 20), "987654321");
    EXPECT_EQ(at(b, 248, 257), "CLEAR NAME");

    EXPECT_FALSE(
        w.GetBRecord(payee(2, "enc:Other", "TX").set("Recip.TaxID", "garbled").set("Recip.Address1", "enc:1 A St"), b));
    EXPECT_TRUE(w.lastError().contains("could not be deciphered")) << w.lastError().toStdString();
    // The message must not repeat the stored value, which would put a payee's data into the error
    // text.
    EXPECT_FALSE(w.lastError().contains("garbled"));
}

TEST(FireRecordWriter, PriorYearAndPaymentYearOfTheTransmitter)
{
    FireTransmitter t = testTransmitter();
    t.set("T_TransTIN", "12-3456789");
    FireRecordWriter w(t);
    Group old {"C1", "2011", "1099MISC", {payee(1, "A", "TX").set("FormDetail.Rents", "1")}};
    Group again {"C2", "2011", "1099MISC", {payee(1, "B", "TX").set("FormDetail.Rents", "1")}};
    const QList<QByteArray> file = writeFile(w, {old, again});
    // The T record takes its year from the groups; 2011 is before the tax year 2012, hence the P
    // in position 6.
    EXPECT_EQ(at(file[0], 1, 6), "T2011P");
    EXPECT_EQ(at(file[1], 2, 5), "2011");
    EXPECT_EQ(at(file[2], 2, 5), "2011");
    // The TIN's nine digits without the dash stand in 7-15, then the control code 99A01 in 16-20.
    EXPECT_EQ(at(file[0], 7, 20), "12345678999A01");
    EXPECT_EQ(at(file[0], 30, 48), "TARNWICK PROCESSING");
    EXPECT_EQ(at(file[0], 500, 507), "00000001");
    EXPECT_EQ(at(file[0], 518, 518), "I");
    EXPECT_TRUE(FireFileValidator::validate(joined(file)).isEmpty());
}

TEST(FireTransmitter, NamesTheRequiredSettingsThatAreBlank)
{
    FireTransmitter t = testTransmitter();
    EXPECT_TRUE(t.missing().isEmpty());
    t.set("T_TransControlCode", "  ");
    EXPECT_EQ(t.missing(), QStringList {"transmitter control code"});
    // Nothing is set in a new transmitter, so all the required settings are named; adding one
    // changes the 18.
    EXPECT_EQ(FireTransmitter().missing().size(), 18);
}

TEST(FireTransmitter, NamesTheNumbersThatAreNone)
{
    FireTransmitter t = testTransmitter();
    // Dashes and blanks are not counted, so nine digits are left.
    t.set("T_TransTIN", "12-345678 9");
    t.set("T_CompanyZipCode", "43215-1234");
    EXPECT_TRUE(t.malformed().isEmpty());
    t.set("T_TransTIN", "12-34567");
    t.set("T_VendZipCode", "4321");
    EXPECT_EQ(t.malformed(),
        QStringList({"the transmitter's TIN is not nine digits",
            "the vendor ZIP code \"4321\" is neither five nor nine digits"}));
}

TEST(FireTransmitter, ReadsTheOperatorsSettings)
{
    // Declared before the store, so it is destroyed after it and the ini file can still be written
    // when the store closes.
    QTemporaryDir dir;
    QSettings store(dir.filePath("fire.ini"), QSettings::IniFormat);
    store.setValue("FIRETransmitter/TransTIN", "987654321");
    store.setValue("FIRETransmitter/VendName", "Vendor Co");
    const FireTransmitter t = FireTransmitter::fromSettings(store);
    EXPECT_EQ(t.value("T_TransTIN"), "987654321");
    EXPECT_EQ(t.value("T_VendName"), "Vendor Co");
    // A setting that is not in the store is no error for fromSettings(); missing() reports it.
    EXPECT_TRUE(t.missing().contains("transmitter control code"));
    EXPECT_FALSE(t.missing().contains("vendor name"));
}
