/*
 * Checks the XML of three record types that carry binary content. The same 100 bytes go into a
 * logo, a barcode and a result document, and one loop verifies the elements before and after the
 * content, the line breaks in the Base64 text and the decoded bytes.
 */
#include "app/TextHelpers.h"
#include "data/cCompanyImage.h"
#include "data/cRecipientBarcode.h"
#include "data/cStoredDocument.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The records that carry a picture or a document render it as Base64 lines between their other
// elements; the line breaks stand only inside the Base64 text.
TEST(PictureXml, PicturesAndDocumentsTravelAsBase64Lines)
{
    QByteArray bytes(100, '\0');
    // The product wraps at 256 (37 * 7 = 259 becomes 3), so the 100 bytes all differ and include
    // zero and values above 127.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);

    cCompanyImage logo;
    logo.CompanyID = QStringLiteral("PAYER1");
    logo.LogoImage = bytes;
    logo.WhoStamp = QStringLiteral("TESTER");
    cRecipientBarcode barcode;
    barcode.CompanyID = QStringLiteral("PAYER1");
    barcode.FormID = QStringLiteral("1098E");
    barcode.BatchID = QStringLiteral("1098E_Base");
    barcode.Seq = 7;
    barcode.Image = bytes;
    cTWKBTINResultDocs doc;
    doc.CompanyID = QStringLiteral("PAYER1");
    doc.OrderID = QStringLiteral("55");
    doc.DocName = QStringLiteral("result.txt");
    doc.XMLSourceDoc = bytes;

    struct Case
    {
        QString xml, head, tag, tail;
    };
    const Case cases[] = {
        {logo.GetXML(), QStringLiteral("<CompanyID>PAYER1</CompanyID>"), QStringLiteral("LogoImage"),
            QStringLiteral("<WhoStamp>TESTER</WhoStamp><DateStamp></DateStamp>")},
        {barcode.GetXML(),
            QStringLiteral(
                "<CompanyID>PAYER1</CompanyID><FormID>1098E</FormID><BatchID>1098E_Base</BatchID><Seq>7</Seq>"),
            QStringLiteral("Image"), QStringLiteral("<WhoStamp></WhoStamp><DateStamp></DateStamp>")},
        {doc.GetXML(), QStringLiteral("<OrderID>55</OrderID>"), QStringLiteral("XMLSourceDoc"),
            QStringLiteral("<WhoStamp></WhoStamp><DateStamp></DateStamp>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag.toStdString());
        EXPECT_TRUE(c.xml.startsWith(c.head + u'<' + c.tag + u'>'));
        EXPECT_TRUE(c.xml.endsWith(QStringLiteral("</") + c.tag + u'>' + c.tail));
        const QString base64 = GetTagValue(c.xml, c.tag);
        // 100 bytes make 136 Base64 characters: a line of 76, one CRLF, then 60.
        EXPECT_EQ(base64.indexOf(QStringLiteral("\r\n")), 76);
        EXPECT_FALSE(base64.endsWith(u'\n'));
        // Decoding skips the CRLF, as fromBase64 ignores characters outside the alphabet by
        // default.
        EXPECT_EQ(QByteArray::fromBase64(base64.toLatin1()), bytes);
        // The one line feed is the break inside the Base64, so none stands between elements or
        // after the last line.
        EXPECT_EQ(c.xml.count(u'\n'), 1);
    }
    // DocName was filled in above but is left out of the XML.
    EXPECT_FALSE(doc.GetXML().contains(QStringLiteral("result.txt")));

    // Nothing to carry: an empty element.
    EXPECT_TRUE(cCompanyImage().GetXML().contains(QStringLiteral("<LogoImage></LogoImage>")));
}

} // namespace
