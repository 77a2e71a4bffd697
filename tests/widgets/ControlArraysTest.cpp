#include "widgets/ControlArrays.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Boxes of one kind, keyed as a panel keys them.
template<typename W>
class Boxes
{
public:
    Boxes(std::initializer_list<std::pair<int, const char*>> keys)
    {
        for (const auto& [index, key] : keys) {
            auto* w = new W(&parent_);
            DataField::set(w, QString::fromLatin1(key));
            array[index] = w;
        }
    }
    ControlArray<W> array;

private:
    QWidget parent_;
};

TEST(ControlArrays, TextBoxesMatchTheTrimmedKeyInExactCase)
{
    Boxes<QLineEdit> txt({{3, "Name1"}, {0, "TaxID"}, {1, " Name1 "}, {2, "City"}});
    ASSERT_TRUE(SetTextByField(txt.array, QStringLiteral(" Name1"), QStringLiteral("Acme")));
    EXPECT_EQ(txt.array[1]->text(), "Acme") << "the lowest Index wins";
    EXPECT_TRUE(txt.array[3]->text().isEmpty());
    EXPECT_EQ(GetTextByField(txt.array, QStringLiteral("Name1 ")), "Acme");
    EXPECT_EQ(GetTextByField(txt.array, QStringLiteral("name1")), "");
    EXPECT_FALSE(SetTextByField(txt.array, QStringLiteral("Zip"), QStringLiteral("x")));
    EXPECT_EQ(GetTextIndex(txt.array, QStringLiteral("City")), 2);
    EXPECT_EQ(GetTextIndex(txt.array, QStringLiteral("TaxID")), 0);
    EXPECT_EQ(GetTextIndex(txt.array, QStringLiteral("Zip")), 0);
    ClearTextBoxes(txt.array);
    EXPECT_EQ(GetTextByField(txt.array, QStringLiteral("Name1")), "");

    Boxes<QLabel> lbl({{0, "Name1"}, {1, "TaxID"}});
    EXPECT_TRUE(SetLabelByField(lbl.array, QStringLiteral("TaxID"), QStringLiteral("12-3456789")));
    EXPECT_EQ(lbl.array[1]->text(), "12-3456789");
    EXPECT_EQ(GetLabelIndex(lbl.array, QStringLiteral("TaxID")), 1);
    ClearLabels(lbl.array);
    EXPECT_TRUE(lbl.array[1]->text().isEmpty());
}

TEST(ControlArrays, CheckBoxesReadAndWriteYesNo)
{
    Boxes<QCheckBox> chk({{0, "ForeignCountry"}, {1, "SecondTIN"}, {2, "FATCA "}});
    const struct
    {
        const char* value;
        const char* reads;
    } cases[] = {{" y ", "Y"}, {"N", "N"}, {"Y", "Y"}, {"X", "N"}, {"", "N"}};
    for (const auto& c : cases) {
        EXPECT_TRUE(SetCheckByField(chk.array, QStringLiteral("SecondTIN"), QString::fromLatin1(c.value)));
        EXPECT_EQ(GetCheckYN(chk.array, QStringLiteral("SecondTIN")), QLatin1String(c.reads)) << c.value;
    }
    chk.array[1]->setTristate(true);
    chk.array[1]->setCheckState(Qt::PartiallyChecked);
    EXPECT_EQ(GetCheckYN(chk.array, QStringLiteral("SecondTIN")), "");
    EXPECT_EQ(GetCheckIndex(chk.array, QStringLiteral("FATCA")), 2);

    // One-of groups: the lowest checked box gives the value, keys as they stand.
    chk.array[2]->setChecked(true);
    chk.array[1]->setChecked(true);
    EXPECT_EQ(GetCheckedField(chk.array), "SecondTIN");
    SetCheckedField(chk.array, QStringLiteral("FATCA"));
    EXPECT_EQ(GetCheckedField(chk.array), "") << "the untrimmed key matches exactly";
    SetCheckedField(chk.array, QStringLiteral("FATCA "));
    EXPECT_EQ(GetCheckedField(chk.array), "FATCA ");
    ClearCheckBoxes(chk.array);
    EXPECT_EQ(GetCheckedField(chk.array), "");
}

// "Y" and "N" set their button; anything else shows no answer, never the answer shown before, with
// the pair exclusive by itself or through a button group.
TEST(ControlArrays, YesNoPairShowsYNOrNoAnswer)
{
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "button group" : "auto-exclusive");
        QWidget parent;
        ControlArray<QRadioButton> opt {{0, new QRadioButton(&parent)}, {1, new QRadioButton(&parent)}};
        QButtonGroup group;
        if (grouped) {
            group.addButton(opt[0]);
            group.addButton(opt[1]);
        }
        SetYesNoOption(opt, QStringLiteral(" y"));
        EXPECT_EQ(GetYesNoOption(opt), "Y");
        EXPECT_FALSE(opt[0]->isChecked());
        for (const char* other : {"", "maybe", " "}) {
            SetYesNoOption(opt, QString::fromLatin1(other));
            EXPECT_FALSE(opt[1]->isChecked()) << "'" << other << "'";
            EXPECT_FALSE(opt[0]->isChecked());
            EXPECT_EQ(GetYesNoOption(opt), "");
            SetYesNoOption(opt, QStringLiteral("y"));
        }
        SetYesNoOption(opt, QStringLiteral("n "));
        EXPECT_EQ(GetYesNoOption(opt), "N");
        EXPECT_TRUE(opt[0]->isChecked());
        EXPECT_FALSE(opt[1]->isChecked());
        // The pair is exclusive again afterwards: the user's click on Yes clears No.
        opt[1]->click();
        EXPECT_EQ(GetYesNoOption(opt), "Y");
        EXPECT_FALSE(opt[0]->isChecked());
    }
}

