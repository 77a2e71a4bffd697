#pragma once

#include "app/Seam.h"

#include <QString>
#include <optional>

// Every message box, input box and file or folder dialog of the program goes through the current
// Prompter. The UI installs one that shows real dialogs; tests install one that answers from a
// queue and records what was said. Core code only ever talks to this interface.
class Prompter : public Seam<Prompter>
{
public:
    virtual ~Prompter() = default;

    virtual void info(const QString& title, const QString& text) = 0;
    virtual void warning(const QString& title, const QString& text) = 0;
    virtual void error(const QString& title, const QString& text) = 0;
    // The button a yes/no question starts on, the one Enter answers with.
    enum class DefaultButton
    {
        Yes,
        No
    };
    // A question that a quick Enter must not confirm (a step that is rarely right) starts on No.
    virtual bool yesNo(const QString& title, const QString& text, DefaultButton preset = DefaultButton::Yes) = 0;
    // Yes/No/Cancel question: returns 1 for yes, 0 for no, nullopt for cancel.
    virtual std::optional<bool> yesNoCancel(const QString& title, const QString& text) = 0;
    // Returns nullopt when the user cancels. A password input hides what is typed.
    virtual std::optional<QString> input(
        const QString& title, const QString& prompt, const QString& defaultText = {}, bool password = false)
        = 0;
    // File and folder dialogs: an empty text means the user cancelled.
    virtual QString openFileName(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString folderName(const QString& title, const QString& dir) = 0;
    // The Save form of the file dialog used to pick a file that exists (to send it, say): it never
    // asks whether to replace the file picked. Unless a prompter shows dialogs, a save's answer.
    virtual QString pickFileInSaveForm(const QString& title, const QString& dir, const QString& filter)
    {
        return saveFileName(title, dir, filter);
    }

    // Before anything is installed, a silent one that answers "no"/cancel and logs nothing.
    static Prompter& fallback();
};

// For runs nobody watches (a process of its own, a benchmark): says yes to every question, shows
// nothing, gives no input or file, and keeps the last error it was told.
class AgreeingPrompter final : public Prompter
{
public:
    void info(const QString&, const QString&) override { }
    void warning(const QString&, const QString&) override { }
    void error(const QString&, const QString& text) override { lastError = text; }
    bool yesNo(const QString&, const QString&, DefaultButton) override { return true; }
    std::optional<bool> yesNoCancel(const QString&, const QString&) override { return true; }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return std::nullopt; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }

    QString lastError;
};

// While it lives, it stands in front of the prompter in force and passes everything on to it; a
// step that must change how some of the prompts go overrides just those. Installed on
// construction, the former prompter restored on destruction.
class PrompterOverlay : public Prompter
{
public:
    PrompterOverlay();
    ~PrompterOverlay() override;
    PrompterOverlay(const PrompterOverlay&) = delete;
    PrompterOverlay& operator=(const PrompterOverlay&) = delete;

    void info(const QString& title, const QString& text) override { former_.info(title, text); }
    void warning(const QString& title, const QString& text) override { former_.warning(title, text); }
    void error(const QString& title, const QString& text) override { former_.error(title, text); }
    bool yesNo(const QString& title, const QString& text, DefaultButton preset) override
    {
        return former_.yesNo(title, text, preset);
    }
    std::optional<bool> yesNoCancel(const QString& title, const QString& text) override
    {
        return former_.yesNoCancel(title, text);
    }
    std::optional<QString> input(
        const QString& title, const QString& prompt, const QString& defaultText, bool password) override
    {
        return former_.input(title, prompt, defaultText, password);
    }
    QString openFileName(const QString& title, const QString& dir, const QString& filter) override
    {
        return former_.openFileName(title, dir, filter);
    }
    QString saveFileName(const QString& title, const QString& dir, const QString& filter) override
    {
        return former_.saveFileName(title, dir, filter);
    }
    QString folderName(const QString& title, const QString& dir) override { return former_.folderName(title, dir); }
    QString pickFileInSaveForm(const QString& title, const QString& dir, const QString& filter) override
    {
        return former_.pickFileInSaveForm(title, dir, filter);
    }

protected:
    // The prompter this one stands in front of.
    Prompter& former() { return former_; }

private:
    Prompter& former_;
    Prompter* installed_;
};

// For the length of one step: lets through at most `allowed` messages (info, warning, error) to
// the prompter in force and drops the rest, so that a file every reader fails on is said once.
// With 0 it hushes a step whose caller reports the failure itself. Questions and dialogs pass
// through.
class MessageLimit final : public PrompterOverlay
{
public:
    explicit MessageLimit(int allowed)
        : allowed_(allowed)
    { }

    // Messages offered so far, shown or dropped.
    int offered() const { return offered_; }

    void info(const QString& title, const QString& text) override;
    void warning(const QString& title, const QString& text) override;
    void error(const QString& title, const QString& text) override;

private:
    bool admit() { return offered_++ < allowed_; }

    int allowed_;
    int offered_ = 0;
};
