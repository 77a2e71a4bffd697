#include "xml/BoundedXmlReader.h"

QXmlStreamReader::TokenType BoundedXmlReader::readNext()
{
    const TokenType token = QXmlStreamReader::readNext();
    if (token == StartElement && ++depth_ > kMaxDepth)
        raiseError(QStringLiteral("elements are nested more than %1 deep").arg(kMaxDepth));
    else if (token == EndElement)
        --depth_;
    return hasError() ? Invalid : token;
}

bool BoundedXmlReader::readNextStartElement()
{
    return XmlWalk::NextStartElement(*this);
}

void BoundedXmlReader::skipCurrentElement()
{
    XmlWalk::SkipElement(*this);
}

QString BoundedXmlReader::readElementText()
{
    QString text;
    while (!atEnd()) {
        const TokenType token = readNext();
        if (token == Characters || token == EntityReference)
            text += QXmlStreamReader::text();
        else if (token == EndElement)
            break;
        else if (token == StartElement)
            raiseError(QStringLiteral("Expected character data."));
    }
    return text;
}
