#include "widgets/SearchStrip.h"

#include "widgets/ControlArrays.h"
#include "widgets/HelpTag.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(SearchStrip, EveryShapeSearchesOnGoOrEnterAndGivesItsTermsInTableOrder)
{
    const QList<SearchField> fields
        = {{QStringLiteral("TaxID"), QStringLiteral("Tax ID"), QStringLiteral("The TaxID.")},
            {QStringLiteral("Name1"), QStringLiteral("Name")}, {QStringLiteral("Zip"), QStringLiteral("Zip")}};
    const struct
    {
        const char* name;
        SearchStrip::Shape shape;
    } cases[] = {
        {"captions over the boxes", {SearchStrip::Captions::AboveOnBoxLine, 0, 50}},
        {"caption line", {SearchStrip::Captions::AboveOnCaptionLine}},
        {"across", {SearchStrip::Captions::AboveAcross}},
        {"beside, two a line", {SearchStrip::Captions::Beside, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SearchStrip strip(fields, c.shape);
        QSignalSpy asked(&strip, &SearchStrip::search);
        ASSERT_EQ(strip.boxes().size(), 3);
        for (int i = 0; i < 3; ++i) {
            QLineEdit* box = strip.boxes()[i];
            EXPECT_EQ(DataField::of(box), fields[i].field);
            EXPECT_EQ(box->objectName(), QStringLiteral("txtSearchParams_") + fields[i].field);
            EXPECT_EQ(strip.box(fields[i].field), box);
            EXPECT_EQ(box->maxLength(), c.shape.maxLength > 0 ? c.shape.maxLength : QLineEdit().maxLength());
        }
        // Only a field with a sentence tags its box: the others leave the help strip alone.
        EXPECT_EQ(HelpTag::of(strip.boxes()[0]), QStringLiteral("The TaxID."));
        EXPECT_FALSE(HelpTag::has(strip.boxes()[1]));
        EXPECT_EQ(strip.box(QStringLiteral("City")), nullptr);

        strip.box(QStringLiteral("Name1"))->setText(QStringLiteral("Ann*"));
        QTest::keyClick(strip.box(QStringLiteral("Name1")), Qt::Key_Return);
        strip.goButton()->click();
        EXPECT_EQ(asked.size(), 2);
        const QList<std::pair<QString, QString>> terms = {{QStringLiteral("TaxID"), QString()},
            {QStringLiteral("Name1"), QStringLiteral("Ann*")}, {QStringLiteral("Zip"), QString()}};
        EXPECT_EQ(strip.terms(), terms);

        // The first box takes the focus, and Tab runs through the boxes in table order, then to GO.
        QWidget* next = &strip;
        for (QWidget* expected : {static_cast<QWidget*>(strip.boxes()[0]), static_cast<QWidget*>(strip.boxes()[1]),
                 static_cast<QWidget*>(strip.boxes()[2]), static_cast<QWidget*>(strip.goButton())}) {
            next = next->nextInFocusChain();
            while (next->focusPolicy() == Qt::NoFocus)
                next = next->nextInFocusChain();
            EXPECT_EQ(next, expected);
        }
    }
}

} // namespace
