// What every panel does with a stored recipient and with the user's clicks: the TIN by its type,
// the foreign layout, the one-of groups, the Yes/No pairs, the payer block and the help strip.
#include "PanelFixture.h"
#include "app/Twips.h"
#include "data/cCompany.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>

using namespace PanelTable;

namespace {

// Looks a recipient box up by its data key, so the tests do not depend on the box's index in
// txtRecipInfo. The comparison is exact, and the result is null when no box has the key. The
// callers use the result unchecked, so they must ask for keys the panel has.
QLineEdit* recipBox(irsfPanel& p, const QString& key)
{
    for (const auto& [i, box] : p.txtRecipInfo)
        if (DataField::of(box) == key)
            return box;
    return nullptr;
}

class Panels : public PanelTest
{
};

// One panel takes all the cases in turn, so each SetRecipObj must also replace the dash pattern
// left by the case before.
TEST_F(Panels, TinShowsWithTheDashesOfItsType)
{
    struct Case
    {
        const char* tinType;
        const char* taxId;
        const char* shown;
    };
    // Type 1 groups the digits 2-7 and type 2 groups them 3-2-4; the other types show the text as
    // stored. A dash follows as soon as its group is full, so 12345 under type 2 becomes 123-45-
    // with nothing after it. Under types 1 and 2 stored dashes do not count: 412-34-5671 is read
    // as 412345671 and comes out as 41-2345671 for type 1.
    const Case cases[] = {
        {"1", "123456789", "12-3456789"},
        {"2", "123456789", "123-45-6789"},
        {"0", "123456789", "123456789"},
        {"", "123456789", "123456789"},
        {"X", "123456789", "123456789"},
        {"2", "12345", "123-45-"},
        {"1", "1", "1-"},
        // A TIN stored with its dashes (a program document keeps it as written) is dashed once.
        {"1", "41-2345671", "41-2345671"},
        {"2", "412-34-5671", "412-34-5671"},
        {"1", "412-34-5671", "41-2345671"},
        {"2", "41-2345671", "412-34-5671"},
        {"0", "41-2345671", "41-2345671"},
    };
    auto p = panel("1099MISC");
    for (const Case& c : cases) {
        cBatch b = recipientOf("1099MISC");
        b.Recipient->TINType = QString::fromLatin1(c.tinType);
        b.Recipient->TaxID = QString::fromLatin1(c.taxId);
        p->SetRecipObj(b);
        EXPECT_EQ(p->GetVal(QStringLiteral("RECIPINFO"), QStringLiteral("TaxID")), QString::fromLatin1(c.shown))
            << c.tinType << " " << c.taxId;
    }
}

// Loading a foreign recipient and ticking the box by hand differ: loading hides State and ZIP but
// keeps the stored State in its box, while ticking by hand empties both. The steps run on one
// panel and build on each other, so their order matters.
TEST_F(Panels, ForeignLayoutKeepsTheStoredStateAndSwitchesBack)
{
    auto p = panel("1099MISC");
    p->show();
    QLineEdit* city = recipBox(*p, QStringLiteral("City"));
    QLineEdit* state = recipBox(*p, QStringLiteral("State"));
    QLineEdit* zip = recipBox(*p, QStringLiteral("ZipCode"));
    QLabel* caption = p->lbl1099Info.at(8);

    cBatch b = recipientOf("1099MISC");
    // The flag is stored in lower case with spaces around it, and must still count as a yes.
    b.Recipient->ForeignCountry = QStringLiteral(" y ");
    p->SetRecipObj(b);
    EXPECT_EQ(p->GetVal(QStringLiteral("CBRECIPINFO"), QStringLiteral("ForeignCountry")), QStringLiteral("Y"));
    // isHidden tells whether the box itself was hidden, whatever the state of its parents, so it
    // tests the layout switch alone.
    EXPECT_TRUE(state->isHidden());
    EXPECT_TRUE(zip->isHidden());
    // The hidden box must still give the stored value, because GetVal reads the panel; an emptied
    // box would lose the State although the user changed nothing.
    EXPECT_EQ(p->GetVal(QStringLiteral("RECIPINFO"), QStringLiteral("State")), QStringLiteral("OR"));
    EXPECT_EQ(city->width(), Twips::toPixels(4155));
    EXPECT_EQ(caption->text(), QStringLiteral("City, province or state, postal code, country"));

    // Unchecking shows the stored State again, and the City box goes back to its width.
    p->cbRecipInfo.at(0)->setChecked(false);
    EXPECT_FALSE(state->isHidden());
    EXPECT_EQ(state->text(), QStringLiteral("OR"));
    EXPECT_EQ(city->width(), Twips::toPixels(2085));
    EXPECT_EQ(caption->text(), QStringLiteral("City, state, and ZIP code"));

    // Checking by hand empties State and ZIP; ClearRecipInfo returns to the domestic layout.
    p->cbRecipInfo.at(0)->setChecked(true);
    EXPECT_EQ(state->text(), QString());
    EXPECT_EQ(zip->text(), QString());
    p->ClearRecipInfo();
    EXPECT_FALSE(state->isHidden());
    EXPECT_EQ(city->width(), Twips::toPixels(2085));
}

// A foreign address has no ZIP box: the City box's help says where the postal code goes (on the
// 1042-S, with the province and country boxes beside it), and ticking "Foreign Address?" from the
// keyboard puts that help in the strip at once; unticking brings the domestic help back.
TEST_F(Panels, TheForeignLayoutSaysWhereThePostalCodeGoes)
{
    for (const char* form : {"1042S", "1099MISC"}) {
        SCOPED_TRACE(form);
        auto p = panel(form);
        // Help follows the keyboard focus, and Qt delivers focus events only in an active window.
        showActive(*p);
        // A disabled box accepts neither focus nor keys, so the inputs are switched on first.
        p->SetState(true);
        QLineEdit* city = recipBox(*p, QStringLiteral("City"));
        QCheckBox* foreign = p->cbRecipInfo.at(0);
        QSignalSpy help(p.get(), &irsfPanel::helpText);
        foreign->setFocus(Qt::TabFocusReason);
        // The space bar toggles the box as a user would, with the focus staying on it. The new
        // help must therefore come from the toggle and not from a change of focus.
        QTest::keyClick(foreign, Qt::Key_Space);
        ASSERT_TRUE(foreign->isChecked());
        // Stops here if nothing was signalled, since last() must not be called on an empty list.
        ASSERT_FALSE(help.isEmpty());
        const QString shown = help.last().at(0).toString();
        EXPECT_TRUE(shown.contains(QStringLiteral("postal code"))) << shown.toStdString();
        // The comparison works both ways: the sentence about the two boxes must appear on the
        // 1042-S and must be absent on the 1099-MISC. The string_view makes this a comparison of
        // text; two plain char pointers would compare addresses.
        EXPECT_EQ(shown.contains(QStringLiteral("province code and the country code go in the two boxes")),
            form == std::string_view("1042S"))
            << shown.toStdString();
        // Entering the City box must give the same help that ticking gave, so the two ways to it
        // cannot drift apart.
        city->setFocus(Qt::BacktabFocusReason);
        EXPECT_EQ(help.last().at(0).toString(), shown);
        foreign->setFocus(Qt::TabFocusReason);
        QTest::keyClick(foreign, Qt::Key_Space);
        city->setFocus(Qt::BacktabFocusReason);
        EXPECT_EQ(help.last().at(0).toString(), QStringLiteral("Enter the recipients City."));
    }
}

TEST_F(Panels, EachPanelWidensCityToItsOwnForeignWidth)
{
    for (const PanelSpec* spec : PanelTable::all()) {
        auto p = panel(spec->formId);
        QLineEdit* city = recipBox(*p, QStringLiteral("City"));
        // The 1099-B starts at 2040, yet the last check of the loop expects 2085 for it too:
        // switching back sets one common domestic width, not the width the box had at the start.
        EXPECT_EQ(city->width(), Twips::toPixels(spec->formId == "1099B" ? 2040 : 2085)) << spec->formId;
        // A form box that stays on the city line (the 1042-S province and country) stops the
        // widening short of it.
        int room = 0;
        // Finds the nearest form box to the right on the city line and keeps the distance between
        // the two left edges. With City at x 20 and boxes at 300 and 200, room ends as 180. A box
        // counts only if it lies further right, so a distance is never 0 and 0 can mean that there
        // is none.
        for (const auto& [i, box] : p->txtFormInfo)
            if (box->y() == city->y() && box->x() > city->x() && (room == 0 || box->x() - city->x() < room))
                room = box->x() - city->x();
        p->cbRecipInfo.at(0)->setChecked(true);
        // Without a neighbour the width must be exactly the one in the panel's spec. With one, it
        // must grow past 2085 but stay below room, or City would reach the neighbour's left edge.
        if (room == 0) {
            EXPECT_EQ(city->width(), Twips::toPixels(spec->foreignCityWidth)) << spec->formId;
        } else {
            EXPECT_GT(city->width(), Twips::toPixels(2085)) << spec->formId;
            EXPECT_LT(city->width(), room) << spec->formId;
        }
        p->cbRecipInfo.at(0)->setChecked(false);
        EXPECT_EQ(city->width(), Twips::toPixels(2085)) << spec->formId;
    }
}

// Every group of every panel: checking a box unchecks the others, unchecking leaves it empty.
TEST_F(Panels, OneOfGroupsHoldAtMostOneCheck)
{
    // Counts the groups so that the test cannot pass by looping over nothing. A group added to or
    // taken from a panel means changing the expected total.
    int groupsSeen = 0;
    for (const PanelSpec* spec : PanelTable::all()) {
        auto p = panel(spec->formId);
        for (irsfPanel::OneOfGroup& g : p->groups) {
            ++groupsSeen;
            const QString key = g.key;
            // Ticks the last box and then the first, which needs at least two boxes in the group;
            // with one, first and last would be the same box and the check that the last is off
            // would fail.
            const int last = int(g.boxes.size()) - 1;
            g.boxes.at(last)->setChecked(true);
            g.boxes.at(0)->setChecked(true);
            // The key is passed in lower case with a leading space to show that GetVal ignores
            // both. The value of a group is the data field of its ticked box.
            EXPECT_EQ(p->GetVal(QStringLiteral("MCBFORMINFO"), QStringLiteral(" ") + key.toLower()),
                DataField::of(g.boxes.at(0)))
                << spec->formId << " " << key.toStdString();
            EXPECT_FALSE(g.boxes.at(last)->isChecked());
            g.boxes.at(0)->setChecked(false);
            EXPECT_EQ(p->GetVal(QStringLiteral("MCBFORMINFO"), key), QString()) << spec->formId;
            // The group's guard must be down again after the clicks.
            EXPECT_FALSE(g.guard);
        }
    }
    EXPECT_EQ(groupsSeen, 10); // 1042-S 2, 1097-BTC 1, 1099-B 2, 1099-K 2, 1099-LTC 2, 1099-Q 1
}

// Each form has its own rule for which clear empties the group: ClearFormInfo, ClearRecipInfo or,
// as for the 1097-BTC, neither. ResetForNew empties it in all four cases.
TEST_F(Panels, GroupsAreClearedByTheMemberTheirFormNames)
{
    struct Case
    {
        const char* form;
        const char* group;
        bool byFormClear;
        bool byRecipClear;
    };
    const Case cases[] = {
        {"1099B", "TypeOfGainInd", true, false},
        {"1099K", "TypeOfFilerInd", false, true},
        {"1097BTC", "IssuerIsInd", false, false},
        {"1042S", "RecipUSTINType", true, false},
    };
    for (const Case& c : cases) {
        auto p = panel(c.form);
        const QString key = QString::fromLatin1(c.group);
        // Ticks the second box of the named group. It runs before each clear because a group
        // emptied by ClearFormInfo would otherwise still be empty after ClearRecipInfo, and the
        // second result would say nothing.
        auto check = [&] {
            for (auto& g : p->groups)
                if (g.key == key)
                    g.boxes.at(1)->setChecked(true);
        };
        check();
        p->ClearFormInfo();
        EXPECT_EQ(p->GetVal(QStringLiteral("MCBFORMINFO"), key).isEmpty(), c.byFormClear) << c.form;
        check();
        p->ClearRecipInfo();
        EXPECT_EQ(p->GetVal(QStringLiteral("MCBFORMINFO"), key).isEmpty(), c.byRecipClear) << c.form;
        check();
        p->ResetForNew(); // a new recipient never inherits the previous one's choice
        EXPECT_EQ(p->GetVal(QStringLiteral("MCBFORMINFO"), key), QString()) << c.form;
    }
}

// The code must match exactly, without trimming: " 2" ticks nothing, unlike the Yes/No flags,
// where " y " counts. All values go to one panel, so the empty one after "2" also shows that the
// earlier tick is taken away.
TEST_F(Panels, SetRecipObjChecksOnlyTheBoxOfTheExactCode)
{
    auto p = panel("1099B");
    for (const char* stored : {"2", "", "3", " 2"}) {
        cBatch b = recipientOf("1099B");
        b.Recipient->IRSForm->SetField(u"GrossProcInd", QString::fromLatin1(stored));
        p->SetRecipObj(b);
        EXPECT_EQ(p->GetVal(QStringLiteral("MCBFORMINFO"), QStringLiteral("GrossProcInd")),
            QString::fromLatin1(stored) == u"2" ? QStringLiteral("2") : QString())
            << "'" << stored << "'";
    }
}

// The answer goes from N at creation to Y when loaded, stays Y through both clears, becomes empty
// for a recipient without an answer, and returns to N only with ResetForNew.
TEST_F(Panels, YesNoPairsKeepTheirChoiceAcrossClearsAndShowEachRecipientsOwn)
{
    struct Case
    {
        const char* form;
        const char* key;
    };
    for (const Case& c : {Case {"1099A", "PersonalLiabInd"}, Case {"1098C", "DoneeInd"}}) {
        auto p = panel(c.form);
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(p->GetVal(QStringLiteral("OBVAL"), key), QStringLiteral("N")) << "No is set at creation";
        cBatch b = recipientOf(c.form);
        b.Recipient->IRSForm->SetField(key, QStringLiteral(" y "));
        p->SetRecipObj(b);
        p->ClearFormInfo();
        p->ClearRecipInfo();
        // Both the group name and the key are found whatever their case, and the key also with a
        // space in front.
        EXPECT_EQ(p->GetVal(QStringLiteral("obval"), QStringLiteral(" ") + key.toUpper()), QStringLiteral("Y"));
        // A recipient with no answer stored shows none, whatever the one before showed.
        b.Recipient->IRSForm->SetField(key, QString());
        p->SetRecipObj(b);
        EXPECT_EQ(p->GetVal(QStringLiteral("OBVAL"), key), QString()) << c.form;
        // An empty GetVal is not enough here: neither option may be left ticked on the screen.
        for (const auto& [index, option] : p->pairs.at(0).options)
            EXPECT_FALSE(option->isChecked()) << c.form << " " << index;
        p->ResetForNew();
        EXPECT_EQ(p->GetVal(QStringLiteral("OBVAL"), key), QStringLiteral("N")) << c.form;
        // The pair answers under OBVAL only; asked for as a check box, the same key gives an empty
        // text.
        EXPECT_EQ(p->GetVal(QStringLiteral("CBFORMINFO"), key), QString());
    }
}

TEST_F(Panels, AccountTypesOf1099SAExcludeEachOther)
{
    auto p = panel("1099SA");
    cBatch b = recipientOf("1099SA");
    // Stores all three flags at once, so that showing the recipient has to settle the conflict.
    for (const char* f : {"MediAdvMSAInd", "HSAInd", "ArcherMSAInd"})
        b.Recipient->IRSForm->SetField(QString::fromLatin1(f), QStringLiteral("Y"));
    p->SetRecipObj(b);
    // Shown in the order MA MSA, HSA, Archer MSA: the last one stays.
    EXPECT_EQ(p->GetVal(QStringLiteral("CBFORMINFO"), QStringLiteral("ArcherMSAInd")), QStringLiteral("Y"));
    // A check box that is off reads as N, whereas a one-of group or a pair with no choice reads as
    // empty.
    EXPECT_EQ(p->GetVal(QStringLiteral("CBFORMINFO"), QStringLiteral("HSAInd")), QStringLiteral("N"));
    EXPECT_EQ(p->GetVal(QStringLiteral("CBFORMINFO"), QStringLiteral("MediAdvMSAInd")), QStringLiteral("N"));

    // The 5498-SA boxes of the same names are independent.
    auto sa = panel("5498SA");
    // Ticks every box in turn. If the exclusion went by field name, ticking one account type would
    // switch off another.
    for (const auto& [i, box] : sa->cbFormInfo)
        box->setChecked(true);
    EXPECT_EQ(sa->GetVal(QStringLiteral("CBFORMINFO"), QStringLiteral("HSAInd")), QStringLiteral("Y"));
    EXPECT_EQ(sa->GetVal(QStringLiteral("CBFORMINFO"), QStringLiteral("ArcherMSAInd")), QStringLiteral("Y"));
}

// Three panels are checked for how a stored field reaches its box: unchanged, under a key that two
// arrays share, and cut down to a year.
TEST_F(Panels, HiddenBoxesRoundTripAndYearsShowTheirYear)
{
    auto misc = panel("1099MISC");
    cBatch b = recipientOf("1099MISC");
    b.Recipient->IRSForm->SetField(u"LocalIncome", QStringLiteral("77.10"));
    misc->SetRecipObj(b);
    EXPECT_EQ(misc->GetVal(QStringLiteral("FORMINFO"), QStringLiteral("LocalIncome")), QStringLiteral("77.10"));
    misc->ClearFormInfo();
    EXPECT_EQ(misc->GetVal(QStringLiteral("FORMINFO"), QStringLiteral("LocalIncome")), QString());

    // 1099-B box 13 and the recipient's State share the key, each in its own array.
    auto broker = panel("1099B");
    cBatch bb = recipientOf("1099B");
    bb.Recipient->IRSForm->SetField(u"State", QStringLiteral("CA"));
    broker->SetRecipObj(bb);
    // The group name passed to GetVal decides which array is searched: CA comes from the form's
    // field and OR from the recipient's address.
    EXPECT_EQ(broker->GetVal(QStringLiteral("FORMINFO"), QStringLiteral("State")), QStringLiteral("CA"));
    EXPECT_EQ(broker->GetVal(QStringLiteral("RECIPINFO"), QStringLiteral("State")), QStringLiteral("OR"));

    auto g = panel("1099G");
    // A full date shows as its year, while an empty text and a bare year pass unchanged. The panel
    // is reused, so the empty value must also remove the 2011 before it. The list takes its
    // element type from the first entry, the only one that names std::pair.
    for (const auto& [stored, shown] : {std::pair {"01/01/2011", "2011"}, {"", ""}, {"2009", "2009"}}) {
        cBatch gb = recipientOf("1099G");
        gb.Recipient->IRSForm->SetField(u"TaxYearRefund", QString::fromLatin1(stored));
        g->SetRecipObj(gb);
        EXPECT_EQ(g->GetVal(QStringLiteral("FORMINFO"), QStringLiteral("TaxYearRefund")), QString::fromLatin1(shown));
    }
}

// Company values go to the labels without formatting: the tax number gets no dashes, unlike a
// recipient's TIN, and the ampersand in the name stays. The labels are addressed by fixed index,
// so renumbering them breaks these checks.
TEST_F(Panels, PayerBlockShowsTheCompanyAsStored)
{
    auto p = panel("1042S");
    cCompany c;
    c.CompanyID = QStringLiteral("C1");
    c.Name1 = QStringLiteral("Fen & Marsh");
    c.TaxID = QStringLiteral("987654321");
    c.TelephoneNumber = QStringLiteral("5035550100");
    c.CountryCode = QStringLiteral("CA");
    p->SetCompanyDataByObj(c);
    EXPECT_EQ(p->lblCompInfo.at(0)->text(), QStringLiteral("Fen & Marsh"));
    EXPECT_EQ(p->lblCompInfo.at(7)->text(), QStringLiteral("987654321"));
    EXPECT_EQ(p->lblCompInfo.at(5)->text(), QStringLiteral("5035550100"));
    EXPECT_EQ(p->lblCompInfo.at(10)->text(), QStringLiteral("CA"));

    // Without an active company the labels keep the previous one.
    cTWK::Instance().CurrentCompany = cCompany {};
    // SetCompanyData takes the company from cTWK, not from the object passed earlier. With an
    // empty one there it leaves the labels alone; emptying them takes ClearCompanyData.
    p->SetCompanyData();
    EXPECT_EQ(p->lblCompInfo.at(0)->text(), QStringLiteral("Fen & Marsh"));
    p->ClearCompanyData();
    EXPECT_EQ(p->lblCompInfo.at(0)->text(), QString());
}

TEST_F(Panels, FocusTellsTheHelpStripAndScrollBoxesAskToBeSeen)
{
    auto p = panel("1099A");
    showActive(*p);
    QSignalSpy help(p.get(), &irsfPanel::helpText);
    QSignalSpy scroll(p.get(), &irsfPanel::scrollBoxFocused);
    recipBox(*p, QStringLiteral("AccountNum"))->setFocus();
    ASSERT_FALSE(help.isEmpty());
    EXPECT_TRUE(help.last().at(0).toString().startsWith(QStringLiteral("The account number is required")));
    // The account box gives help without asking to be scrolled to; Name1 below does both, and
    // exactly once.
    EXPECT_TRUE(scroll.isEmpty());
    recipBox(*p, QStringLiteral("Name1"))->setFocus();
    EXPECT_EQ(help.last().at(0).toString(), QStringLiteral("Enter the recipients first AND last name."));
    ASSERT_EQ(scroll.size(), 1);
    // The pair's focus empties the strip.
    p->pairs.at(0).options.at(0)->setFocus();
    EXPECT_EQ(help.last().at(0).toString(), QString());

    // ScrolledTop is static, so it is checked with plain numbers. Raising the first argument from
    // 5000 to 9000 with the others unchanged turns the answer 800 into no answer, which is not the
    // same as 0.
    EXPECT_EQ(irsfPanel::ScrolledTop(5000, 9000, 1200), std::optional<int>(800));
    EXPECT_EQ(irsfPanel::ScrolledTop(9000, 9000, 1200), std::nullopt);
}

// The order matters: everything is switched on first, so that SetRecipState(false) can be seen to
// reach the recipient's boxes and leave the form's boxes on.
TEST_F(Panels, StateSwitchesEveryInputAndRecipStateOnlyTheRecipientBlock)
{
    auto p = panel("1042S");
    p->SetState(true);
    EXPECT_TRUE(p->lblNQICC->isEnabled());
    EXPECT_TRUE(p->groups.at(0).boxes.at(0)->isEnabled());
    p->SetRecipState(false);
    EXPECT_FALSE(recipBox(*p, QStringLiteral("TaxID"))->isEnabled());
    EXPECT_FALSE(p->cbRecipInfo.at(0)->isEnabled());
    EXPECT_TRUE(p->txtFormInfo.at(0)->isEnabled());
    p->SetState(false);
    EXPECT_FALSE(p->cbFormInfo.at(0)->isEnabled());
}

} // namespace
