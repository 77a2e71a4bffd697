#include "app/EditGuard.h"

#include "app/AppGlobals.h"
#include "app/Prompter.h"

QString EditGuard::RefusalText()
{
    return QStringLiteral("You cannot navigate to another system screen while you are creating or editing a "
                          "record.\nPlease finish your work and try again.");
}

bool EditGuard::CheckBrowsing()
{
    if (iEditMode == EditModeBrowse)
        return true;
    Prompter::current().info(QString(), RefusalText());
    return false;
}
