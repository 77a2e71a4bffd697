/*
 * Wraps request bodies in the service's document and judges and reads what comes back. A text
 * reply goes through CheckTextReply, whose parsed root Value and Items then walk; a saved reply
 * goes through CheckFileReply, which looks only at its first lines and parses nothing.
 * TransportFailure words the message when the exchange itself failed, with help from
 * ServiceErrorText. The functions keep no state of their own, but RequestDocument reads the shared
 * registration in cTWK.
 */
#include "service/ServiceProtocol.h"

#include "app/AnsiText.h"
#include "app/TextHelpers.h"
#include "app/cBase64Class.h"
#include "data/cTWK.h"
#include "xml/SimpleDOMParser.h"

#include <QFile>
#include <algorithm>

namespace ServiceProtocol {

QString RequestDocument(const QString& body, bool xmlDeclaration)
{
    QString doc;
    if (xmlDeclaration)
        doc += QStringLiteral("<?xml version=\"1.0\"?>");
    // The contact block is taken from cTWK at the moment of the call. The body goes in as it
    // stands, so its values must be escaped already, as Element does.
    doc += QStringLiteral("<TWKDoc><Registration>") + cTWK::Instance().Registration.GetXML()
        + QStringLiteral("</Registration>") + body + QStringLiteral("</TWKDoc>");
    return doc;
}

QString ProcessingDocument(const QString& body)
{
    return QStringLiteral("<TWKDoc>") + body + QStringLiteral("</TWKDoc>");
}

QString Element(const QString& name, const QString& value)
{
    // Only the value is escaped; the name is written as given and must be a valid element name.
    return QLatin1Char('<') + name + QLatin1Char('>') + XmlEscape(value) + QStringLiteral("</") + name
        + QLatin1Char('>');
}

QByteArray EncodeXMLReq(const QString& request)
{
    QByteArray encoded = cBase64Class().EncodeByteArray(AnsiText::Encode(request));
    // The line breaks of the encoded text are taken out, so that the result is one unbroken line.
    encoded.replace("\r\n", QByteArray());
    return encoded;
}

// The checks run from the coarsest to the finest, and the first that fails decides the message. A
// non-empty message means failure, unexpected marks a reply that could not be understood, and root
// is set only when everything passed.
TextReply CheckTextReply(bool hasError, const QString& returned, const QString& errorPrefix)
{
    TextReply out;
    if (hasError) {
        out.message = returned.isEmpty() ? kUnableToIssue : returned;
        return out;
    }
    if (returned.trimmed().isEmpty()) {
        out.message = kNoResponse;
        return out;
    }
    if (!returned.contains(QLatin1String("<TWKDoc>"))) {
        out.message = QStringLiteral("Error: Invalid Document response '") + returned + QStringLiteral("'.");
        return out;
    }
    SimpleDOMParser parser;
    std::shared_ptr<SimpleElement> root = parser.Parse(returned);
    if (!root) {
        const XmlParseError& e = parser.LastError();
        out.unexpected = true;
        // Should the parser give no root and yet record no error, the general not-well-formed text
        // stands in, so the message is never left without a number.
        out.message = e.isError()
            ? QStringLiteral("%1-%2").arg(e.Number).arg(e.Description)
            : QStringLiteral("%1-%2").arg(SimpleDOMParser::ErrorNumber).arg(SimpleDOMParser::NotWellFormed);
        return out;
    }
    if (returned.contains(QLatin1String("<Error>"))) {
        // Finding the tag in the text only tells that there is an error. Its parts are taken by
        // position, not by name: the root's first child, then that child's first two children as
        // code and description.
        const SimpleElement* error = root->ChildElements().Item(0);
        const SimpleElement* code = error ? error->ChildElements().Item(0) : nullptr;
        const SimpleElement* text = error ? error->ChildElements().Item(1) : nullptr;
        if (!code || !text) {
            out.unexpected = true;
            // One above the parser's own number, so that an incomplete error reply can be told
            // from one that is not well-formed.
            out.message
                = QStringLiteral("%1-The service's error reply is incomplete.").arg(SimpleDOMParser::ErrorNumber + 1);
            return out;
        }
        out.message = errorPrefix + XmlUnescape(code->Text()) + QLatin1Char('-') + XmlUnescape(text->Text());
        return out;
    }
    out.root = std::move(root);
    return out;
}

QString TransportFailure(const QString& reason, const QByteArray& body, bool delivered)
{
    QString text = kUnableToIssue + QStringLiteral("\n\n") + reason;
    const QString said = ServiceErrorText(body);
    // The reason may already quote the service in brackets: one ending in "(12-Bad key)" does not
    // get "12-Bad key" a second time.
    if (!said.isEmpty() && !reason.contains(QLatin1Char('(') + said + QLatin1Char(')')))
        text += QStringLiteral(" The service said: ") + said;
    return text + QStringLiteral("\n\n") + (delivered ? kNothingMarked : kNothingSent);
}

QString ServiceErrorText(const QByteArray& body)
{
    constexpr qsizetype kShortText = 300;
    // Parsing is limited to 1 MB. A larger body falls through to the short-text rule below, which
    // refuses it by its size.
    if (body.contains("<Error>") && body.size() <= (qsizetype(1) << 20)) {
        SimpleDOMParser parser;
        const std::shared_ptr<SimpleElement> root = parser.Parse(AnsiText::Decode(body));
        const SimpleElement* error = root ? root->ChildElements().Item(0) : nullptr;
        const SimpleElement* code = error ? error->ChildElements().Item(0) : nullptr;
        const SimpleElement* text = error ? error->ChildElements().Item(1) : nullptr;
        if (code && text)
            return (XmlUnescape(code->Text()) + QLatin1Char('-') + XmlUnescape(text->Text())).left(kShortText);
        return {};
    }
    const QByteArray trimmed = body.trimmed();
    // A body with a "<" is taken for markup, such as a web server's error page, and is not shown
    // to the user.
    if (trimmed.isEmpty() || trimmed.size() > kShortText || trimmed.contains('<'))
        return {};
    for (const char c : trimmed)
        if (uchar(c) < 0x20 && c != '\r' && c != '\n' && c != '\t')
            return {};
    return AnsiText::Decode(trimmed).simplified();
}

bool ReadReplyLine(QIODevice& in, QByteArray* line)
{
    // Room for the line and its CR LF; a line that has not ended by then is too long. It is read a
    // piece at a time, so that its room follows its length rather than the limit.
    constexpr qint64 kLimit = kMaxReplyLine + 2;
    char piece[4096];
    line->clear();
    while (line->size() < kLimit && !line->endsWith('\n')) {
        // readLine keeps one byte of the given size for a closing zero, hence the + 1: with one
        // byte of room left it is passed 2 and reads 1.
        const qint64 got = in.readLine(piece, std::min<qint64>(sizeof piece, kLimit - line->size() + 1));
        if (got <= 0)
            break;
        line->append(piece, got);
    }
    // The last line of a reply may lack a line end, so the end of the device also counts as one.
    const bool ended = line->endsWith('\n') || in.atEnd();
    while (line->endsWith('\n') || line->endsWith('\r'))
        line->chop(1);
    // A line of exactly kMaxReplyLine bytes with CR LF fills kLimit and passes once both are
    // chopped; one byte more is refused.
    if (ended && line->size() <= kMaxReplyLine)
        return true;
    line->clear();
    return false;
}

QString CheckFileReply(bool hasError, const QString& path)
{
    if (hasError)
        return kUnableToIssue;
    if (path.trimmed().isEmpty())
        return kNoResponse;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return kUnableToIssue;
    // The file is closed on return, so the caller can remove it after a failure.
    return CheckFileReplyHead(file);
}

QString CheckFileReplyHead(QIODevice& reply)
{
    QString joined;
    bool sawDoc = false;
    for (int line = 1; line <= 10 && !reply.atEnd(); ++line) {
        QByteArray bytes;
        if (!ReadReplyLine(reply, &bytes))
            return TransportFailure(
                QStringLiteral("A line of the service's reply is longer than %1 MB; the reply was refused.")
                    .arg(kMaxReplyLine >> 20),
                QByteArray(), true);
        // The lines are joined without their line ends, so a tag broken across two lines is still
        // found.
        joined += AnsiText::Decode(bytes);
        if (joined.contains(QLatin1String("<Error>")))
            return kErrorInFile + joined;
        sawDoc = sawDoc || joined.contains(QLatin1String("<TWKDoc>"));
        // The missing document tag is judged on the tenth line, while an error tag ends the check
        // on whichever line completes it.
        if (line == 10 && !sawDoc)
            return kNoTWKDoc;
    }
    return QString();
}

QString Value(const SimpleElement& root, const QString& name, const QString& fallback)
{
    const QString wanted = name.toUpper();
    QString value = fallback;
    const SimpleElements& items = root.ChildElements();
    for (qsizetype i = 0; i < items.Count(); ++i) {
        const SimpleElements& values = items.Item(i)->ChildElements();
        for (qsizetype j = 0; j < values.Count(); ++j)
            if (values.Item(j)->Name().toUpper() == wanted)
                value = XmlUnescape(values.Item(j)->Text());
    }
    return value;
}

QList<QHash<QString, QString>> Items(const SimpleElement& root, const QStringList& names)
{
    QStringList wanted;
    for (const QString& n : names)
        wanted << n.toUpper();
    QList<QHash<QString, QString>> out;
    const SimpleElements& groups = root.ChildElements();
    for (qsizetype g = 0; g < groups.Count(); ++g) {
        const SimpleElements& items = groups.Item(g)->ChildElements();
        for (qsizetype i = 0; i < items.Count(); ++i) {
            QHash<QString, QString> item;
            const SimpleElements& values = items.Item(i)->ChildElements();
            for (qsizetype v = 0; v < values.Count(); ++v) {
                const QString key = values.Item(v)->Name().toUpper();
                if (wanted.contains(key))
                    item.insert(key, XmlUnescape(values.Item(v)->Text()));
            }
            // Added even when none of the wanted names occurred, so the list keeps one entry,
            // perhaps an empty map, for each item element in document order.
            out << item;
        }
    }
    return out;
}

} // namespace ServiceProtocol
