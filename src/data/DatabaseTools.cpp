#include "data/DatabaseTools.h"

#include "app/AppGlobals.h"
#include "app/CipherError.h"
#include "app/KeyPair.h"
#include "app/Prompter.h"
#include "app/StatusReporter.h"
#include "data/Authorize.h"
#include "data/DBConnect.h"
#include "data/cTWK.h"

#include <QDir>
#include <QFileInfo>

bool DatabaseTools::RepairAndCompact()
{
    if (!Authorize(QStringLiteral("Gen_AdjDefaults"),
            QStringLiteral("You are not authorized to repair and compact the database.")))
        return false;
    if (!Prompter::current().yesNo(QString(),
            QStringLiteral("ALL USERS MUST CLOSE TARNWICK BEFORE \r\n"
                           "REPAIRING AND COMPACTING THE DATABASE! Failure\r\n"
                           "to do so can lead to unspecified problems with \r\n"
                           "with the database.\r\n\r\n"
                           "Are you sure you wish to continue?")))
        return false;
    StatusReporter& status = StatusReporter::current();
    status.EnableMainForm(false);
    status.SetStatusText(QStringLiteral("Compacting and Repairing Database..."));
    const bool done = CompactAndRepairDB();
    // Compacted or not, the connection is a new one (the old file reopened on a failure).
    twk_.SetConnection(adbDB1);
    if (done)
        status.SetStatusText(QStringLiteral("Complete..."));
    status.EnableMainForm(true);
    status.SetStatusText(QString());
    return done;
}

namespace {

QString keyFile(const QString& sFolder, const char* name)
{
    return QDir(sFolder).filePath(QLatin1String(name));
}

} // namespace

bool DatabaseTools::HasPrivateKey(const QString& sFolder)
{
    return QFileInfo(keyFile(sFolder, "private.key")).isFile();
}

bool DatabaseTools::replaceConfirmed(const QString& sFolder) const
{
    if (!QFileInfo::exists(keyFile(sFolder, "public.key")) && !HasPrivateKey(sFolder))
        return true;
    return Prompter::current().yesNo(QString(),
        QStringLiteral("A key pair already exists in '") + QDir::toNativeSeparators(sFolder)
            + QStringLiteral("'. Files sealed for the present keys cannot be opened with new "
                             "ones. Do you wish to replace the keys?"));
}

bool DatabaseTools::CreateKeyPair(const QString& sFolder)
{
    if (!replaceConfirmed(sFolder))
        return false;
    Prompter& p = Prompter::current();
    const QString passPhrase
        = p.input(QStringLiteral("Enter Secur Key"), QStringLiteral("Enter Secure Key"), {}, true).value_or(QString());
    if (passPhrase.isEmpty())
        return writeKeyPair(sFolder, passPhrase, passPhrase);
    const QString confirm
        = p.input(QStringLiteral("Confirm Secure Key"), QStringLiteral("Enter Secure Key again"), {}, true)
              .value_or(QString());
    return writeKeyPair(sFolder, passPhrase, confirm);
}

bool DatabaseTools::CreateKeyPair(const QString& sFolder, const QString& sPassPhrase, const QString& sConfirm)
{
    return replaceConfirmed(sFolder) && writeKeyPair(sFolder, sPassPhrase, sConfirm);
}

bool DatabaseTools::writeKeyPair(const QString& sFolder, const QString& sPassPhrase, const QString& sConfirm)
{
    Prompter& p = Prompter::current();
    if (sPassPhrase.isEmpty()) {
        p.info(QString(), QStringLiteral("You must enter a key to protect the private key. No keys were generated."));
        return false;
    }
    if (sConfirm != sPassPhrase) {
        p.info(QString(), QStringLiteral("The keys do not match. No keys were generated."));
        return false;
    }
    // The pass phrase doubles as the processing key, which must be longer than seven characters.
    if (sPassPhrase.size() < 8) {
        p.info(QString(),
            QStringLiteral("The key must be at least 8 characters long: it is also the processing key that System "
                           "Users' Assign Processing Key takes. No keys were generated."));
        return false;
    }
    QString failure;
    {
        // Busy while the keys are made only: the outcome is said with the window usable again.
        BusyGuard busy(QStringLiteral("Generating Public/Private Key Pairs...."));
        try {
            KeyPair::generate(keyFile(sFolder, "public.key"), keyFile(sFolder, "private.key"), sPassPhrase);
        } catch (const CipherError& e) {
            failure = e.description();
        }
    }
    if (!failure.isEmpty()) {
        p.error(QStringLiteral("Create Keys"), failure);
        return false;
    }
    p.info(QString(), QStringLiteral("Keys Generated..."));
    return true;
}
