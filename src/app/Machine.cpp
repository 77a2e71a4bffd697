#include "app/Machine.h"

#include <QSysInfo>

namespace {

class ThisMachine final : public Machine
{
public:
    QString name() const override { return QSysInfo::machineHostName(); }
};

ThisMachine g_this;

} // namespace

const Machine& Machine::fallback()
{
    return g_this;
}
