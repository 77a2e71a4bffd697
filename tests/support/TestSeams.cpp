#include "support/TestSeams.h"

TempDataFolder::TempDataFolder()
{
    hadPrevious_ = qEnvironmentVariableIsSet("TARNWICK_DATA_DIR");
    previous_ = qgetenv("TARNWICK_DATA_DIR");
    qputenv("TARNWICK_DATA_DIR", dir_.path().toUtf8() + "/Tarnwick 2012");
}

TempDataFolder::~TempDataFolder()
{
    if (hadPrevious_)
        qputenv("TARNWICK_DATA_DIR", previous_);
    else
        qunsetenv("TARNWICK_DATA_DIR");
}
