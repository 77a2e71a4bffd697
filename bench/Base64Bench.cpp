/*
 * Measures how fast cBase64Class encodes and decodes 10 MiB, side by side with QByteArray's own
 * Base64. The four benchmarks work from one buffer of pseudo-random bytes, the decoders on texts
 * made from it. Buffer and texts are built on first use and then shared for the rest of the run.
 * Two targets hold the class to a share of Qt's speed.
 */
#include "app/cBase64Class.h"
#include "support/BenchTarget.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSize = 10 * 1024 * 1024;

const QByteArray& data()
{
    static const QByteArray bytes = [] {
        QByteArray b(kSize, Qt::Uninitialized);
        // The seed must not be zero: xorshift maps zero to zero, so the whole buffer would be zero
        // bytes.
        quint32 x = 2463534242u;
        for (char& c : b) { // xorshift: incompressible and repeatable
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = static_cast<char>(x);
        }
        return b;
    }();
    return bytes;
}

// Each decoder gets its own encoder's text: ours with CR LF lines, Qt's in one line (its fast case).
const QByteArray& encoded()
{
    static const QByteArray text = cBase64Class().EncodeByteArray(data());
    return text;
}

const QByteArray& qtEncoded()
{
    static const QByteArray text = data().toBase64();
    return text;
}

void BM_Base64Encode(benchmark::State& state)
{
    const cBase64Class codec;
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.EncodeByteArray(data()));
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_QtBase64Encode(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(data().toBase64());
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_Base64Decode(benchmark::State& state)
{
    const cBase64Class codec;
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.DecodeToByteArray(encoded()));
    // Counts the decoded bytes, not the longer text read, so the rate compares with the encoders'.
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_QtBase64Decode(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QByteArray::fromBase64(qtEncoded()));
    state.SetBytesProcessed(state.iterations() * kSize);
}

BENCHMARK(BM_Base64Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtBase64Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtBase64Decode)->Unit(benchmark::kMillisecond);

// 0.5 lets the class take at most twice Qt's time: 40 ms against 20 ms just meets it.
const BenchTarget encodeTarget = BenchTarget::ratio("BM_Base64Encode", "BM_QtBase64Encode", 0.5);
const BenchTarget decodeTarget = BenchTarget::ratio("BM_Base64Decode", "BM_QtBase64Decode", 0.5);

} // namespace
