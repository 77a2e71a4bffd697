// Parsing a program document: the parser (given the decoded text) against QXmlStreamReader reading the
// same bytes, and the parser at 5 MB and 50 MB to show that its time grows linearly with the document.
#include "support/BenchTarget.h"
#include "xml/SimpleDOMParser.h"

#include <QXmlStreamReader>
#include <benchmark/benchmark.h>
#include <map>

namespace {

// A program document of about `megabytes` MB: one company with recipients of 1099-MISC fields.
const QByteArray& document(int megabytes)
{
    static std::map<int, QByteArray> made;
    QByteArray& bytes = made[megabytes];
    if (!bytes.isEmpty())
        return bytes;
    const qsizetype target = qsizetype(megabytes) * 1024 * 1024;
    bytes.reserve(target + 4096);
    bytes += "<?xml version=\"1.0\"?>\r\n<TWKDoc>\r\n<Version>2012</Version>\r\n<Company>\r\n"
             "<CompanyID>ACME</CompanyID>\r\n<CompanyName>Acme &amp; Sons</CompanyName>\r\n";
    for (int seq = 1; bytes.size() < target; ++seq) {
        const QByteArray n = QByteArray::number(seq);
        bytes += "<Recipient>\r\n<FormID>1099MISC</FormID>\r\n<BatchID>1099MISC_Base</BatchID>\r\n<Seq>" + n
            + "</Seq>\r\n<TIN>" + QByteArray::number(100000000 + seq)
            + "</TIN>\r\n<TINType>2</TINType>\r\n<RecipName>Recipient " + n
            + "</RecipName>\r\n<Address>1 Main Street</Address>\r\n<City>Springfield</City>\r\n<State>IL</State>\r\n"
              "<ZIP>62701</ZIP>\r\n<AccountNo>A-"
            + n
            + "</AccountNo>\r\n<Rents>1200.00</Rents>\r\n<Royalties>0.00</Royalties>\r\n<OtherIncome>50.25</"
              "OtherIncome>\r\n"
              "<FedTaxWH>0.00</FedTaxWH>\r\n<StateTaxWH>0.00</StateTaxWH>\r\n<Payer_State>IL</Payer_State>\r\n"
              "<EFileStatus>P</EFileStatus>\r\n<Empty/>\r\n</Recipient>\r\n";
    }
    bytes += "</Company>\r\n</TWKDoc>\r\n";
    return bytes;
}

// The document as the parser takes it. Documents on disk are Windows-1252; for this ASCII document
// Latin-1 decodes the same. Decoding is the reader's work, not the parser's, and it is done once:
// inside the loop a 100 MB text is a fresh mapping on every run (the C library maps buffers above
// 32 MB anew each time, and reuses a 10 MB one), which charged the larger document for page
// faults of a buffer the parser does not make.
const QString& text(int megabytes)
{
    static std::map<int, QString> made;
    QString& decoded = made[megabytes];
    if (decoded.isEmpty())
        decoded = QString::fromLatin1(document(megabytes));
    return decoded;
}

void parseWithSimpleDOMParser(benchmark::State& state, int megabytes)
{
    const QByteArray& bytes = document(megabytes);
    const QString& text = ::text(megabytes);
    for (auto _ : state) {
        SimpleDOMParser parser;
        auto root = parser.Parse(text);
        if (!root || root->ChildElements().Count() != 2)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void readWithQXmlStreamReader(benchmark::State& state, int megabytes)
{
    const QByteArray& bytes = document(megabytes);
    for (auto _ : state) {
        QXmlStreamReader reader(bytes);
        qsizetype elements = 0;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement)
                ++elements;
        }
        if (reader.hasError())
            state.SkipWithError("stream reader failed");
        benchmark::DoNotOptimize(elements);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_SimpleDOMParser5MB(benchmark::State& state)
{
    parseWithSimpleDOMParser(state, 5);
}

void BM_SimpleDOMParser50MB(benchmark::State& state)
{
    parseWithSimpleDOMParser(state, 50);
}

void BM_QXmlStreamReader50MB(benchmark::State& state)
{
    readWithQXmlStreamReader(state, 50);
}

} // namespace

// Fixed numbers of runs: the first run of a large parse pays for fresh memory, and it counts.
BENCHMARK(BM_SimpleDOMParser5MB)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SimpleDOMParser50MB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QXmlStreamReader50MB)->Unit(benchmark::kMillisecond)->Iterations(5);

const BenchTarget throughputTarget = BenchTarget::ratio("BM_SimpleDOMParser50MB", "BM_QXmlStreamReader50MB", 1.0);
// Linear growth: ten times the document in about ten times the time.
const BenchTarget linearTarget = BenchTarget::ratio("BM_SimpleDOMParser50MB", "BM_SimpleDOMParser5MB", 0.9);
