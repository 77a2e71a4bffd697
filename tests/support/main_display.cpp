#include "support/RealDisplay.h"
#include "support/TestDatabase.h"
#include "support/TestPaths.h"
#include "support/UnreadableWrites.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

// The real-display tests: the program runs itself again on an X server of its own with a window
// manager (tools/x-session), never on the display of the person running it. Listing the tests
// needs no server.
int main(int argc, char** argv)
{
    std::vector<char*> again {const_cast<char*>(TARNWICK_SOURCE_ROOT "/tools/x-session")};
    again.insert(again.end(), argv, argv + argc);
    again.push_back(nullptr);
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("TARNWICK_X_SESSION") && !GTEST_FLAG_GET(list_tests)) {
        execv(again.front(), again.data());
        qputenv("TARNWICK_X_SESSION", "none: tools/x-session could not be run");
    }
    FailOnUnreadableWrites();
    SkipServerCasesWithoutServer();
    if (RealDisplay::Available()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", qgetenv("TARNWICK_X_SESSION"));
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
