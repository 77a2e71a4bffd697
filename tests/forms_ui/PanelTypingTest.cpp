// Typing and pasting into the boxes through the real key path: the keystroke filter, MaxLength and
// the validator's format when a box is left.
#include "PanelFixture.h"
#include "app/AppGlobals.h"
#include "data/cDefault.h"
#include "forms/ui/BoxTyping.h"
#include "support/TestSeams.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <map>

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

    // Keys of characters a test keyboard has no code for, as the window system sends them: one key
    // a character, two UTF-16 units for one beyond the first plane.
    static void typeText(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
            i += n - 1;
        }
    }

    // Text an input method commits at once (a composed letter, a character picked from a list).
    static void commitText(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(box, &commit);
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
    EXPECT_EQ(
        p->GetVal(QStringLiteral("FORMINFO"), QStringLiteral("StatePayerStateNoA")), QStringLiteral("ABCDEFGHIJKLMN"));
    // Deleting from it works; adding to it does not.
    QLineEdit* stateNo = boxOf(p->txtFormInfo, QStringLiteral("StatePayerStateNoA"));
    stateNo->setFocus();
    stateNo->end(false);
    QTest::keyClick(stateNo, Qt::Key_Backspace);
    QTest::keyClicks(stateNo, QStringLiteral("Q"));
    EXPECT_EQ(stateNo->text(), QStringLiteral("ABCDEFGHIJKLM"));

    // The 1042-S country mirror shows its box's stored code whole, as the box does.
    auto foreign = shown("1042S");
    cBatch f = recipientOf("1042S");
    f.Recipient->IRSForm->SetField(u"NQIFlowThroughPTPCountryC", QStringLiteral("CAN"));
    foreign->SetRecipObj(f);
    EXPECT_EQ(boxOf(foreign->txtFormInfo, QStringLiteral("NQIFlowThroughPTPCountryC"))->text(), QStringLiteral("CAN"));
    EXPECT_EQ(foreign->lblNQICC->text(), QStringLiteral("CAN"));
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
// digits around it into another number. A key beyond the first plane is one character, its spelling
// ("🄐" is "(A)") taken whole or refused where the box has no room for it, however it comes. A box
// left with a value its format would make another value of keeps it as typed and says so.
TEST_F(Typing, ValuesAreTakenForWhatTheyStandFor)
{
    enum How
    {
        Typed,
        Pasted,
        Committed,
        TypedAndLeft
    };
    const struct
    {
        const char* formId;
        const char* key;
        How how;
        int before; // characters in the box before, the caret after them
        const char* text;
        const char* shown; // after those characters
        const char* said = nullptr; // the start of the message when the box is left
    } cases[] = {
        {"1099MISC", "Rents", Typed, 0, "１２３４．５", "1234.5"},
        {"1099MISC", "AccountNum", Pasted, 0, "Ａ-４００", "A-400"},
        {"1099MISC", "Address1", Typed, 0, "１２ Ｍａｉｎ Ｓｔ", "12 Main St"},
        {"1099MISC", "TaxID", Pasted, 0, "１２３-４５-６７８９", "123-45-6789"},
        {"1099MISC", "Rents", Typed, 0, "2500²", "2500"},
        {"1099MISC", "Rents", Pasted, 0, "1,500²", "1500"},
        {"1099MISC", "TaxID", Typed, 0, "32000002¹", "32000002"},
        {"1099MISC", "Address1", Typed, 0, "12½ Main St", "12 Main St"},
        {"1099MISC", "ZipCode", Pasted, 0, "9730①", "9730"},
        {"1099MISC", "AccountNum", Typed, 17, "🄐", "(A)"},
        {"1099MISC", "AccountNum", Typed, 18, "🄐", ""},
        {"1099MISC", "AccountNum", Pasted, 18, "🄐", ""},
        {"1099MISC", "AccountNum", Committed, 18, "🄐", ""},
        {"1099MISC", "AccountNum", Committed, 16, "🄐🄑", "(A)"},
        {"1099MISC", "Name1", Typed, 39, "🄐", "A"},
        {"1099MISC", "Name1", Typed, 40, "🄐", ""},
        {"1099MISC", "Name2", Typed, 0, "😀", ""},
        {"1099MISC", "Name2", Committed, 0, "José", "Jose"},
        {"1042S", "TaxRate", TypedAndLeft, 0, "4.125", "4.125", "\"4.125\" is not a tax rate Box 5 can take."},
        {"1042S", "TaxRate", TypedAndLeft, 0, "100.0", "100.0", "\"100.0\" is not a tax rate Box 5 can take."},
        {"1042S", "TaxRate", TypedAndLeft, 0, ".125", ".125", "\".125\" is not a tax rate Box 5 can take."},
        {"1042S", "TaxRate", TypedAndLeft, 0, "4.", "4.", "\"4.\" is not a tax rate Box 5 can take."},
        {"1042S", "TaxRate", TypedAndLeft, 0, "4.5", "0450"},
        {"1042S", "TaxRate", TypedAndLeft, 0, "30.00", "3000"},
        {"1042S", "TaxRate", TypedAndLeft, 0, "035", "0035"},
        {"1042S", "TaxRate", TypedAndLeft, 0, "100", "0100"},
        {"1042S", "TaxRate", TypedAndLeft, 0, "0450", "0450"},
        // A box that holds a number judges a paste whole before it cleans or cuts it: the number
        // it says is taken, or nothing, with a word. Never another number, never a digit short.
        {"1099MISC", "Rents", Pasted, 0, "1.234,56", "", "\"1.234,56\" was not pasted: it is not an amount"},
        {"1099MISC", "Rents", Pasted, 0, "1.234.56", "", "\"1.234.56\" was not pasted: it is not an amount"},
        {"1099MISC", "Rents", Pasted, 0, "-300", "", "\"-300\" was not pasted: it is not an amount"},
        {"1099MISC", "Rents", Pasted, 0, "(150.00)", "", "\"(150.00)\" was not pasted: it is not an amount"},
        {"1099B", "CostOrOtherBasis", Pasted, 0, "12,345,678.90", "",
            "\"12,345,678.90\" was not pasted: this box takes it as 12345678.90, 11 characters, and has room for 10."},
        {"1099MISC", "TaxID", Pasted, 0, "123-45-67890", "", "\"123-45-67890\" was not pasted"},
        {"1099MISC", "TaxID", Pasted, 5, "67-890123", "", "\"67-890123\" was not pasted"},
        {"1099MISC", "ZipCode", Pasted, 0, "01970-12345", "", "\"01970-12345\" was not pasted"},
        {"1042S", "TaxRate", Pasted, 0, "12,5", "", "\"12,5\" was not pasted: it is not a number"},
        // Left, an amount the format would cut at its second point stays as typed and is named.
        {"1099MISC", "Rents", TypedAndLeft, 0, "1.234.56", "1.234.56",
            "\"1.234.56\" is not an amount this box can take."},
        // So does a share count or a quantity with a second point, never read to its first one
        // (3921's box holds eight characters: typing stops there).
        {"3921", "NumSharesTran", TypedAndLeft, 0, "2.000.000", "2.000.00",
            "\"2.000.00\" is not a number this box can take. Please type a number such as 2000000 or 1234.5, with "
            "one point at most."},
        {"3921", "NumSharesTran", TypedAndLeft, 0, "1.000.000.00", "1.000.00",
            "\"1.000.00\" is not a number this box can take."},
        {"1099CAP", "NumSharesExch", TypedAndLeft, 0, "5.000.000", "5.000.000",
            "\"5.000.000\" is not a number this box can take."},
        {"1099B", "QuantitySold", TypedAndLeft, 0, "1.234.56", "1.234.56",
            "\"1.234.56\" is not a number this box can take."},
        {"3922", "NumSharesTrans", TypedAndLeft, 0, "2,000,000", "2000000"},
        {"3921", "NumSharesTran", TypedAndLeft, 0, "1500", "1500"},
        {"1099B", "QuantitySold", TypedAndLeft, 0, "12.5", "12.5"},
        {"3921", "NumSharesTran", Pasted, 0, "2.000.000", "",
            "\"2.000.000\" was not pasted: it is not a number this box can take."},
        {"1099CAP", "NumSharesExch", Pasted, 0, "5,000,000", "5000000"},
        {"1099B", "QuantitySold", Pasted, 0, "1.234.56", "", "\"1.234.56\" was not pasted: it is not a number"},
    };
    TestPrompter prompter;
    std::map<std::string, std::unique_ptr<irsfPanel>> panels;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.formId) + " " + c.key + " " + c.text);
        std::unique_ptr<irsfPanel>& p = panels[c.formId];
        if (!p)
            p = shown(c.formId);
        p->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(p.get()));
        const QString key = QString::fromLatin1(c.key);
        QLineEdit* box = boxOf(p->txtFormInfo, key) ? boxOf(p->txtFormInfo, key) : boxOf(p->txtRecipInfo, key);
        ASSERT_TRUE(box);
        const QString before(c.before, QLatin1Char('x'));
        box->setText(before);
        box->end(false);
        const QString text = QString::fromUtf8(c.text);
        const qsizetype said = prompter.texts().size();
        switch (c.how) {
        case Pasted:
            paste(box, text);
            break;
        case Committed:
            commitText(box, text);
            break;
        case Typed:
        case TypedAndLeft:
            typeText(box, text);
            break;
        }
        if (c.how == TypedAndLeft)
            leave(box, boxOf(p->txtRecipInfo, QStringLiteral("Name1")));
        EXPECT_EQ(box->text(), before + QString::fromUtf8(c.shown));
        if (c.said) {
            ASSERT_EQ(prompter.texts().size(), said + 1);
            EXPECT_TRUE(prompter.texts().last().startsWith(QString::fromUtf8(c.said)))
                << prompter.texts().last().toStdString();
        } else {
            EXPECT_EQ(prompter.texts().size(), said);
        }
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
