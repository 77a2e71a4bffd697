#include "import/QuickBooksTransport.h"

std::unique_ptr<QuickBooksTransport> QuickBooksTransport::Installed()
{
    return nullptr;
}

QString QuickBooksTransport::NotAvailableText()
{
    return QStringLiteral("The import from QuickBooks needs the QuickBooks desktop connector, which runs only on "
                          "Windows. It is not available on this system.");
}
