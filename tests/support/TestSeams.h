#pragma once

#include "app/Clock.h"
#include "app/Desktop.h"
#include "app/Machine.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"

#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

// A prompter that answers from queues and records every message it was shown, as
// "<kind>|<title>|<text>". Installed for the lifetime of the object.
class TestPrompter final : public Prompter
{
public:
    TestPrompter() { Prompter::install(this); }
    ~TestPrompter() override { Prompter::install(nullptr); }

    QStringList said;
    std::deque<bool> yesNoAnswers; // default when empty: false
    std::deque<std::optional<bool>> yesNoCancelAnswers; // default when empty: cancel
    std::deque<std::optional<QString>> inputAnswers; // default when empty: cancel
    std::deque<QString> fileAnswers; // default when empty: cancel
    std::vector<DefaultButton> yesNoDefaults; // the default button of each yes/no question
    // Called with each line as `said` holds it, while its box or dialog is open (a question's and a
    // file dialog's once the answer is taken): what another user does meanwhile. Not called for
    // what is said during the call; dropped once it returns true.
    std::function<bool(const QString&)> onSaid;

    void info(const QString& t, const QString& x) override { note("info|" + t + "|" + x); }
    void warning(const QString& t, const QString& x) override { note("warning|" + t + "|" + x); }
    void error(const QString& t, const QString& x) override { note("error|" + t + "|" + x); }
    bool yesNo(const QString& t, const QString& x, DefaultButton preset) override
    {
        yesNoDefaults.push_back(preset);
        const bool answer = pop(yesNoAnswers, false);
        note("yesno|" + t + "|" + x);
        return answer;
    }
    std::optional<bool> yesNoCancel(const QString& t, const QString& x) override
    {
        const std::optional<bool> answer = pop(yesNoCancelAnswers, std::optional<bool>());
        note("yesnocancel|" + t + "|" + x);
        return answer;
    }
    std::optional<QString> input(const QString& t, const QString& p, const QString&, bool) override
    {
        const std::optional<QString> answer = pop(inputAnswers, std::optional<QString>());
        note("input|" + t + "|" + p);
        return answer;
    }
    QString openFileName(const QString& t, const QString& d, const QString& f) override
    {
        return file("open", t, d, f);
    }
    QString saveFileName(const QString& t, const QString& d, const QString& f) override
    {
        return file("save", t, d, f);
    }
    QString folderName(const QString& t, const QString& d) override { return file("folder", t, d, {}); }
    QString pickFileInSaveForm(const QString& t, const QString& d, const QString& f) override
    {
        return file("pick", t, d, f);
    }
    // The folder or proposed name and the filter of the last file dialog.
    QString lastFileDir;
    QString lastFileFilter;

    // The texts only (no kind or title), for simple assertions.
    QStringList texts() const
    {
        QStringList out;
        for (const QString& s : said)
            out << s.section('|', 2);
        return out;
    }

private:
    template<typename T>
    static T pop(std::deque<T>& q, T fallback)
    {
        if (!q.empty()) {
            fallback = std::move(q.front());
            q.pop_front();
        }
        return fallback;
    }
    QString file(const char* kind, const QString& t, const QString& d, const QString& f)
    {
        lastFileDir = d;
        lastFileFilter = f;
        const QString answer = pop(fileAnswers, QString());
        note(QString::fromLatin1(kind) + "|" + t + "|");
        return answer;
    }
    void note(const QString& line)
    {
        said << line;
        if (std::function<bool(const QString&)> hook = std::exchange(onSaid, nullptr); hook && !hook(line))
            onSaid = std::move(hook);
    }
};

// A clock that stands still until told otherwise.
class TestClock final : public Clock
{
public:
    explicit TestClock(QDateTime at = QDateTime(QDate(2013, 1, 15), QTime(10, 30, 0)))
        : at_(at)
    {
        Clock::install(this);
    }
    ~TestClock() override { Clock::install(nullptr); }
    QDateTime now() const override { return at_; }
    void set(const QDateTime& at) { at_ = at; }
    void advanceSecs(int s) { at_ = at_.addSecs(s); }

private:
    QDateTime at_;
};

// Another machine for as long as it lives: what the program records and judges as its own host.
class TestMachine final : public Machine
{
public:
    // `id` empty: a machine whose id is not known.
    explicit TestMachine(QString name, QString id = {})
        : name_(std::move(name))
        , id_(std::move(id))
    {
        Machine::install(this);
    }
    ~TestMachine() override { Machine::install(nullptr); }
    QString name() const override { return name_; }
    QString id() const override { return id_; }

private:
    QString name_;
    QString id_;
};

// Records the status texts and busy calls.
class TestStatus final : public StatusReporter
{
public:
    TestStatus() { StatusReporter::install(this); }
    ~TestStatus() override { StatusReporter::install(nullptr); }
    QStringList texts;
    int disabled = 0; // EnableMainForm(false) minus EnableMainForm(true)
    int busySpells = 0; // EnableMainForm(false) calls
    // Called with each status text: what another user does while a long run is under way.
    std::function<void(const QString&)> onText;
    void SetStatusText(const QString& t) override
    {
        texts << t;
        if (onText)
            onText(t);
    }
    void EnableMainForm(bool e) override
    {
        disabled += e ? -1 : 1;
        busySpells += e ? 0 : 1;
    }
};

// Records terminations, restarts and opened addresses instead of acting on them.
class TestDesktop final : public Desktop
{
public:
    TestDesktop() { Desktop::install(this); }
    ~TestDesktop() override { Desktop::install(nullptr); }
    QList<int> terminated;
    int restarts = 0;
    QStringList opened;
    bool opens = true; // false: as if no browser or viewer could be started
    void terminate(int code) override { terminated << code; }
    void restart() override { ++restarts; }
    bool openUrl(const QString& u) override
    {
        if (opens)
            opened << u;
        return opens;
    }
    bool openFile(const QString& p) override
    {
        if (opens)
            opened << p;
        return opens;
    }
};

// A temporary folder that a test makes its data folder (or the place of one): this run's claim on
// a data folder in it is given up before the folder goes (DataFolder::releaseRun), so that the claim
// never outlives its lock file.
class TempDir : public QTemporaryDir
{
public:
    using QTemporaryDir::QTemporaryDir;
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// A fresh, empty data folder for one test: TARNWICK_DATA_DIR points at it while the object lives,
// and the user's settings store (DBLocation) is a temporary one.
class TempDataFolder
{
public:
    TempDataFolder();
    ~TempDataFolder();
    QString path() const { return dir_.path(); }
    // A file or folder inside the data folder.
    QString file(const QString& relative) const { return dir_.filePath(QStringLiteral("Tarnwick 2012/") + relative); }
    // The data folder itself (it does not exist until start-up makes it).
    QString dataFolder() const { return dir_.filePath(QStringLiteral("Tarnwick 2012")); }

private:
    TempDir dir_;
    QByteArray previous_;
    bool hadPrevious_ = false;
};
