// Replays the seed corpus, the reproducers and mutations of both through every fuzz entry point.
// Built with AddressSanitizer and UBSan, so a read outside a buffer, an overflow or a leak of a
// reader fails the run, not only a wrong result. With TARNWICK_FUZZ_CORPUS set it also writes the
// corpus there, one folder per entry point, for scripts/fuzz.
#include "Corpus.h"
#include "FuzzTargets.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <random>

namespace {

// Damage of the kinds that break binary formats: a byte or a little-endian field set to an extreme
// value, bytes cut, a stretch copied over another.
QByteArray mutate(QByteArray bytes, std::mt19937& random)
{
    const auto pick = [&](qsizetype n) { return n > 0 ? qsizetype(random() % quint64(n)) : 0; };
    static const quint32 extremes[]
        = {0, 1, 0x7F, 0x80, 0xFF, 0xFFFF, 0x7FFF, 0x8000, 0xFFFFFFFE, 0xFFFFFFFF, 0x1000, 4096};
    const int steps = 1 + int(random() % 3);
    for (int i = 0; i < steps && !bytes.isEmpty(); ++i) {
        const qsizetype at = pick(bytes.size());
        switch (random() % 5) {
        case 0:
            bytes[at] = char(random());
            break;
        case 1: {
            const quint32 v = extremes[random() % std::size(extremes)];
            const int width = 1 << (random() % 3);
            for (int b = 0; b < width && at + b < bytes.size(); ++b)
                bytes[at + b] = char(v >> (8 * b));
            break;
        }
        case 2:
            bytes.truncate(at);
            break;
        case 3:
            bytes.remove(at, 1 + pick(64));
            break;
        case 4: {
            const qsizetype from = pick(bytes.size());
            const QByteArray stretch = bytes.mid(from, 1 + pick(128));
            bytes.replace(at, stretch.size(), stretch);
            break;
        }
        }
    }
    return bytes;
}

void exportCorpus(const char* target, const QList<Corpus::Input>& inputs)
{
    const QString root = qEnvironmentVariable("TARNWICK_FUZZ_CORPUS");
    if (root.isEmpty())
        return;
    const QString folder = QDir(root).filePath(QString::fromLatin1(target));
    QDir().mkpath(folder);
    for (const Corpus::Input& input : inputs) {
        QFile file(QDir(folder).filePath(input.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(input.bytes);
    }
}

class FuzzReplay : public ::testing::TestWithParam<FuzzTargets::Target>
{
};

TEST_P(FuzzReplay, SeedsReproducersAndTheirMutations)
{
    const FuzzTargets::Target target = GetParam();
    const QList<Corpus::Input> seeds = Corpus::Seeds(target.name);
    ASSERT_FALSE(seeds.isEmpty());
    const QList<Corpus::Input> reproducers = Corpus::Reproducers(target.name);
    exportCorpus(target.name, seeds + reproducers);

    // Inputs found by scripts/fuzz and kept in the source tree, when there are any.
    QList<Corpus::Input> keptInputs;
    const QDir kept(QStringLiteral(TARNWICK_FUZZ_FOUND) + QLatin1Char('/') + QString::fromLatin1(target.name));
    for (const QString& name : kept.entryList(QDir::Files)) {
        QFile file(kept.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            keptInputs.append({name, file.readAll()});
    }

    const QList<Corpus::Input> found = keptInputs;
    for (const QList<Corpus::Input>* inputs : {&seeds, &reproducers, &found})
        for (const Corpus::Input& input : *inputs) {
            SCOPED_TRACE(input.name.toStdString());
            target.run(input.bytes);
        }
    // Mutations take the most time through the zip reader, whose checksums refuse most of them early.
    std::mt19937 random(20121231);
    const int rounds = 300 / int(seeds.size());
    for (const Corpus::Input& seed : seeds)
        for (int i = 0; i < rounds; ++i)
            target.run(mutate(seed.bytes, random));
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzReplay, ::testing::ValuesIn(FuzzTargets::All()),
    [](const ::testing::TestParamInfo<FuzzTargets::Target>& info) { return std::string(info.param.name); });

} // namespace
