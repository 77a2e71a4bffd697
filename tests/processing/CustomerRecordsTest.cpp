/*
 * Runs customer rows through search, the checks before a save, and the create, edit, rename and
 * delete path, with every test repeated for each engine TestEngines() gives. Rows go in either
 * straight through the data layer's Insert or through CustomerEdit::Save, and come back as the ids
 * a search finds or as the stored record. The id is the row's key, so a rename needs both the
 * record as it was and the record as edited.
 */
#include "app/Clock.h"
#include "data/DataFixture.h"
#include "processing/CustomerEdit.h"
#include "processing/CustomerSearch.h"

namespace {

class CustomerRecords : public DataTest
{
protected:
    // Fills the three fields that CustomerEdit::Problems requires, so a test can blank just the
    // one it is about. Contact follows the last name: "Jones" gives "Ann Jones", which the two-box
    // search case looks for.
    static cTWKCustomers Customer(const QString& id, const QString& lastName = QStringLiteral("Smith"))
    {
        cTWKCustomers c;
        c.CustomerID = id;
        c.FirstName = QStringLiteral("Ann");
        c.LastName = lastName;
        c.Address1 = QStringLiteral("1 Main St");
        c.Contact = QStringLiteral("Ann ") + lastName;
        c.WhoStamp = QStringLiteral("TESTER");
        c.DateStamp = QStringLiteral("2013-01-15 10:30:00");
        return c;
    }
    // A failed ASSERT leaves only this helper; the calling test goes on without the row.
    void Store(cTWKCustomers c) { ASSERT_TRUE(twk().Insert(c, RecordKind::Customer, false)); }

