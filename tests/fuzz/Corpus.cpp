#include "Corpus.h"

#include "import/HostileFiles.h"
#include "import/WorkbookFixtures.h"
#include "import/XlsStructure.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace Corpus {

namespace {

bool is(const char* target, const char* name)
{
    return std::strcmp(target, name) == 0;
}

QByteArray sampleXlsx(bool inlineStrings)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.xlsx"));
    QFile file(path);
    return WorkbookFixtures::WriteSampleXlsx(path, inlineStrings) && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                                                   : QByteArray();
}

const char* const kOrder =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n<TWKDoc>\r\n<UserID>CUST1</UserID>\r\n"
    "<FirstName>Ann</FirstName>\r\n<OrderType>STD</OrderType>\r\n<Price>25.00</Price>\r\n"
    "<Company>\r\n<CompanyID>ACME</CompanyID>\r\n<CompanyName>Acme &amp; Sons</CompanyName>\r\n"
    "<Batch>\r\n<BatchID>1</BatchID>\r\n<FormID>1099MISC</FormID>\r\n"
    "<Recipient>\r\n<Seq>1</Seq>\r\n<RecipName>O'Brien</RecipName>\r\n<Rents>100.00</Rents>\r\n</Recipient>\r\n"
    "<Recipient>\r\n<Seq>2</Seq>\r\n<RecipName>M\xfcller</RecipName>\r\n<Rents>5</Rents>\r\n</Recipient>\r\n"
    "</Batch>\r\n</Company>\r\n</TWKDoc>\r\n";

} // namespace

QList<Input> Seeds(const char* target)
{
    if (is(target, "xlsx"))
        return {{QStringLiteral("sample-shared.xlsx"), sampleXlsx(false)},
                {QStringLiteral("sample-inline.xlsx"), sampleXlsx(true)},
                {QStringLiteral("rich-text.xlsx"), HostileFiles::DeepXlsx(3)},
                {QStringLiteral("shared-texts.xlsx"), HostileFiles::SharedTextAmplifier(40, 6, 3)}};
    if (is(target, "xls") || is(target, "xls_structure"))
        return {{QStringLiteral("sample.xls"), WorkbookFixtures::SampleXls()}};
    if (is(target, "xls_formulas")) {
        QByteArray stream;
        QString why;
        XlsStructure::Check(WorkbookFixtures::SampleXls(), stream, &why);
        return {{QStringLiteral("sample-stream.bin"), stream}};
    }
    if (is(target, "csv"))
        return {{QStringLiteral("plain.csv"), "Name,TIN,Amount\r\nSmith,123456789,10.50\r\n\r\nJones,987654321,1\n"},
                {QStringLiteral("quoted.csv"), "\xEF\xBB\xBF\"Name\",\"Note\"\n\"O\"\"Hara, Pat\",\"two\nlines\"\n"},
                {QStringLiteral("ansi.csv"), "M\xfcller,\"x\"y,\"open\rJos\xe9,\xE2\x82\xAC\r"}};
    if (is(target, "order_document"))
        return {{QStringLiteral("order.xml"), kOrder}};
    if (is(target, "service_reply"))
        return {{QStringLiteral("value.xml"), "<TWKDoc><Reply><OrderID>1000</OrderID><Amount>25.00</Amount></Reply></TWKDoc>"},
                {QStringLiteral("items.xml"), "<?xml version=\"1.0\"?>\r\n<TWKDoc><Orders><Order><OrderID>1</OrderID>"
                                              "<Amount>2</Amount></Order><Order><OrderID>3</OrderID></Order></Orders></TWKDoc>"},
                {QStringLiteral("error.xml"), "<TWKDoc><Error><Number>12</Number><Description>No &amp; way</Description>"
                                              "</Error></TWKDoc>"},
                {QStringLiteral("html.html"), "<html><body>Service unavailable</body></html>"}};
    return {};
}

QList<Input> Reproducers(const char* target)
{
    QList<Input> inputs;
    if (is(target, "xls") || is(target, "xls_structure"))
        for (const HostileFiles::Case& hostile : HostileFiles::DamagedXls())
            inputs.append({hostile.name, hostile.bytes});
    if (is(target, "xlsx")) {
        inputs.append({QStringLiteral("deep.xlsx"), HostileFiles::DeepXlsx(200000)});
        inputs.append({QStringLiteral("shared-text-amplifier.xlsx"), HostileFiles::SharedTextAmplifier(32000, 16384, 1)});
    }
    return inputs;
}

} // namespace Corpus