class ListRows : public ::testing::Test
{
protected:
    ListRows()
    {
        list.setColumnCount(4);
        const char* keys[] = {"UserID", "LastName", "DateStamp", "WhoStamp"};
        for (int c = 0; c < 4; ++c)
            SetColumnKey(&list, c, QString::fromLatin1(keys[c]));
    }
    QStringList Row(int index) const
    {
        QStringList out;
        for (int c = 0; c < 4; ++c)
            out << list.topLevelItem(index - 1)->text(c);
        return out;
    }
    QTreeWidget list;
    Boxes<QLineEdit> txt {{0, "UserID"}, {1, "LastName"}, {2, "Comment"}};
};

TEST_F(ListRows, RowsAreFilledFromTheBoxesByColumnKey)
{
    txt.array[0]->setText("clerk");
    txt.array[1]->setText("O'Hara");
    txt.array[2]->setText("not listed");
    EXPECT_EQ(AddListRowFromFields(&list, txt.array, "2013-01-15 10:30:00", "ADMIN"), 1);
    txt.array[0]->setText("boss");
    EXPECT_EQ(AddListRowFromFields(&list, txt.array, "", ""), 2);
    EXPECT_EQ(Row(1), QStringList({"clerk", "O'Hara", "2013-01-15 10:30:00", "ADMIN"}));
    EXPECT_EQ(Row(2), QStringList({"boss", "O'Hara", "", ""}));

    txt.array[1]->setText("Ng");
    EXPECT_EQ(UpdateListRowFromFields(&list, 1, txt.array, "", "CLERK"), 1);
    EXPECT_EQ(Row(1), QStringList({"boss", "Ng", "2013-01-15 10:30:00", "CLERK"}));
    EXPECT_EQ(UpdateListRowFromFields(&list, 3, txt.array, "", ""), std::nullopt);

    EXPECT_EQ(GetColumnIndex(&list, " datestamp"), 2);
    EXPECT_EQ(GetColumnIndex(&list, "Comment"), -1);
    EXPECT_EQ(FindSubItemRow(&list, 1, "Ng"), 1);
    EXPECT_EQ(FindSubItemRow(&list, 1, "ng"), 0);
    EXPECT_EQ(FindListItemIndex(&list, "BOSS"), 1);
    EXPECT_EQ(FindListItemIndex(&list, "nobody"), std::nullopt);
}

TEST_F(ListRows, StampWithoutItsColumnWritesNothing)
{
    SetColumnKey(&list, 3, "Other");
    EXPECT_EQ(AddListRowFromFields(&list, txt.array, "", "ADMIN"), std::nullopt);
    EXPECT_EQ(list.topLevelItemCount(), 0);
    SetColumnKey(&list, 0, "DateStamp"); // a stamp never goes into the row text
    EXPECT_EQ(AddListRowFromFields(&list, txt.array, "2013-01-15 10:30:00", ""), std::nullopt);
    EXPECT_EQ(list.topLevelItemCount(), 0);
}

TEST_F(ListRows, SelectingARowPastTheEndTakesTheLast)
{
    int index = 7;
    SelectListRow(&list, index);
    EXPECT_EQ(index, 7);
    EXPECT_EQ(list.currentItem(), nullptr);
    for (int i = 0; i < 5; ++i)
        new QTreeWidgetItem(&list, QStringList(QString::number(i)));
    SelectListRow(&list, index);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(list.currentItem(), list.topLevelItem(4));
}

TEST(ControlArrays, ListBoxesAndTabs)
{
    QListWidget box;
    box.setSelectionMode(QAbstractItemView::MultiSelection);
    box.addItems({"1099MISC", " 1098 ", "W2G", "1098"});
    EXPECT_EQ(GetSelectedListText(&box), "");
    SelectListBoxText(&box, "1098");
    EXPECT_TRUE(box.item(1)->isSelected());
    EXPECT_TRUE(box.item(3)->isSelected());
    box.item(0)->setSelected(true);
    EXPECT_EQ(GetSelectedListText(&box), "1098") << "the last selected item";

    QTabWidget tabs;
    for (const char* caption : {"1042-S", "1098", "W-2G "})
        tabs.addTab(new QWidget, QString::fromLatin1(caption));
    EXPECT_EQ(FindTabIndex(&tabs, "w-2g"), 2);
    EXPECT_EQ(FindTabIndex(&tabs, "3922"), 0);
}

} // namespace
