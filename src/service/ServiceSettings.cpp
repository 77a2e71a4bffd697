/*
 * Reads each setting from the environment anew at every call, so nothing is cached; where there is
 * a default, an empty variable counts as unset.
 */
#include "service/ServiceSettings.h"

namespace ServiceSettings {

QString ServerToken()
{
    const QString set = qEnvironmentVariable("TARNWICK_SERVICE_TOKEN");
    return set.isEmpty() ? QStringLiteral("7c3e9a1f50b2d84e6f0a93c5d17b28e4a6f9c0d3") : set;
}

QString CaFile()
{
    return qEnvironmentVariable("TARNWICK_SERVICE_CA_FILE");
}

int TimeoutMsecs()
{
    bool ok = false;
    const int set = qEnvironmentVariableIntValue("TARNWICK_SERVICE_TIMEOUT_MS", &ok);
    // Text that is no number, zero and negative values all give the default.
    return ok && set > 0 ? set : 1200 * 1000;
}

QString ResultPostPassword()
{
    const QString set = qEnvironmentVariable("TARNWICK_RESULT_POST_PASSWORD");
    return set.isEmpty() ? QStringLiteral("QWAYMELTS") : set;
}

} // namespace ServiceSettings
