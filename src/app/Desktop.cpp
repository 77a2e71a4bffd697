#include "app/Desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>
#include <cstdlib>

namespace {

class RealDesktop final : public Desktop
{
public:
    void terminate(int exitCode) override
    {
        if (QCoreApplication::instance())
            QCoreApplication::exit(exitCode);
        std::exit(exitCode);
    }
    void restart() override
    {
        QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
        terminate(0);
    }
    bool openUrl(const QString& url) override { return QDesktopServices::openUrl(QUrl(url)); }
    bool openFile(const QString& path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
};

RealDesktop g_real;

} // namespace

Desktop& Desktop::fallback()
{
    return g_real;
}
