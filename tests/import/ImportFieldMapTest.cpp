// The field mapping: the system and file field lists, Join and Unjoin, and the mapped-value lookup
// with the per-form setters that read through it.
#include "import/ImportFieldMap.h"

#include "data/cTWK.h"
#include "forms/FormCatalogue.h"
#include "import/ImportRecipientBuilder.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

namespace {

// Flattens rows to "SortKey:FieldName" in list order, so one comparison checks group letter, place
// and name together; the first column SSN reads "00:SSN".
QStringList Keys(const QList<ImportFieldMap::ListRow>& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << r.SortKey + u':' + r.FieldName;
    return out;
}

TEST(ImportFieldMap, SystemFieldsOfAFormInThreeGroups)
{
    ImportFieldMap map;
    // The lower-case form name must load the same list, while the catalogue lookup further down
    // uses the upper-case spelling.
    ASSERT_TRUE(map.LoadSystemFields(QStringLiteral("1099misc")));
    const QStringList keys = Keys(map.SysFields);
    // A heading carries number 00 and the field name NA, so it sorts ahead of the fields of its
    // group, which start at 01.
    EXPECT_EQ(keys.first(), "A00:NA");
    EXPECT_EQ(map.SysFields.first().Description, QString(14, u'-') + "Recipient Import Fields" + QString(41, u'-'));
    EXPECT_EQ(keys.at(1), "A01:TaxID");
    EXPECT_EQ(map.SysFields.at(1).Description, "Recipient Tax ID");
    const int b01 = keys.indexOf("B01:Rents");
    // indexOf gives -1 for a missing key, and the next check reads the row before this one, so the
    // test must stop here if Rents is absent.
    ASSERT_GT(b01, 0);
    EXPECT_EQ(keys.at(b01 - 1), "B00:NA");
    EXPECT_EQ(map.SysFields.at(b01).Description, "Box 1-Rents");
    EXPECT_TRUE(keys.contains("C36:Amt12"));
    EXPECT_EQ(map.SysFields.last().Description, "Amt12 - Optional Misc Amount Field (Printed on Form)")
        << "the misc lines show their key";
    // 9 recipient fields, the form's import entries (the catalogue counts them), 36 misc lines, 3 headings.
    const std::size_t formFields = FormCatalogue::find(std::string_view("1099MISC"))->importCount();
    // formFields is unsigned and size() is signed, hence the cast of the sum.
    EXPECT_EQ(map.SysFields.size(), qsizetype(9 + formFields + 36 + 3));
    for (const char* never : {"LocalIncome", "LocalIncTaxWith", "StatePayerStateNoB", "CombFedStateCode"})
        EXPECT_EQ(ImportFieldMap::FindRow(map.SysFields, never), -1) << never;
}

TEST(ImportFieldMap, FileFieldsTakeTheNameUpToItsDash)
{
    ImportFieldMap map;
    // A list with nothing but blanks is reported as a failed load.
    EXPECT_FALSE(map.LoadFileFields("  "));
    ASSERT_TRUE(map.LoadFileFields("0-SSN//1-Col1 | (01-15-2012)//4-Box 1-Rents//"));
    ASSERT_EQ(map.ImportFields.size(), 3);
    // The first dash ends the column number and the second ends the name, so "1-Col1 |
    // (01-15-2012)" keeps only the part before "-15".
    EXPECT_EQ(map.ImportFields.at(1).FieldName, "Col1 | (01");
    // The sort key is the number written in the entry, padded to two digits, not the position in
    // the list: the third entry is column 4 and gets "04".
    EXPECT_EQ(map.ImportFields.at(2).SortKey, "04");
    EXPECT_EQ(map.ImportFields.at(2).FieldName, "Box 1");
}

// Columns named like a field (its key or caption, in any case and spacing) come joined; each field
// and each column once; a remembered mapping joins again by names on fresh lists.
TEST(ImportFieldMap, HeadersThatNameAFieldAreJoined)
{
    ImportFieldMap map;
    map.LoadSystemFields("1099MISC");
    map.LoadFileFields("0-SSN//1-taxid//2-Recipient  First and Last Name//3-Box 1//4-rents//5-DATE1//"
                       "6-Optional Misc Data Field (Printed on Form)//7-Optional Misc Data Field (Printed on Form)//"
                       "8-State//9-Note//");
    // Seven of the ten columns join; SSN, rents and Note remain.
    EXPECT_EQ(map.AutoJoin(), 7);
    QStringList joined;
    for (const auto& [key, column] : map.Joined())
        joined << key + u'/' + column;
    // Pairs come in file column order, which is why State is last. "Box 1" finds the field
    // captioned "Box 1-Rents" and so takes Rents before column 4 can. Two columns with the same
    // shared caption take Data1 and then Data2.
    EXPECT_EQ(joined,
        (QStringList {"TaxID/taxid", "Name1/Recipient  First and Last Name", "Rents/Box 1", "Date1/DATE1",
            "Data1/Optional Misc Data Field (Printed on Form)", "Data2/Optional Misc Data Field (Printed on Form)",
            "State/State"}));
    EXPECT_EQ(Keys(map.ImportFields), (QStringList {"00:SSN", "04:rents", "09:Note"}))
        << "a column whose field is taken, and columns that name none, stay for the user";

    ImportFieldMap fresh;
    fresh.LoadSystemFields("1099MISC");
    fresh.LoadFileFields("0-SSN//1-Payee//2-Gone//");
    // Only pairs with both sides present count: "Missing" is not a column of this file and "Nope"
    // is not a field of the form, so two of the four join.
    EXPECT_EQ(fresh.Rejoin({{"TaxID", "SSN"}, {"Name1", "Payee"}, {"Rents", "Missing"}, {"Nope", "Gone"}}), 2);
    EXPECT_EQ(fresh.FieldMap.size(), 2);
    EXPECT_EQ(fresh.FieldMap.at(1).MapDescrip, "Recipient First AND Last Name/Payee");
}

TEST(ImportFieldMap, JoinAndUnjoinKeepTheListsConsistent)
{
    TestPrompter prompter;
    ImportFieldMap map;
    map.LoadSystemFields("1099INT");
    map.LoadFileFields("0-Country//1-SSN//2-St//3-St//");

    // A heading row joins nothing.
    EXPECT_EQ(map.Join(0, 0, false), ImportFieldMap::JoinResult::Heading);
    EXPECT_TRUE(map.FieldMap.isEmpty());

    // -2 is neither a row index nor the -1 of a failed search, so the checks below prove that Join
    // wrote both values.
    int nextSys = -2, nextFile = -2;
    const int a03 = ImportFieldMap::FindRow(map.SysFields, "ForeignCountry");
    // Without automapping a join takes both rows out of their lists, so indexes found earlier go
    // stale and each later join looks its rows up again.
    ASSERT_EQ(map.Join(a03, 0, false, &nextSys, &nextFile), ImportFieldMap::JoinResult::Joined);
    ASSERT_EQ(map.FieldMap.size(), 1);
    // A map row holds field/column, the group letter, the column's sort key and caption/column.
    EXPECT_EQ(map.FieldMap.at(0),
        (ImportFieldMap::MapRow {"ForeignCountry/Country", "A", "00", "Foreign Country Indicator/Country"}));
    // The suggested system row is the one above the removed row. The file row removed was the
    // first, so its suggestion stays at 0 instead of going below the list.
    EXPECT_EQ(nextSys, a03 - 1);
    EXPECT_EQ(nextFile, 0);
    EXPECT_EQ(ImportFieldMap::FindRow(map.SysFields, "ForeignCountry"), -1);

    // The recipient's State hides the form's State too once the list is rebuilt.
    ASSERT_EQ(map.Join(ImportFieldMap::FindRow(map.SysFields, "State"),
                  ImportFieldMap::FindRow(map.ImportFields, "SSN"), false),
        ImportFieldMap::JoinResult::Joined);
    map.LoadSystemFields("1099INT");
    EXPECT_EQ(ImportFieldMap::FindRow(map.SysFields, "State"), -1);

    // Two file columns of one name: both leave a rebuilt list once one is mapped.
    const int st = ImportFieldMap::FindRow(map.ImportFields, "St");
    ASSERT_EQ(map.Join(ImportFieldMap::FindRow(map.SysFields, "City"), st, false), ImportFieldMap::JoinResult::Joined);
    // Emptied first so that whatever the list holds afterwards comes from the reload alone.
    map.ImportFields.clear();
    map.LoadFileFields("0-Country//1-SSN//2-St//3-St//");
    // Country, SSN and St are all mapped by now, and the one St mapping hides both St columns, so
    // none of the four is left.
    EXPECT_EQ(Keys(map.ImportFields), QStringList {});

    // Unjoin brings the field back at its place.
    ASSERT_TRUE(map.Unjoin(0));
    map.LoadSystemFields("1099INT");
    const QStringList keys = Keys(map.SysFields);
    EXPECT_EQ(keys.indexOf("A03:ForeignCountry"), keys.indexOf("A02:AccountNum") + 1);

    // While automapping the rows stay; the same pair twice is refused.
    map.LoadFileFields("0-Country//");
    // This index serves both joins below, because automapping leaves the row where it is.
    const int s = ImportFieldMap::FindRow(map.SysFields, "ForeignCountry");
    EXPECT_EQ(map.Join(s, 0, true), ImportFieldMap::JoinResult::Joined);
    EXPECT_EQ(map.Join(s, 0, true), ImportFieldMap::JoinResult::Duplicate);
    EXPECT_EQ(map.SysFields.at(s).FieldName, "ForeignCountry");

    ImportFieldMap empty;
    // With both lists empty, index 0 points at no row, and Join answers with a result instead of
    // reading it.
    EXPECT_EQ(empty.Join(0, 0, false), ImportFieldMap::JoinResult::NothingToJoin);
}

TEST(ImportFieldMap, GetMDataReadsTheLastMatchingColumnByExactKeyAndGroup)
{
    ImportFieldMap map;
    // Filled by hand to get states to look up directly: Rents mapped twice, and Name2 under a
    // lower-case group letter.
    map.FieldMap = {{"TaxID/SSN", "A", "03", ""}, {"Rents/R", "B", "01", ""}, {"Rents/R2", "B", "02", ""},
        {"Name2/N", "a", "00", ""}};
    const QStringList row = {"a", "b", "c", "123-45-6789"};
    // Sort key "03" is read as cell index 3, the fourth cell.
    EXPECT_EQ(map.GetMData("TaxID", FieldGroup::Recipient, row), "123-45-6789");
    EXPECT_EQ(map.GetMData("TaxID", FieldGroup::Form, row), "");
    EXPECT_EQ(map.GetMData("Name2", FieldGroup::Recipient, row), "") << "the group letter is compared exactly";
    EXPECT_EQ(map.GetMData("Name1", FieldGroup::Recipient, row), "");
    EXPECT_EQ(map.GetMData("Rents", FieldGroup::Form, row), "c") << "the last matching row decides";
    bool missing = false;
    // Column 3 lies past the end of a one-cell row. The returned text is merely empty, so the flag
    // is what reports the short row.
    EXPECT_EQ(map.GetMData("TaxID", FieldGroup::Recipient, {"a"}, &missing), "");
    EXPECT_TRUE(missing);
}

TEST(SetFormInfo, BuildsTheFormRecordOfTheRowKeyedAndStamped)
{
    // The fixed clock makes the expected DateStamp below exact.
    TestClock clock(QDateTime(QDate(2013, 1, 15), QTime(14, 5, 9)));
    cTWK::Instance().CurrentUser.UserID = QStringLiteral("DefaultUser");
    ImportFieldMap map;
    map.FieldMap = {{"GrossWinnings/Win", "B", "00", ""}, {"Window/W", "B", "01", ""}, {"TaxID/SSN", "A", "02", ""}};
    struct Case
    {
        QString formType;
        bool built;
    };
    // The form type matches in any case, but a leading blank or an extra dash is not forgiven.
    for (const Case& c : {Case {"w2g", true}, Case {"W2G", true}, Case {" W2G", false}, Case {"W-2G", false}}) {
        SCOPED_TRACE(c.formType.toStdString());
        // A new batch per case, so a form built by an earlier case cannot satisfy or spoil the
        // check for a refused one.
        cBatch batch;
        batch.CompanyID = "ACME";
        batch.FormID = "W2G";
        batch.BatchID = "W2G_Base";
        batch.Recipient = std::make_unique<cRecipient>();
        batch.Recipient->Seq = 7;
        QString error;
        EXPECT_EQ(SetFormInfo(batch, c.formType, map.Pairs(), {"1,200", "", "999"}, true, &error), c.built);
        if (!c.built) {
            // A refused form type leaves the recipient without a form and gives a reason in the
            // error text.
            EXPECT_FALSE(batch.Recipient->IRSForm.has_value());
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        const cIRSForm& form = *batch.Recipient->IRSForm;
        EXPECT_EQ(form.Field(u"GrossWinnings"), "1,200") << "values come as the file has them";
        EXPECT_EQ(form.Field(u"Window"), "");
        EXPECT_EQ(form.Field(u"FedIncomeTaxWith"), "") << "unmapped is empty, not 0.00";
        EXPECT_EQ(form.CompanyID, "ACME");
        EXPECT_EQ(form.BatchID, "W2G_Base");
        // The sequence number comes from the recipient, the company and batch IDs from the batch.
        EXPECT_EQ(form.Seq, 7);
        EXPECT_EQ(form.WhoStamp, "DefaultUser");
        EXPECT_EQ(form.DateStamp, "2013-01-15 14:05:09");
    }
    // A CSV line that ends before a mapped column is refused; a sheet row reads it empty.
    cBatch batch;
    batch.Recipient = std::make_unique<cRecipient>();
    QString error;
    // The row holds only column 0 while the map also names columns 1 and 2; the false argument
    // makes that an error.
    EXPECT_FALSE(SetFormInfo(batch, "W2G", map.Pairs(), {"1"}, false, &error));
    EXPECT_EQ(error, "The row has 1 fields; the mapped column 2 is not in it.");
    EXPECT_TRUE(SetFormInfo(batch, "W2G", map.Pairs(), {"1"}, true, &error));
    // The user was set on the shared instance, so it is released to keep DefaultUser out of later
    // tests.
    cTWK::Release();
}

TEST(ImportRecipientBuilder, TinTypeFromTheTaxIdAsWritten)
{
    const ImportRecipientBuilder builder("ACME", "1099MISC", "1099MISC", "TESTER");
    ImportFieldMap map;
    map.FieldMap = {{"TaxID/T", "A", "00", ""}};
    // The dashes alone decide the type: two digits before the dash give "1", the 3-2-4 grouping
    // gives "2", and nine bare digits fit neither and give "0".
    for (const auto& [tin, type] :
        QList<std::pair<QString, QString>> {{"12-3456789", "1"}, {"123-45-6789", "2"}, {"123456789", "0"}}) {
        cBatch batch = builder.NewBatch(0);
        // The one-cell row matches the single mapped column 00. The assert stops the test before
        // it reads a recipient that was not filled.
        ASSERT_TRUE(builder.Fill(batch, map.Pairs(), {tin}, true, nullptr));
        EXPECT_EQ(batch.Recipient->TINType, type) << tin.toStdString();
    }
}

} // namespace
