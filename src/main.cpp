/*
 * Installs the prompter, then loads the main window; a load that returns Ending exits with code 1
 * without entering the event loop.
 */
#include "app/MemoryTuning.h"
#include "app/Prompter.h"
#include "data/TwkStartupData.h"
#include "shell/mfrmTarnwick.h"
#include "widgets/MessageBoxPrompter.h"

#include <QApplication>

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QApplication::setOrganizationName(QStringLiteral("Tarnwick"));

    MessageBoxPrompter prompter;
    Prompter::install(&prompter);
    TwkStartupData data;
    mfrmTarnwick window(data);
    prompter.setParent(&window);
    if (window.MDIForm_Load() == StartResult::Ending)
        return 1;
    const int code = app.exec();
    // The prompter is local to main, so its global registration is dropped before it is destroyed.
    Prompter::install(nullptr);
    return code;
}
