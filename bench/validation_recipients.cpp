// Formatting and validating recipients as an import and a validation run do, over recipients
// generated from the form catalogue: recipients per second, and fields per second to compare one
// form with all 29.
#include "data/cBatch.h"
#include "data/cRecipient.h"
#include "forms/FormCatalogue.h"
#include "validation/cValidator.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRecipients = 100000;

// A recipient of the form with every field filled the way an import brings it: amounts with
// grouping, marks, codes and text.
cBatch MakeBatch(const FormEntry& form, int n)
{
    const QString formId = FormCatalogue::toQString(form.formId);
    auto recipient = std::make_unique<cRecipient>();
    recipient->FormID = formId;
    recipient->TaxID = QStringLiteral("12-3456%1").arg(n % 1000, 3, 10, QChar(u'0'));
    recipient->AccountNum = QStringLiteral("ACC-%1").arg(n);
    recipient->Name1 = QStringLiteral("Recipient, Number %1").arg(n);
    recipient->Address1 = QStringLiteral("%1 Main St.").arg(n % 9000);
    recipient->City = QStringLiteral("Albany");
    recipient->State = QStringLiteral("ny");
    recipient->ZipCode = QStringLiteral("12207-1234");
    recipient->IRSForm = cIRSForm::Create(formId);
    recipient->IRSForm->FormID = formId;
    for (const FormField& field : form.fields) {
        const QString key = FormCatalogue::toQString(field.key);
        recipient->IRSForm->SetField(
            key, field.amount ? QStringLiteral("1,234.5%1").arg(n % 10) : QStringLiteral("1 A-%1").arg(n % 7));
    }
    recipient->MiscInfo.Amt[0] = QStringLiteral("12.5");
    recipient->MiscInfo.Date[0] = QStringLiteral("3/5/2012");
    recipient->MiscInfo.Data[0] = QStringLiteral("Note, one.");
    cBatch batch;
    batch.FormID = formId;
    batch.Recipient = std::move(recipient);
    return batch;
}

void FormatAndValidate(benchmark::State& state)
{
    const int formCount = int(state.range(0));
    // One form: 1099-MISC; otherwise the first formCount forms of the catalogue in turn.
    std::vector<const FormEntry*> forms;
    if (formCount == 1)
        forms.push_back(FormCatalogue::find(std::string_view("1099MISC")));
    else
        for (int i = 0; i < formCount; ++i)
            forms.push_back(&FormCatalogue::kForms[std::size_t(i)]);

    std::vector<cBatch> templates;
    qint64 fieldsPerPass = 0;
    for (int i = 0; i < kRecipients; ++i) {
        const FormEntry& form = *forms[std::size_t(i) % forms.size()];
        if (std::size_t(i) < forms.size())
            templates.push_back(MakeBatch(form, i));
        fieldsPerPass += qint64(form.fields.size()) + 9 + 36; // form, recipient and additional lines
    }

    cValidator validator;
    std::vector<cBatch> batches;
    qint64 messages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        batches.clear();
        batches.reserve(kRecipients);
        for (int i = 0; i < kRecipients; ++i)
            batches.push_back(templates[std::size_t(i) % templates.size()].Clone());
        state.ResumeTiming();
        cValidator::ImportScope import(validator);
        for (cBatch& batch : batches) {
            validator.FormatRecipientObject(batch);
            messages += validator.ValidateRecipientObject(batch).size();
        }
    }
    benchmark::DoNotOptimize(messages);
    state.SetItemsProcessed(state.iterations() * kRecipients);
    state.counters["fields_per_second"]
        = benchmark::Counter(double(state.iterations() * fieldsPerPass), benchmark::Counter::kIsRate);
}

BENCHMARK(FormatAndValidate)->Arg(1)->Arg(29)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
