// One test over all 29 panels: a stored recipient with a distinct value in every field comes back
// through GetVal, and HasBox is false exactly for the fields the panel has no box for.
#include "PanelFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <map>
#include <set>

using namespace PanelTable;

namespace {

// The record fields each panel has no box for (or never shows), as the forms' panels are drawn.
const std::map<std::string_view, std::set<std::string_view>> kBoxless = {
    {"1042S", {"NQIFlowThroughPTPName3"}},
    {"1099B", {"LocalIncTaxWith", "RecipientInd"}},
    {"1099DIV", {"LocalIncTaxWith", "CombFedStateCode"}},
    {"1099G", {"LocalIncTaxWith", "CombFedStateCode"}},
    {"1099INT", {"LocalIncTaxWith", "CombFedStateCode"}},
    {"1099LTC", {"StateIncTaxWith", "LocalIncTaxWith"}},
    {"1099MISC", {"CombFedStateCode"}},
    {"1099OID", {"LocalIncTaxWith", "CombFedStateCode"}},
    {"1099PATR", {"StateIncTaxWith", "LocalIncTaxWith", "CombFedStateCode"}},
    {"1099R", {"TradIRASEPSIMPLE", "CombFedStateCode"}},
    {"1099S", {"StateIncTaxWith", "LocalIncTaxWith"}},
    {"1099SA", {"StateIncTaxWith", "LocalIncTaxWith"}},
    {"5498", {"CombFedStateCode"}},
    {"W2G", {"LocalIncTaxWith"}},
};

// How the host reads a field back, by the kind of its box.
const char* kindOf(const PanelBox* box)
{
    if (!box)
        return "FORMINFO";
    switch (box->kind) {
    case BoxKind::Indicator:
        return "CBFORMINFO";
    case BoxKind::GroupMember:
        return "MCBFORMINFO";
    case BoxKind::YesNo:
        return "OBVAL";
    default:
        return "FORMINFO";
    }
}

const PanelBox* boxOf(const PanelSpec& spec, std::string_view key)
{
    for (const PanelBox& b : spec.boxes)
        if (b.isInput() && b.key == key)
            return &b;
    return nullptr;
}

class AllPanels : public PanelTest, public ::testing::WithParamInterface<const PanelSpec*>
{
};

TEST_P(AllPanels, StoredValuesComeBackAndBoxlessFieldsAreKnown)
{
    const PanelSpec& spec = *GetParam();
    auto p = panel(spec.formId);
    cBatch batch = recipientOf(spec.formId);
    cIRSForm& form = *batch.Recipient->IRSForm;

    // A distinct value per field, of the shape its box takes; what GetVal must give back.
    std::map<QString, QString> expected;
    bool firstIndicator = true;
    int n = 0;
    for (const FormField& f : FormCatalogue::find(spec.formId)->fields) {
        const QString key = qs(f.key);
        const PanelBox* box = boxOf(spec, f.key);
        QString stored = QStringLiteral("V%1").arg(++n);
        QString shown = stored;
        if (box && box->kind == BoxKind::Year) {
            stored = QStringLiteral("01/01/20%1").arg(n, 2, 10, QLatin1Char('0'));
            shown = stored.right(4);
        } else if (box && box->kind == BoxKind::Indicator) {
            // Account types that exclude each other: only one of them can be held.
            stored = shown
                = (!spec.has(kExclusiveIndicators) || firstIndicator) ? QStringLiteral("Y") : QStringLiteral("N");
            firstIndicator = false;
        } else if (box && box->kind == BoxKind::GroupMember) {
            for (const PanelBox& m : spec.boxes)
                if (m.kind == BoxKind::GroupMember && m.key == f.key)
                    stored = shown = qs(m.code); // the group's last code
        } else if (box && box->kind == BoxKind::YesNo) {
            stored = shown = QStringLiteral("Y");
        }
        form.SetField(key, stored);
        expected[key] = shown;
    }
    p->SetRecipObj(batch);

    const auto boxless = kBoxless.count(spec.formId) ? kBoxless.at(spec.formId) : std::set<std::string_view> {};
    for (const auto& [key, value] : expected) {
        const PanelBox* box = boxOf(spec, key.toStdString());
        const QString kind = QString::fromLatin1(kindOf(box));
        const bool noBox = boxless.count(key.toStdString()) > 0;
        EXPECT_EQ(p->HasBox(kind, key), !noBox) << spec.formId << " " << key.toStdString();
        if (noBox)
            EXPECT_EQ(p->GetVal(QStringLiteral("FORMINFO"), key), QString()) << spec.formId << " " << key.toStdString();
        else
            EXPECT_EQ(p->GetVal(kind, key), value) << spec.formId << " " << key.toStdString();
    }

    // The recipient block; 1098-C has no Name2 and no AccountNum box.
    const cRecipient& r = *batch.Recipient;
    const std::pair<const char*, QString> recipient[]
        = {{"TaxID", r.TaxID}, {"Name1", r.Name1}, {"Name2", r.Name2}, {"Address1", r.Address1}, {"City", r.City},
            {"State", r.State}, {"ZipCode", r.ZipCode}, {"AccountNum", r.AccountNum}};
    for (const auto& [key, value] : recipient) {
        const bool has = spec.hasRecipientBox(key);
        EXPECT_EQ(p->HasBox(QStringLiteral("RECIPINFO"), QString::fromLatin1(key)), has) << spec.formId << key;
        EXPECT_EQ(p->GetVal(QStringLiteral(" recipinfo "), QString::fromLatin1(key)), has ? value : QString())
            << spec.formId << key;
    }
    EXPECT_EQ(p->GetVal(QStringLiteral("CBRECIPINFO"), QStringLiteral("ForeignCountry")), QStringLiteral("N"));

    // Unknown kinds and keys read as "".
    EXPECT_EQ(p->GetVal(QStringLiteral("FORMINFO"), QStringLiteral("NoSuchField")), QString());
    EXPECT_EQ(p->GetVal(QStringLiteral("CBFORMINFO"), QStringLiteral("NoSuchField")), QString());
    EXPECT_EQ(p->GetVal(QStringLiteral("MCBFORMINFO"), QStringLiteral("NoSuchGroup")), QString());
    EXPECT_EQ(p->GetVal(QStringLiteral("OBVAL"), QStringLiteral("NoSuchPair")), QString());
    EXPECT_EQ(p->GetVal(QStringLiteral("TEXT"), QStringLiteral("Name1")), QString());
    EXPECT_FALSE(p->HasBox(QStringLiteral("TEXT"), QStringLiteral("Name1")));
}

TEST_P(AllPanels, ARecipientOfAnotherFormChangesNothing)
{
    const PanelSpec& spec = *GetParam();
    auto p = panel(spec.formId);
    cBatch mine = recipientOf(spec.formId);
    p->SetRecipObj(mine);
    const std::string_view other = spec.formId == "1099MISC" ? "1098" : "1099MISC";
    cBatch foreign = recipientOf(other);
    foreign.Recipient->Name1 = QStringLiteral("Someone Else");
    p->SetRecipObj(foreign);
    EXPECT_EQ(p->GetVal(QStringLiteral("RECIPINFO"), QStringLiteral("Name1")), QStringLiteral("Ada Quill"));

    cBatch empty;
    p->SetRecipObj(empty); // no recipient at all: nothing happens
    EXPECT_EQ(p->GetVal(QStringLiteral("RECIPINFO"), QStringLiteral("Name1")), QStringLiteral("Ada Quill"));
}

// Walking the panel with Tab visits the inputs in the table's order; on the 1098-C, whose boxes
// the recipient block does not follow, "Foreign Address?" comes after them all, and the 6a Yes/No
// pair, drawn between 5c and 6b, last.
TEST_P(AllPanels, TabWalksTheTableOrder)
{
    const PanelSpec& spec = *GetParam();
    auto p = panel(spec.formId);
    showActive(*p);
    const QList<QWidget*> expected = p->tabOrder();
    ASSERT_FALSE(expected.isEmpty());
    QWidget* foreign = p->cbRecipInfo.at(0);
    if (spec.formId == std::string_view("1098C")) {
        ASSERT_GE(expected.size(), 3);
        EXPECT_EQ(expected.at(expected.size() - 3)->objectName(), "cbFormInfo_Deduct500orLessInd");
        EXPECT_EQ(expected.at(expected.size() - 2), foreign);
        EXPECT_EQ(expected.last()->objectName(), "obDoneeInd_1");
    }
    expected.first()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> walked {QApplication::focusWidget()};
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.append(QApplication::focusWidget());
    }
    ASSERT_EQ(walked.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(walked[i], expected[i])
            << spec.formId << " step " << i << ": " << (walked[i] ? walked[i]->objectName().toStdString() : "none")
            << " vs " << expected[i]->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Panels, AllPanels, ::testing::ValuesIn(PanelTable::all().begin(), PanelTable::all().end()),
    [](const auto& info) { return std::string(info.param->formId); });

} // namespace
