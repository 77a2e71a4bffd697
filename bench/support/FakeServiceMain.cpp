// The fake processing service in a process of its own, for the upload benchmark: prints its
// address and CA file on two lines and serves until it is ended. Uploads are not kept.

#include "support/FakeProcessingService.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FakeProcessingService service;
    service.setKeepUploads(false);
    std::printf("%s\n%s\n", qPrintable(service.url()), qPrintable(service.caFile()));
    std::fflush(stdout);
    // Ends with the benchmark that started it, however that ended.
    const pid_t parent = getppid();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [parent] {
        if (getppid() != parent)
            QCoreApplication::quit();
    });
    watch.start(500);
    return app.exec();
}
