/*
 * Times CipherFile::encrypt on a 100 MiB file against a bare OpenSSL AES-256-GCM loop. All the
 * benchmarks read one source file, made on first use in a temporary folder, and write to the same
 * target path. The bare loop runs once with a flushed and renamed target, which the target ratio
 * uses, and once in place for reference.
 */
#include "app/CipherFile.h"
#include "app/CryptoPrimitives.h"
#include "support/BenchTarget.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

namespace {

constexpr qint64 kSize = 100 * 1024 * 1024;

struct Files
{
    // Must stay the first member: source and target are initialised from it, in declaration order.
    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("plain.bin"));
    QString target = dir.filePath(QStringLiteral("plain.bin.enc"));

    Files()
    {
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write the benchmark file");
        const QByteArray block = CryptoPrimitives::randomBytes(CipherFile::kBlockSize);
        // Writes whole blocks until kSize is reached, so kBlockSize has to divide kSize for the
        // byte counts below to be exact.
        for (qint64 written = 0; written < kSize; written += block.size())
            f.write(block);
    }
};

Files& files()
{
    static Files f;
    return f;
}

// The program's file cipher, its key derived once outside the timing.
void BM_FileCipherEncrypt(benchmark::State& state)
{
    Files& f = files();
    const CipherFile::Key key = CipherFile::deriveKey("bench password", CipherFile::Kind::File);
    for (auto _ : state)
        CipherFile::encrypt(f.source, f.target, key);
    state.SetBytesProcessed(state.iterations() * kSize);
}

// The yardstick: a bare EVP AES-256-GCM loop over the same block reads and writes.
void plainGcmLoop(QFile& src, QFileDevice& dst)
{
    // Kept between calls, so allocation is not timed after the first. GCM output is as long as its
    // input, so both buffers can have the same size.
    static QByteArray in(CipherFile::kBlockSize, Qt::Uninitialized), out(CipherFile::kBlockSize, Qt::Uninitialized);
    unsigned char key[32] = {1};
    unsigned char iv[12] = {2};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // 12 bytes is GCM's default IV length, so no call to set the length is needed.
    EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, iv);
    int len = 0;
    // read gives 0 at the end and -1 on error; either ends the loop.
    for (qint64 n; (n = src.read(in.data(), in.size())) > 0;) {
        EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
            reinterpret_cast<const unsigned char*>(in.constData()), static_cast<int>(n));
        dst.write(out.constData(), len);
    }
    unsigned char tag[16];
    // Must come before the tag is fetched. For GCM it writes no bytes, so tag serves only as a
    // valid pointer.
    EVP_EncryptFinal_ex(ctx, tag, &len);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag);
    dst.write(reinterpret_cast<const char*>(tag), 16);
    EVP_CIPHER_CTX_free(ctx);
}

// Written as the program writes its targets: beside the target, flushed to disk, then renamed.
void BM_PlainGcmLoop(benchmark::State& state)
{
    Files& f = files();
    for (auto _ : state) {
        QFile src(f.source);
        QSaveFile dst(f.target);
        if (!src.open(QIODevice::ReadOnly) || !dst.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot open the benchmark files");
        plainGcmLoop(src, dst);
        // Without commit the QSaveFile would drop its temporary file, and the flush and rename
        // would go unmeasured.
        dst.commit();
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

// For reference only: the same loop overwriting the target in place, with no flush to disk.
void BM_PlainGcmLoopInPlace(benchmark::State& state)
{
    Files& f = files();
    for (auto _ : state) {
        QFile src(f.source), dst(f.target);
        if (!src.open(QIODevice::ReadOnly) || !dst.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot open the benchmark files");
        plainGcmLoop(src, dst);
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

// Five iterations in three repetitions make 15 passes over the file per benchmark.
BENCHMARK(BM_FileCipherEncrypt)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);
BENCHMARK(BM_PlainGcmLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);
BENCHMARK(BM_PlainGcmLoopInPlace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);

const BenchTarget fileCipherTarget = BenchTarget::ratio("BM_FileCipherEncrypt", "BM_PlainGcmLoop", 0.7);

} // namespace
