// Typing and pasting into the boxes through the real key path: the keystroke filter, MaxLength and
// the validator's format when a box is left.
#include "PanelFixture.h"

#include "app/AppGlobals.h"
#include "data/cDefault.h"
#include "forms/ui/BoxTyping.h"
#include "support/TestSeams.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace {

QLineEdit* boxOf(const ControlArray<QLineEdit>& array, const QString& key)
{
    for (const auto& [i, box] : array)
        if (DataField::of(box) == key)
            return box;
    return nullptr;
}

class Typing : public PanelTest
{
protected:
    std::unique_ptr<irsfPanel> shown(std::string_view formId)
    {
        auto p = panel(formId);
        showActive(*p);
        return p;
    }

    static void paste(QLineEdit* box, const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }

    // Keys of characters a test keyboard has no code for, as an input method sends them.
    static void typeText(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    static void leave(QLineEdit* box, QWidget* next)
    {
        next->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        (void)box;
    }
};

TEST_F(Typing, LeavingAnAmountBoxShowsTheValidatorsFormat)
{
    auto p = shown("1099MISC");
    QLineEdit* rents = boxOf(p->txtFormInfo, QStringLiteral("Rents"));
    QLineEdit* royalties = boxOf(p->txtFormInfo, QStringLiteral("Royalties"));
    rents->setFocus();
    QTest::keyClicks(rents, QStringLiteral("15x00"));
    EXPECT_EQ(rents->text(), QStringLiteral("1500")) << "letters are refused while typing";
    leave(rents, royalties);
    EXPECT_EQ(rents->text(), QStringLiteral("1500.00"));
    // An empty box stays empty: no "0.00" is written.
    royalties->setFocus();
    leave(royalties, rents);
    EXPECT_EQ(royalties->text(), QString());
}

// A box never changes a value without a word: a date it cannot read stays as typed with a message,
// and a negative amount keeps its minus where the box takes none, for the save to name both.
TEST_F(Typing, LeavingABoxKeepsWhatItCannotTakeAsItIs)
{
    TestPrompter prompter;
    auto p = shown("1099A");
    QLineEdit* date = boxOf(p->txtFormInfo, QStringLiteral("DateOfLAcqOrKnowAbnd"));
    QLineEdit* balance = boxOf(p->txtFormInfo, QStringLiteral("BalanceOfPO"));
    ASSERT_TRUE(date && balance);
    date->setFocus();
    QTest::keyClicks(date, QStringLiteral("03152012"));
    leave(date, balance);
    EXPECT_EQ(date->text(), QStringLiteral("03152012"));
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts().first().startsWith("\"03152012\" is not a date this box can take."));
    date->setFocus();
    date->setText(QStringLiteral("3/15/12"));
    leave(date, balance);
    EXPECT_EQ(date->text(), QStringLiteral("03/15/2012"));
    EXPECT_EQ(prompter.texts().size(), 1);
    // A year has two digits or four: three are no year 201.
    date->setFocus();
    date->clear();
    QTest::keyClicks(date, QStringLiteral("01/02/201"));
    leave(date, balance);
    EXPECT_EQ(date->text(), QStringLiteral("01/02/201"));
    ASSERT_EQ(prompter.texts().size(), 2);
    EXPECT_TRUE(prompter.texts().last().startsWith("\"01/02/201\" is not a date this box can take."));

    auto btc = shown("1097BTC");
    QLineEdit* total = boxOf(btc->txtFormInfo, QStringLiteral("Total"));
    QLineEdit* january = boxOf(btc->txtFormInfo, QStringLiteral("JanAmt"));
    ASSERT_TRUE(total && january);
    total->setText(QStringLiteral("-300")); // as an import kept it
    total->setFocus();
    leave(total, january);
    EXPECT_EQ(total->text(), QStringLiteral("-300.00"));
}

TEST_F(Typing, APastedTinKeepsItsDigitsAndDashesOnly)
{
    auto p = shown("1099MISC");
    QLineEdit* tin = boxOf(p->txtRecipInfo, QStringLiteral("TaxID"));
    paste(tin, QStringLiteral("12-AB34567x89"));
    EXPECT_EQ(tin->text(), QStringLiteral("12-34567") + QStringLiteral("89"));
}

