#include "app/Machine.h"

#include "app/UserSettings.h"

#include <QSysInfo>
#include <QUuid>

namespace {

class ThisMachine final : public Machine
{
public:
    QString name() const override { return QSysInfo::machineHostName(); }
    QString id() const override
    {
        static const QString id = Read();
        return id;
    }

private:
    static QString Read()
    {
        if (const QByteArray system = QSysInfo::machineUniqueId(); !system.isEmpty())
            return QString::fromLatin1(system);
        QSettings settings = UserSettings();
        return Made(settings);
    }
};

ThisMachine g_this;

} // namespace

bool Machine::isThis(const QString& otherName, const QString& otherId) const
{
    const QString here = name();
    if (here.isEmpty() || otherName != here)
        return false;
    // A name alone does not tell two machines apart.
    const QString mine = id();
    return !mine.isEmpty() && otherId == mine;
}

QString Machine::Made(QSettings& settings)
{
    // A system without an id of its own: one made here once, kept with this operator's settings.
    QString made = settings.value(QStringLiteral("Machine/ID")).toString();
    if (made.isEmpty()) {
        made = QUuid::createUuid().toString(QUuid::Id128);
        settings.setValue(QStringLiteral("Machine/ID"), made);
        settings.sync();
        // Settings that cannot be written keep no id for the next start: this program still goes
        // by the one made, so its runs and lock files name it; a later start's id is another.
    }
    return made;
}

const Machine& Machine::fallback()
{
    return g_this;
}
