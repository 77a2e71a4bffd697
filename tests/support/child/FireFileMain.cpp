// Writes the FIRE files of orders of a data folder's SQLite database, as the FIRE Files screen's run
// writes them, asking nothing: for tools/xvfb-walk, which looks at the payee records of what a
// filer's windows stored. The transmitter settings are the tests' complete made-up set; what the
// run would show in a box is printed on standard error.
// Arguments: the database file, the file to write, then the OrderIDs.
#include "app/DbConnection.h"
#include "app/Prompter.h"
#include "fire/FireTestRow.h"
#include "fire/cFIREFormat.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

// Says every message on standard error; answers as nobody watching would.
class StderrPrompter final : public Prompter
{
public:
    void info(const QString& title, const QString& text) override { say("info", title, text); }
    void warning(const QString& title, const QString& text) override { say("warning", title, text); }
    void error(const QString& title, const QString& text) override { say("error", title, text); }
    bool yesNo(const QString& title, const QString& text, DefaultButton) override
    {
        say("yesno", title, text);
        return false;
    }
    std::optional<bool> yesNoCancel(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return std::nullopt; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }

private:
    static void say(const char* kind, const QString& title, const QString& text)
    {
        std::fprintf(stderr, "%s|%s|%s\n", kind, qPrintable(title), qPrintable(text));
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: %s DATABASE FILE ORDERID...\n", argv[0]);
        return 2;
    }
    StderrPrompter prompter;
    Prompter::install(&prompter);
    DbError error;
    const std::shared_ptr<DbConnection> db = DbConnection::openSQLite(args.at(1), &error);
    if (!db) {
        std::fprintf(stderr, "%s\n", qPrintable(error.report()));
        return 1;
    }
    QList<qint64> orders;
    for (qsizetype i = 3; i < args.size(); ++i)
        orders << args.at(i).toLongLong();
    cFIREFormat fire(*db, testTransmitter());
    const bool written
        = fire.WriteSpecFiles(orders, QStringLiteral("WALK"), args.at(2), cFIREFormat::CorrectionFileName(args.at(2)));
    Prompter::install(nullptr);
    return written ? 0 : 1;
}
