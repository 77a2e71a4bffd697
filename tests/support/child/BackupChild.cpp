// One database backup in a process of its own, for the test that kills it midway. The data folder
// comes from TARNWICK_DATA_DIR; the backup's path and password from the command line.
#include "app/AppGlobals.h"
#include "app/DataFolder.h"
#include "app/DatabaseBackup.h"
#include "app/Prompter.h"
#include "data/DBConnect.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    AgreeingPrompter yes;
    Prompter::install(&yes);
    sProgramYear = QStringLiteral("2012");
    sDataFolder = DataFolder::path(sProgramYear);
    if (!DBConnect())
        return 3;
    const QString password = QString::fromLocal8Bit(argv[2]);
    return DatabaseBackup::Backup(QString::fromLocal8Bit(argv[1]), password, password) ? 0 : 1;
}
