#include "widgets/DialogRunner.h"

#include <QDialog>

namespace {
DialogRunner::Driver& driver()
{
    static DialogRunner::Driver d;
    return d;
}
} // namespace

int DialogRunner::exec(QDialog& dialog)
{
    if (driver())
        return driver()(dialog);
    return dialog.exec();
}

void DialogRunner::install(Driver d)
{
    driver() = std::move(d);
}