    // Each pair is a column and the text typed in its box. The ids come back in the search's own
    // order and the tests compare them in that order; an empty list of boxes finds every customer.
    QStringList Found(const QList<std::pair<QString, QString>>& boxes)
    {
        return SearchKeys<CustomerSearch>(boxes, &cTWKCustomers::CustomerID);
    }
};

TEST_P(CustomerRecords, SearchBoxesMatchWholeColumnsWithOnlyTheStarAsWildcard)
{
    // "%" and "_" are wildcards in SQL's LIKE, so "axb" is the row that would wrongly turn up if
    // either reached the query unescaped. "ANNE" shows that case is ignored, "o'neil" that a quote
    // does no harm.
    for (const QString id : {"a%b", "a_b", "axb", "ANNE", "o'neil", "zed"})
        Store(Customer(id, id == QLatin1String("zed") ? QStringLiteral("Smithers") : QStringLiteral("Jones")));
    // Sorted by character code, not as a dictionary would: "A" (65) comes before "a" (97), then
    // "%" (37), "_" (95) and "x" (120) decide. Each engine must give this same order.
    const QString all[] = {"ANNE", "a%b", "a_b", "axb", "o'neil", "zed"};

    // A blank box filters nothing, and several boxes must all match: "*b" alone would find three
    // ids, but no row has "2 Main St", so that case finds none.
    const struct
    {
        QList<std::pair<QString, QString>> boxes;
        QStringList expected;
    } cases[] = {
        {{}, {all[0], all[1], all[2], all[3], all[4], all[5]}},
        {{{"CustomerID", "   "}}, {all[0], all[1], all[2], all[3], all[4], all[5]}},
        {{{"CustomerID", "a%b"}}, {"a%b"}},
        {{{"CustomerID", "a_b"}}, {"a_b"}},
        {{{"CustomerID", "o'neil"}}, {"o'neil"}},
        {{{"CustomerID", "a\\b"}}, {}},
        {{{"CustomerID", "a*"}}, {"ANNE", "a%b", "a_b", "axb"}},
        {{{"LastName", "smi*"}}, {"zed"}},
        {{{"CustomerID", "a*"}, {"Contact", "ann jones"}}, {"ANNE", "a%b", "a_b", "axb"}},
        {{{"CustomerID", "*b"}, {"Address1", "2 Main St"}}, {}},
        {{{"Address1", "1 main*"}, {"CustomerID", "z*"}}, {"zed"}},
    };
    for (const auto& c : cases) {
        QStringList typed;
        for (const auto& [column, value] : c.boxes)
            typed << column + QLatin1Char('=') + value;
        EXPECT_EQ(Found(c.boxes), c.expected) << typed.join(QLatin1Char(' ')).toStdString();
    }
}

TEST_P(CustomerRecords, SearchBoxesAndListColumnsNameRealColumns)
{
    // The columns Customer() leaves empty are filled, so the result does not hang on what "*"
    // makes of an empty column.
    cTWKCustomers full = Customer(QStringLiteral("ann"));
    for (QString* field : {&full.Address2, &full.Country, &full.City, &full.State, &full.ZipCode, &full.TelephoneNumber,
             &full.FaxNumber, &full.EMailAddress, &full.InternalComment})
        *field = QStringLiteral("x");
    Store(full);
    QStringList columns = CustomerSearch::ListColumns();
    for (const CustomerSearch::Box& box : CustomerSearch::Boxes())
        columns << box.column;
    // One column is searched at a time, so a failure names the column at fault.
    for (const QString& column : columns)
        EXPECT_EQ(Found({{column, "*"}}), QStringList {"ann"}) << column.toStdString();
}

TEST_P(CustomerRecords, SaveChecksRequiredFieldsAndNewIdsOnly)
{
    Store(Customer(QStringLiteral("ann")));
    cTWKCustomers empty;
    EXPECT_EQ(CustomerEdit::Problems(empty, true, twk()),
        QStringList({"-CustomeID is required.", "-FirstName is required.", "-Address1 is required."}));
    // Each problem ends with its own line break, the last one too.
    EXPECT_EQ(CustomerEdit::ProblemsMessage({"-FirstName is required."}),
        QStringLiteral("The following errors were encountered while saving your data:\r\n-FirstName is required.\r\n"));

    // A box holding only blanks passes.
    cTWKCustomers blanks = Customer(QStringLiteral("bob"));
    blanks.FirstName = QStringLiteral(" ");
    EXPECT_EQ(CustomerEdit::Problems(blanks, true, twk()), QStringList());

    const QString duplicate
        = QStringLiteral("-A customer with this ID already exists. Please choose another ID and try again.");
    // The same record is refused as new but passes as an edit, where the stored row with that id
    // is the customer's own.
    EXPECT_EQ(CustomerEdit::Problems(Customer(QStringLiteral("ann")), true, twk()), QStringList {duplicate});
    EXPECT_EQ(CustomerEdit::Problems(Customer(QStringLiteral("ann")), false, twk()), QStringList());
    EXPECT_EQ(CustomerEdit::Problems(Customer(QStringLiteral("o'neil")), true, twk()), QStringList());
}

TEST_P(CustomerRecords, CreateEditRenameAndDelete)
{
    cTWKCustomers typed = Customer(QStringLiteral("ann"));
    // Both stamps are cleared so that the values checked below can only have come from Save.
    typed.WhoStamp.clear();
    typed.DateStamp.clear();
    typed.TelephoneExtension = QStringLiteral("12");
    auto created = CustomerEdit::Save(typed, std::nullopt, true, twk());
    ASSERT_TRUE(created);
    auto stored = twk().GetTWKCustomer(QStringLiteral("ann"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->WhoStamp, QStringLiteral("TESTER"));
    EXPECT_EQ(stored->DateStamp, Clock::stamp());
    EXPECT_EQ(stored->TelephoneExtension, QString()) << "a new customer has no extension box";

    // An extension written from outside survives an edit; a changed id renames the row.
    ASSERT_TRUE(
        db().exec({QStringLiteral("UPDATE \"TWKCustomers\" SET \"TelephoneExtension\" = ? WHERE \"CustomerID\" = ?"),
            {QStringLiteral("77"), QStringLiteral("ann")}}));
    // Read again so that the record handed to Save as the old state holds the extension just
    // written and still has the old id, which the edited copy loses.
    stored = twk().GetTWKCustomer(QStringLiteral("ann"));
    // Without this step the stamp from the creation would equal the expected one, and the check
    // could not tell whether the edit wrote a new stamp.
    clock_.advanceSecs(60);
    cTWKCustomers edited = *stored;
    edited.CustomerID = QStringLiteral("ann2");
    edited.City = QStringLiteral("Springfield");
    ASSERT_TRUE(CustomerEdit::Save(edited, stored, false, twk()));
    // One row left means the rename changed the row in place and did not add a second one.
    EXPECT_EQ(Count(QStringLiteral("TWKCustomers")), 1);
    auto renamed = twk().GetTWKCustomer(QStringLiteral("ann2"));
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->City, QStringLiteral("Springfield"));
    EXPECT_EQ(renamed->TelephoneExtension, QStringLiteral("77"));
    EXPECT_EQ(renamed->DateStamp, Clock::stamp());

    // A second customer shows that the removal takes only the row it was given.
    Store(Customer(QStringLiteral("bob")));
    ASSERT_TRUE(CustomerEdit::Remove(*renamed, twk()));
    EXPECT_EQ(Found({}), QStringList {"bob"});
}

INSTANTIATE_TEST_SUITE_P(Engines, CustomerRecords, TestEngines(), TestEngineName);

} // namespace
