// Creating the 29 entry panels, as the recipients screen does once at start, and showing one
// recipient on each, beside creating the same numbers of plain line edits, check boxes and labels
// on bare parents.
#include "data/cBatch.h"
#include "data/cTWK.h"
#include "forms/FormCatalogue.h"
#include "forms/ui/PanelFactory.h"
#include "support/BenchTarget.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

cBatch sampleRecipient(const PanelTable::PanelSpec& spec)
{
    cBatch b;
    b.FormID = QString::fromUtf8(spec.formId.data(), qsizetype(spec.formId.size()));
    b.Recipient = std::make_unique<cRecipient>();
    b.Recipient->FormID = b.FormID;
    b.Recipient->TaxID = QStringLiteral("123456789");
    b.Recipient->TINType = QStringLiteral("2");
    b.Recipient->Name1 = QStringLiteral("Ada Quill");
    b.Recipient->City = QStringLiteral("Portland");
    b.Recipient->IRSForm = cIRSForm::Create(b.FormID);
    for (const QString& key : b.Recipient->IRSForm->FieldKeys())
        b.Recipient->IRSForm->SetField(key, QStringLiteral("12.34"));
    return b;
}

struct WidgetCounts
{
    int edits = 0;
    int checks = 0;
    int labels = 0;
};

// How many widgets of each kind the 29 panels hold.
WidgetCounts countPanelWidgets()
{
    WidgetCounts n;
    QWidget host;
    for (irsfPanel* p : PanelFactory::createAll(&host)) {
        n.edits += int(p->findChildren<QLineEdit*>().size());
        n.checks += int(p->findChildren<QAbstractButton*>().size());
        n.labels += int(p->findChildren<QLabel*>().size());
    }
    return n;
}

void BM_CreatePanels(benchmark::State& state)
{
    std::vector<cBatch> recipients;
    for (const PanelTable::PanelSpec* spec : PanelTable::all())
        recipients.push_back(sampleRecipient(*spec));
    for (auto _ : state) {
        QWidget host;
        const auto panels = PanelFactory::createAll(&host);
        for (std::size_t i = 0; i < panels.size(); ++i)
            panels[i]->SetRecipObj(recipients[i]);
        benchmark::DoNotOptimize(panels.data());
    }
    state.SetItemsProcessed(state.iterations() * 29);
}
BENCHMARK(BM_CreatePanels)->Unit(benchmark::kMillisecond);

void BM_CreatePlainWidgets(benchmark::State& state)
{
    static const WidgetCounts n = countPanelWidgets();
    for (auto _ : state) {
        QWidget host;
        for (int i = 0; i < 29; ++i) {
            auto* parent = new QWidget(&host);
            for (int k = 0; k < n.edits / 29; ++k)
                new QLineEdit(parent);
            for (int k = 0; k < n.checks / 29; ++k)
                new QCheckBox(parent);
            for (int k = 0; k < n.labels / 29; ++k)
                new QLabel(QStringLiteral("Caption"), parent);
        }
    }
    state.SetItemsProcessed(state.iterations() * 29);
}
BENCHMARK(BM_CreatePlainWidgets)->Unit(benchmark::kMillisecond);

// At most three times the time of the plain widgets: a third of their rate.
const BenchTarget panelsTarget = BenchTarget::ratio("BM_CreatePanels", "BM_CreatePlainWidgets", 1.0 / 3.0);

} // namespace
