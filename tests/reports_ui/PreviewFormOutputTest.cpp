#include "reports/ui/PreviewFormOutput.h"

#include "reports/ui/frmSysGenReports.h"
#include "support/TestSeams.h"

#include <QPrinterInfo>
#include <gtest/gtest.h>

namespace {

// Runs with or without printers set up: a name the system does not offer is refused with a
// message, and the window's printer keeps what it had.
TEST(PreviewFormOutput, APrinterTheSystemDoesNotOfferIsRefusedWithAMessage)
{
    TestPrompter prompter;
    const QString missing = QStringLiteral("No Such Printer 17");
    ASSERT_FALSE(QPrinterInfo::availablePrinterNames().contains(missing));
    QPrinter& printer = frmSysGenReports::Instance().Printer();
    printer.setOutputFileName(QStringLiteral("/tmp/earlier-choice.pdf"));

    EXPECT_FALSE(PreviewFormOutput::instance().UsePrinter(missing));
    EXPECT_EQ(prompter.said,
        QStringList {"error|GenerateForms|The printer 'No Such Printer 17' is not available. Nothing was printed."});
    EXPECT_EQ(printer.outputFileName(), "/tmp/earlier-choice.pdf");
    printer.setOutputFileName(QString());
}

} // namespace
