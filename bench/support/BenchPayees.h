#pragma once

#include "app/Prompter.h"
#include "fire/FireTransmitter.h"

#include <QCoreApplication>
#include <QString>
#include <map>
#include <memory>
#include <tuple>

class DbConnection;
namespace benchmark {
class State;
}

// A payer company of the benchmarks: its id and what sets an order company apart.
struct BenchPayer
{
    QString companyId = QStringLiteral("C1");
    QString taxId = QStringLiteral("123456789");
    QString recordType; // empty: the column's default
    QString orderId; // the TWKOrderID of an order company; empty: none
    bool pendingValidated = false; // the recipients wait for transmission, validated
    int payeeTins = 100000000; // the payees' TINs follow this number (Seq 1 has the next)
};

// Inserts the payer, its 1099-MISC batch "1099MISC_Base" and `payees` recipients (Seq 1..payees,
// TIN payeeTins + Seq) with their 1099-MISC amounts, in the caller's transaction. A failed row ends the benchmark.
void SeedMiscPayer(DbConnection& db, const BenchPayer& payer, int payees);

// A transmitter record with every setting filled, as the FIRE file wants it.
FireTransmitter BenchTransmitter();

// The FIRE engine alone: the file of the orders written by cFIREFormat into one folder, the files
// removed again after each iteration outside its time, counted as `payees` payee records' worth of
// bytes (750 each).
void TimeFireEngine(benchmark::State& state, DbConnection& db, const QList<qint64>& orders, int payees);

// Removes what the folder holds, keeping the folder: the output folder of runs that an operator
// picks run after run, emptied between two iterations outside their time.
void EmptyFolder(const QString& folder);

// Answers the folder dialog with the benchmark's output folder; says nothing but errors.
class FolderPrompter final : public Prompter
{
public:
    QString folder;
    void info(const QString&, const QString&) override { }
    void warning(const QString&, const QString&) override { }
    void error(const QString&, const QString& text) override;
    bool yesNo(const QString&, const QString&, DefaultButton) override { return false; }
    std::optional<bool> yesNoCancel(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return folder; }
};

// Call once the fixture the program works on is made: at exit the program's shared object and
// prompter are let go before the fixtures close their connections (Qt runs the routines added
// last first).
void ReleaseProgramAtExit();

// One fixture per key (a size, or an engine and a size), made on first use. They close while Qt
// is still up: at exit its connection list is already gone.
template<class Fixture, class... Key>
Fixture& CachedFixture(Key... key)
{
    static std::map<std::tuple<Key...>, std::unique_ptr<Fixture>> made;
    static const bool closeWithQt = [] {
        qAddPostRoutine([] { made.clear(); });
        return true;
    }();
    (void)closeWithQt;
    auto& f = made[std::tuple<Key...>(key...)];
    if (!f)
        f = std::make_unique<Fixture>(key...);
    return *f;
}
