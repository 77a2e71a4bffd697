#pragma once

#include "app/Prompter.h"

#include <QStringList>

// The real message boxes of the prompter it is put over, with what they said kept for the test.
class HeardBoxes final : public PrompterOverlay
{
public:
    void info(const QString& title, const QString& text) override
    {
        said << text;
        PrompterOverlay::info(title, text);
    }
    void warning(const QString& title, const QString& text) override
    {
        said << text;
        PrompterOverlay::warning(title, text);
    }
    void error(const QString& title, const QString& text) override
    {
        said << text;
        PrompterOverlay::error(title, text);
    }
    QStringList said;
};
