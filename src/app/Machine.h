#pragma once

#include "app/Seam.h"

#include <QString>

class QSettings;

// The machine the program runs on, as other machines know it: its host name, and beside it an id
// of the machine, since machines may share a name (clones of one, or the names systems give by
// default: "debian", "localhost"). What a run leaves on this machine's disks only this machine can
// see, so a record of such a run says where it ran. Tests install one that pretends to be another
// machine.
class Machine : public Seam<const Machine>
{
public:
    virtual ~Machine() = default;
    // The host name; empty when the system gives none.
    virtual QString name() const = 0;
    // The machine's id: the system's own (on Linux /etc/machine-id), or where the system has none an
    // id made once and kept in the operator's settings (Made).
    virtual QString id() const = 0;

    // Whether something recorded as made on the machine `name` with the id `id` (empty: not
    // recorded) was made on this one: the same name and the same id. A run or lock file whose id,
    // or this machine's, is not known is another machine's to this one: two machines of one name
    // are not told apart by it.
    bool isThis(const QString& otherName, const QString& otherId) const;

    // The id of a system without one of its own, kept in `settings` (made there the first time). Where
    // the settings cannot be written, the id made serves this program until it ends.
    static QString Made(QSettings& settings);

    // The machine the program runs on, while no other is installed.
    static const Machine& fallback();
};