TEST_F(Typing, MaxLengthLimitsTypingAndPastingButNeverTextSetByCode)
{
    auto p = shown("1099MISC");
    QLineEdit* name = boxOf(p->txtRecipInfo, QStringLiteral("Name1"));
    paste(name, QString(10000, QLatin1Char('a')));
    EXPECT_EQ(name->text().size(), 40);
    QTest::keyClicks(name, QStringLiteral("zz"));
    EXPECT_EQ(name->text().size(), 40) << "typing past the limit is refused";

    // A stored value longer than the box is shown whole, and comes back whole.
    cBatch b = recipientOf("1099MISC");
    b.Recipient->Name1 = QString(55, QLatin1Char('N'));
    b.Recipient->IRSForm->SetField(u"StatePayerStateNoA", QStringLiteral("ABCDEFGHIJKLMN"));
    p->SetRecipObj(b);
    EXPECT_EQ(p->GetVal(QStringLiteral("RECIPINFO"), QStringLiteral("Name1")).size(), 55);
    EXPECT_EQ(p->GetVal(QStringLiteral("FORMINFO"), QStringLiteral("StatePayerStateNoA")), QStringLiteral("ABCDEFGHIJKLMN"));
    // Deleting from it works; adding to it does not.
    QLineEdit* stateNo = boxOf(p->txtFormInfo, QStringLiteral("StatePayerStateNoA"));
    stateNo->setFocus();
    stateNo->end(false);
    QTest::keyClick(stateNo, Qt::Key_Backspace);
    QTest::keyClicks(stateNo, QStringLiteral("Q"));
    EXPECT_EQ(stateNo->text(), QStringLiteral("ABCDEFGHIJKLM"));
}

TEST_F(Typing, PastedControlAndForeignCharactersAreDropped)
{
    auto p = shown("1099MISC");
    QLineEdit* name = boxOf(p->txtRecipInfo, QStringLiteral("Name2"));
    paste(name, QStringLiteral("Ann\t\x01\n") + QString::fromUtf8("😀漢字") + QStringLiteral("Lee"));
    for (const QChar c : name->text()) {
        EXPECT_GE(c.unicode(), 32) << name->text().toStdString();
        EXPECT_LT(c.unicode(), 256) << name->text().toStdString();
    }
    EXPECT_TRUE(name->text().startsWith(QStringLiteral("Ann")));
    EXPECT_TRUE(name->text().endsWith(QStringLiteral("Lee")));

    // Amounts keep digits and the point only, whatever is pasted.
    QLineEdit* rents = boxOf(p->txtFormInfo, QStringLiteral("Rents"));
    paste(rents, QStringLiteral("$1,2a3.4\x7f"));
    for (const QChar c : rents->text())
        EXPECT_TRUE(c.isDigit() || c == u'.') << rents->text().toStdString();
}

// Full-width and other compatibility forms are the characters they stand for, typed or pasted; a
// superscript, a fraction or a circled number is no digit: it is refused, and never joins the
// digits around it into another number.
TEST_F(Typing, CharactersAreTakenForWhatTheyStandFor)
{
    const struct
    {
        const char* key;
        bool pasted;
        const char* text;
        const char* shown;
    } cases[] = {
        {"Rents", false, "１２３４．５", "1234.5"},
        {"AccountNum", true, "Ａ-４００", "A-400"},
        {"Address1", false, "１２ Ｍａｉｎ Ｓｔ", "12 Main St"},
        {"TaxID", true, "１２３-４５-６７８９", "123-45-6789"},
        {"Rents", false, "2500²", "2500"},
        {"Rents", true, "1,500²", "1500"},
        {"TaxID", false, "32000002¹", "32000002"},
        {"Address1", false, "12½ Main St", "12 Main St"},
        {"ZipCode", true, "9730①", "9730"},
    };
    auto p = shown("1099MISC");
    for (const auto& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        QLineEdit* box = boxOf(p->txtFormInfo, key) ? boxOf(p->txtFormInfo, key) : boxOf(p->txtRecipInfo, key);
        ASSERT_TRUE(box) << c.key;
        box->clear();
        if (c.pasted)
            paste(box, QString::fromUtf8(c.text));
        else
            typeText(box, QString::fromUtf8(c.text));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown)) << c.key << " " << c.text;
    }
}

