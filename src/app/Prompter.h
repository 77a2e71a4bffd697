#pragma once

#include <QString>
#include <optional>

// Every message box, input box and file or folder dialog of the program goes through the current
// Prompter. The UI installs one that shows real dialogs; tests install one that answers from a
// queue and records what was said. Core code only ever talks to this interface.
class Prompter
{
public:
    virtual ~Prompter() = default;

    virtual void info(const QString& title, const QString& text) = 0;
    virtual void warning(const QString& title, const QString& text) = 0;
    virtual void error(const QString& title, const QString& text) = 0;
    virtual bool yesNo(const QString& title, const QString& text) = 0;
    // Yes/No/Cancel question: returns 1 for yes, 0 for no, nullopt for cancel.
    virtual std::optional<bool> yesNoCancel(const QString& title, const QString& text) = 0;
    // Returns nullopt when the user cancels. A password input hides what is typed.
    virtual std::optional<QString> input(const QString& title, const QString& prompt,
                                         const QString& defaultText = {}, bool password = false) = 0;
    // File and folder dialogs: an empty text means the user cancelled.
    virtual QString openFileName(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString folderName(const QString& title, const QString& dir) = 0;

    // The prompter in force. Never null: before anything is installed, a silent one that answers
    // "no"/cancel and logs nothing.
    static Prompter& current();
    // Installs a prompter (not owned); nullptr restores the silent default.
    static void install(Prompter* prompter);
};

// For runs nobody watches (a process of its own, a benchmark): says yes to every question, shows
// nothing, gives no input or file, and keeps the last error it was told.
class AgreeingPrompter final : public Prompter
{
public:
    void info(const QString&, const QString&) override { }
    void warning(const QString&, const QString&) override { }
    void error(const QString&, const QString& text) override { lastError = text; }
    bool yesNo(const QString&, const QString&) override { return true; }
    std::optional<bool> yesNoCancel(const QString&, const QString&) override { return true; }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override
    {
        return std::nullopt;
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }

    QString lastError;
};
