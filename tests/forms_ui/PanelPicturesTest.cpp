// A picture of each of the 29 panels, filled with a sample recipient, written beside the tests
// (panels/<FormID>.png) for a person to look at. The test checks what a picture can show: that
// every visible box lies inside the panel and no two visible inputs overlap.
#include "PanelFixture.h"
#include "data/cCompany.h"
#include "support/TestPaths.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>

using namespace PanelTable;

namespace {

// Shapes a value to the box kind so that the picture looks filled in. The caller counts n up from
// 1 over the input boxes, so most neighbouring values differ.
QString sampleFor(const PanelBox& b, int n)
{
    switch (b.kind) {
    case BoxKind::Amount:
        // For n = 5 this gives 1200 + 185 and cents padded to two digits: "1385.05".
        return QStringLiteral("%1.%2").arg(1200 + 37 * n).arg(n % 100, 2, 10, QLatin1Char('0'));
    case BoxKind::Date:
        // The day stays within 01 to 28: n = 27 gives 28, and n = 28 wraps to 01.
        return QStringLiteral("03/%1/2012").arg(1 + n % 28, 2, 10, QLatin1Char('0'));
    case BoxKind::Year:
        return QStringLiteral("01/01/2011");
    case BoxKind::Indicator:
        return n % 2 ? QStringLiteral("Y") : QStringLiteral("N");
    case BoxKind::GroupMember:
        return qs(b.code);
    case BoxKind::YesNo:
        return QStringLiteral("Y");
    default:
        // A box of one to three characters is filled to its limit. Any other gets "Sample n", at
        // least eight characters, which can exceed a limit of four to seven.
        return b.maxLength > 0 && b.maxLength < 4 ? QStringLiteral("A").repeated(b.maxLength)
                                                  : QStringLiteral("Sample %1").arg(n);
    }
}

class Pictures : public PanelTest, public ::testing::WithParamInterface<const PanelSpec*>
{
};

TEST_P(Pictures, FilledPanelIsDrawnWithoutOverlaps)
{
    const PanelSpec& spec = *GetParam();
    auto p = panel(spec.formId);
    cCompany company;
    company.CompanyID = QStringLiteral("C1");
    company.Name1 = QStringLiteral("Tarnwick Test Payer Inc.");
    company.Name2 = QStringLiteral("Accounts Department");
    company.Address1 = QStringLiteral("400 Harbor Street, Suite 12");
    company.City = QStringLiteral("Portland");
    company.State = QStringLiteral("OR");
    company.ZipCode = QStringLiteral("97204");
    company.TelephoneNumber = QStringLiteral("5035550100");
    company.TaxID = QStringLiteral("93-1234567");
    p->SetCompanyDataByObj(company);

    cBatch b = recipientOf(spec.formId);
    b.Recipient->TINType = QStringLiteral("2");
    int n = 0;
    // Members of one group share a key, so each write replaces the one before and the group's last
    // code stays.
    for (const PanelBox& box : spec.boxes)
        if (box.isInput())
            b.Recipient->IRSForm->SetField(qs(box.key), sampleFor(box, ++n));
    p->SetRecipObj(b);
    p->SetState(true);
    // The placement check collects visible widgets only; on a panel not yet shown it would find
    // none and pass without testing anything.
    p->show();

    // Collects the inputs afresh on each call, because switching the address layout changes which
    // boxes are visible.
    const auto checkPlacement = [&](const char* layout) {
        const QRect inside = p->rect();
        QList<QWidget*> inputs;
        for (QWidget* w : p->findChildren<QWidget*>())
            if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w)))
                inputs.append(w);
        for (QWidget* w : inputs) {
            // Mapped to panel coordinates, since an input may sit inside a nested container.
            const QRect r(w->mapTo(p.get(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(inside.contains(r)) << spec.formId << " " << layout << " " << w->objectName().toStdString();
            for (QWidget* v : inputs) {
                // geometry() is relative to the parent, so only siblings can be compared.
                if (v == w || v->parentWidget() != w->parentWidget())
                    continue;
                EXPECT_FALSE(w->geometry().intersects(v->geometry()))
                    << spec.formId << " " << layout << " " << w->objectName().toStdString() << " overlaps "
                    << v->objectName().toStdString();
            }
        }
    };
    checkPlacement("domestic");

    const QString dir = QDir(QStringLiteral(TARNWICK_TEST_BUILD_DIR)).filePath(QStringLiteral("panels"));
    QDir().mkpath(dir);
    // Saved before the foreign switch, so the picture shows the domestic layout; a failed save
    // still lets the foreign check run.
    EXPECT_TRUE(p->grab().save(QDir(dir).filePath(qs(spec.formId) + QStringLiteral(".png"))));

    // A foreign address widens the City box into the room of the boxes it hides.
    p->cbRecipInfo.at(0)->setChecked(true);
    checkPlacement("foreign");
}

// The form ID becomes the test name's suffix, so IDs must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Panels, Pictures, ::testing::ValuesIn(PanelTable::all().begin(), PanelTable::all().end()),
    [](const auto& info) { return std::string(info.param->formId); });

} // namespace
