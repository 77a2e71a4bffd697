#include "data/cTWK.h"
#include "widgets/AutoFillRecipField.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A new recipient's boxes on a panel, and a lookup that knows one stored TIN.
class AutoFill : public ::testing::Test
{
protected:
    AutoFill()
    {
        const char* keys[] = {"TaxID", "Name1", "Address1", "City", "AccountNum"};
        for (int i = 0; i < 5; ++i) {
            auto* box = new QLineEdit(&panel);
            DataField::set(box, QString::fromLatin1(keys[i]));
            txt[i] = box;
        }
        fill = [this](const ControlArray<QLineEdit>& boxes, const ControlArray<QCheckBox>&, const QString& field,
                   const QString& data) {
            asked << field + u'=' + data;
            if (field != u"TaxID" || data != u"123456789")
                return false;
            SetTextByField(boxes, QStringLiteral("TaxID"), QStringLiteral("123-45-6789"));
            SetTextByField(boxes, QStringLiteral("Name1"), QStringLiteral("Stored Name"));
            return true;
        };
        Switch(QStringLiteral("Y"));
        panel.show();
    }
    ~AutoFill() override { cTWK::Release(); }

    void Switch(const QString& value)
    {
        cDefault d;
        d.DefaultID = QStringLiteral("AutoFill");
        d.DValue = value;
        cTWK::Instance().Defaults = {d};
    }
    // Types into a box and releases the key as the panel does.
    void Type(int index, const QString& text, int key = Qt::Key_0)
    {
        txt[index]->setFocus();
        QTest::keyClicks(txt[index], text);
        AutoFillRecipField(index, key, txt, cb, fill);
    }

    QWidget panel;
    ControlArray<QLineEdit> txt;
    ControlArray<QCheckBox> cb;
    RecipientFill fill;
    QStringList asked;
};

TEST_F(AutoFill, ANineDigitTinFillsAndSelectsTheFilledRest)
{
    Type(0, "12-345678");
    EXPECT_EQ(asked, QStringList({"TaxID=12345678"}));
    EXPECT_EQ(txt[0]->text(), "12-345678");
    EXPECT_FALSE(txt[0]->hasSelectedText());

    Type(0, "9");
    EXPECT_EQ(asked.last(), "TaxID=123456789");
    EXPECT_EQ(txt[1]->text(), "Stored Name");
    EXPECT_EQ(txt[0]->text(), "123-45-6789");
    EXPECT_EQ(txt[0]->cursorPosition(), 11);
    EXPECT_EQ(txt[0]->selectionStart(), 10);
    EXPECT_EQ(txt[0]->selectedText(), "9") << "the caret goes back where the typing stopped";
}

TEST_F(AutoFill, TypingInsideANameNeverSelectsTheRestOfIt)
{
    Type(1, "Jon Smith");
    txt[1]->setCursorPosition(3);
    QTest::keyClicks(txt[1], "a");
    AutoFillRecipField(1, Qt::Key_A, txt, cb, fill);
    EXPECT_EQ(asked.last(), "Name1=Jona Smith");
    EXPECT_FALSE(txt[1]->hasSelectedText());
    QTest::keyClicks(txt[1], "h");
    EXPECT_EQ(txt[1]->text(), "Jonah Smith");
}

TEST_F(AutoFill, NoLookupWithoutTheSwitchOrForOtherKeysAndBoxes)
{
    const struct
    {
        const char* name;
        const char* switchValue; // nullptr: no AutoFill row
        int box;
        int key;
    } cases[] = {
        {"no row", nullptr, 0, Qt::Key_9},
        {"switched off", "N", 0, Qt::Key_9},
        {"Shift", "Y", 0, Qt::Key_Shift},
        {"Backspace", "Y", 0, Qt::Key_Backspace},
        {"City", "Y", 3, Qt::Key_9},
        {"AccountNum", "Y", 4, Qt::Key_9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.switchValue)
            Switch(QString::fromLatin1(c.switchValue));
        else
            cTWK::Instance().Defaults.clear();
        asked.clear();
        txt[c.box]->setText("123456789");
        txt[c.box]->setCursorPosition(4);
        AutoFillRecipField(c.box, c.key, txt, cb, fill);
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(txt[c.box]->cursorPosition(), 4);
        EXPECT_FALSE(txt[c.box]->hasSelectedText());
    }
    Switch(QStringLiteral("x")); // anything but "N" is on
    AutoFillRecipField(0, Qt::Key_9, txt, cb, fill);
    EXPECT_EQ(txt[1]->text(), "Stored Name");
}

} // namespace