// A letter spelt with two characters ("ﬁ" is "fi") goes in whole or not at all: never past the
// box's length, and never cut to half of it.
TEST_F(Typing, ASpellingGoesInWholeOrNotAtAll)
{
    auto p = shown("1099MISC");
    QLineEdit* name = boxOf(p->txtRecipInfo, QStringLiteral("Name1"));
    ASSERT_TRUE(name);
    const QString nearlyFull(39, QLatin1Char('L'));
    paste(name, nearlyFull);
    typeText(name, QString::fromUtf8("ﬁ"));
    EXPECT_EQ(name->text(), nearlyFull) << "the key is refused";
    paste(name, QString::fromUtf8("ﬁ"));
    EXPECT_EQ(name->text(), nearlyFull) << "the paste leaves it out";
    name->backspace();
    typeText(name, QString::fromUtf8("ﬁ"));
    EXPECT_EQ(name->text(), nearlyFull.left(38) + QStringLiteral("fi"));
}

TEST_F(Typing, FilteredTextIsTheTypedText)
{
    // The same filter as typing, character by character.
    EXPECT_EQ(BoxTyping::Filtered(QStringLiteral("1099MISC"), QStringLiteral("Rents"), QStringLiteral("12ab.5"), -1),
        QStringLiteral("12.5"));
    EXPECT_EQ(BoxTyping::Filtered(QStringLiteral("1099MISC"), QStringLiteral("Rents"), QStringLiteral("123456"), 3),
        QStringLiteral("123"));
}

TEST_F(Typing, LeavingACountryCodeBoxMirrorsIt)
{
    auto p = shown("1042S");
    QLineEdit* country = boxOf(p->txtFormInfo, QStringLiteral("NQIFlowThroughPTPCountryC"));
    country->setFocus();
    QTest::keyClicks(country, QStringLiteral("CA"));
    leave(country, boxOf(p->txtFormInfo, QStringLiteral("IncomeCode")));
    EXPECT_EQ(p->lblNQICC->text(), country->text());
    EXPECT_FALSE(p->lblNQICC->text().isEmpty());
    // Emptied and left, the box empties its mirror too.
    country->setFocus();
    country->clear();
    leave(country, boxOf(p->txtFormInfo, QStringLiteral("IncomeCode")));
    EXPECT_EQ(p->lblNQICC->text(), QString());
    country->setFocus();
    country->setText(QStringLiteral("CA"));
    leave(country, boxOf(p->txtFormInfo, QStringLiteral("IncomeCode")));
    EXPECT_EQ(p->lblNQICC->text(), QStringLiteral("CA"));
    p->ClearFormInfo();
    EXPECT_EQ(p->lblNQICC->text(), QString());
}

TEST_F(Typing, LeavingARecipientBoxCleansItAndKeepsTheTinAsTyped)
{
    auto p = shown("1099MISC");
    QLineEdit* tin = boxOf(p->txtRecipInfo, QStringLiteral("TaxID"));
    QLineEdit* name = boxOf(p->txtRecipInfo, QStringLiteral("Name1"));
    tin->setFocus();
    QTest::keyClicks(tin, QStringLiteral("123-45-6789"));
    leave(tin, name);
    EXPECT_EQ(tin->text(), QStringLiteral("123-45-6789"));
}

} // namespace

namespace {

// Typing a stored TIN fills the block only while a new recipient is entered.
TEST_F(Typing, TypedTinAutoFillsOnlyANewRecipient)
{
    cDefault autoFill;
    autoFill.DefaultID = QStringLiteral("AutoFill");
    autoFill.DValue = QStringLiteral("Y");
    cTWK::Instance().Defaults = {autoFill};
    const int savedMode = iEditMode;
    for (const int mode : {int(EditModeNew), int(EditModeEdit), int(EditModeCorrection)}) {
        iEditMode = mode;
        auto p = shown("1099INT");
        p->setRecipientFill([](const ControlArray<QLineEdit>& boxes, const ControlArray<QCheckBox>&,
                                const QString& field, const QString& data) {
            if (field != u"TaxID" || data != u"123456789")
                return false;
            SetTextByField(boxes, QStringLiteral("Name1"), QStringLiteral("Stored Name"));
            return true;
        });
        QLineEdit* tin = boxOf(p->txtRecipInfo, QStringLiteral("TaxID"));
        tin->setFocus();
        QTest::keyClicks(tin, QStringLiteral("123456789"));
        EXPECT_EQ(p->GetVal(QStringLiteral("RECIPINFO"), QStringLiteral("Name1")),
            mode == EditModeNew ? QStringLiteral("Stored Name") : QString())
            << "edit mode " << mode;
    }
    iEditMode = savedMode;
}

} // namespace
