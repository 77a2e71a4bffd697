#include "support/ScratchDatabase.h"

#include <QFile>
#include <stdexcept>

ScratchDatabase::ScratchDatabase()
{
    QFile file(path());
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot create the scratch database file");
    file.close();
    connection_ = DbConnection::openSQLite(path());
    if (!connection_)
        throw std::runtime_error("cannot open the scratch database");
}
