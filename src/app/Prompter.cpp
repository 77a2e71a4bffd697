#include "app/Prompter.h"

namespace {

class SilentPrompter final : public Prompter
{
public:
    void info(const QString&, const QString&) override { }
    void warning(const QString&, const QString&) override { }
    void error(const QString&, const QString&) override { }
    bool yesNo(const QString&, const QString&, DefaultButton) override { return false; }
    std::optional<bool> yesNoCancel(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return std::nullopt; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
};

SilentPrompter g_silent;

} // namespace

Prompter& Prompter::fallback()
{
    return g_silent;
}

PrompterOverlay::PrompterOverlay()
    : former_(Prompter::current())
    , installed_(installed())
{
    install(this);
}

PrompterOverlay::~PrompterOverlay()
{
    install(installed_);
}

void MessageLimit::info(const QString& title, const QString& text)
{
    if (admit())
        former().info(title, text);
}

void MessageLimit::warning(const QString& title, const QString& text)
{
    if (admit())
        former().warning(title, text);
}

void MessageLimit::error(const QString& title, const QString& text)
{
    if (admit())
        former().error(title, text);
}
