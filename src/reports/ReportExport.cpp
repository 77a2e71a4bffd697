#include "reports/ReportExport.h"

#include "app/CheckedWrite.h"
#include "app/OwnerOnly.h"

#include <QBuffer>

namespace {

QString pt(int twips)
{
    return QString::number(twips / 20.0, 'f', 2) + QStringLiteral("pt");
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString cannotWrite(const QSaveFile& file)
{
    return CheckedWrite::Failure(QStringLiteral("the file"), file);
}

bool openOwnerOnly(QSaveFile& file, QString& error)
{
    if (!file.open(QIODevice::WriteOnly)) {
        error = cannotWrite(file);
        return false;
    }
    OwnerOnly::Restrict(file);
    return true;
}

bool close(QSaveFile& file, bool complete, QString& error)
{
    if (!file.isOpen())
        return false;
    if (!complete) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (!CheckedWrite::Commit(file)) {
        error = cannotWrite(file);
        return false;
    }
    return true;
}

QByteArray rtfText(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(u);
        } else if (c == u'\n') {
            out += "\\line ";
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

} // namespace

HtmlFileSink::HtmlFileSink(QString path, QString title)
    : path_(std::move(path))
    , title_(std::move(title))
    , file_(path_)
{ }

bool HtmlFileSink::put(const QByteArray& bytes)
{
    if (!CheckedWrite::Put(file_, bytes)) {
        error_ = cannotWrite(file_);
        return false;
    }
    return true;
}

bool HtmlFileSink::begin(int pageWidth, int pageHeight)
{
    width_ = pageWidth;
    height_ = pageHeight;
    if (!openOwnerOnly(file_, error_))
        return false;
    return put(QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                              "<style>\n"
                              "body { background: #ddd; margin: 0; padding: 12pt 0; }\n"
                              ".page { position: relative; overflow: hidden; background: #fff; margin: 0 auto 12pt; "
                              "width: %2; height: %3; }\n"
                              ".t { position: absolute; overflow: hidden; white-space: pre; line-height: 1.15; }\n"
                              ".w { white-space: pre-wrap; }\n"
                              ".p, .g { position: absolute; }\n"
                              "</style>\n</head>\n<body>\n")
                   .arg(title_.toHtmlEscaped(), pt(width_), pt(height_))
                   .toUtf8());
}

bool HtmlFileSink::page(const Page& page)
{
    QString html = QStringLiteral("<div class=\"page\">\n");
    QString shapes;
    for (const PageItem& it : page.items) {
        const QString box = QStringLiteral("left: %1; top: %2; width: %3; height: %4;")
                                .arg(pt(it.rect.left()), pt(it.rect.top()), pt(it.rect.width()), pt(it.rect.height()));
        switch (it.kind) {
        case PageItem::Text: {
            const QString align = it.align & Qt::AlignRight ? QStringLiteral("right")
                : it.align & Qt::AlignHCenter               ? QStringLiteral("center")
                                                            : QStringLiteral("left");
            html += QStringLiteral("<div class=\"t%1\" style=\"%2 font-family: '%3', sans-serif; font-size: %4pt;%5%6 "
                                   "text-align: %7;%8\">%9</div>\n")
                        .arg(it.wrap ? QStringLiteral(" w") : QString(), box, it.fontName.toHtmlEscaped())
                        .arg(it.fontSize)
                        .arg(it.bold ? QStringLiteral(" font-weight: bold;") : QString(),
                            it.italic ? QStringLiteral(" font-style: italic;") : QString(), align,
                            it.border ? QStringLiteral(" border: 0.75pt solid #000; box-sizing: border-box;")
                                      : QString(),
                            it.text.toHtmlEscaped());
            break;
        }
        case PageItem::Picture:
            html += QStringLiteral("<img class=\"p\" style=\"%1 object-fit: contain; object-position: left top;\" "
                                   "alt=\"%2\" src=\"data:image/png;base64,%3\">\n")
                        .arg(box, it.name.toHtmlEscaped(), QString::fromLatin1(pngBytes(it.picture).toBase64()));
            break;
        case PageItem::Line:
            shapes
                += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"#000\" stroke-width=\"%5\"/>")
                       .arg(it.rect.left())
                       .arg(it.rect.top())
                       .arg(it.x2)
                       .arg(it.y2)
                       .arg(it.lineWidth);
            break;
        case PageItem::Box:
            shapes += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" stroke=\"%6\" "
                                     "stroke-width=\"%7\"/>")
                          .arg(it.rect.left())
                          .arg(it.rect.top())
                          .arg(it.rect.width())
                          .arg(it.rect.height())
                          .arg(it.fill.isValid() ? it.fill.name() : QStringLiteral("none"),
                              it.lineWidth > 0 ? QStringLiteral("#000") : QStringLiteral("none"))
                          .arg(it.lineWidth);
            break;
        }
    }
    if (!shapes.isEmpty())
        html += QStringLiteral(
            "<svg class=\"g\" style=\"left: 0; top: 0; width: %1; height: %2;\" viewBox=\"0 0 %3 %4\">"
            "%5</svg>\n")
                    .arg(pt(width_), pt(height_))
                    .arg(width_)
                    .arg(height_)
                    .arg(shapes);
    html += QStringLiteral("</div>\n");
    return put(html.toUtf8());
}

bool HtmlFileSink::finish(bool complete)
{
    if (complete && !put("</body>\n</html>\n"))
        complete = false;
    return close(file_, complete, error_);
}

RtfFileSink::RtfFileSink(QString path)
    : path_(std::move(path))
    , file_(path_)
{ }

int RtfFileSink::fontIndex(const QString& family)
{
    int i = int(fonts_.indexOf(family));
    if (i < 0) {
        fonts_ << family;
        i = int(fonts_.size()) - 1;
    }
    return i;
}

bool RtfFileSink::begin(int pageWidth, int pageHeight)
{
    width_ = pageWidth;
    height_ = pageHeight;
    return openOwnerOnly(file_, error_);
}

bool RtfFileSink::put(const QByteArray& bytes)
{
    if (!CheckedWrite::Put(file_, bytes)) {
        error_ = cannotWrite(file_);
        return false;
    }
    return true;
}

bool RtfFileSink::page(const Page& page)
{
    QByteArray& out = body_;
    if (pages_++ > 0)
        out += "\\page\n";
    for (const PageItem& it : page.items) {
        const QByteArray frame = "\\pvpg\\phpg\\posx" + QByteArray::number(it.rect.left()) + "\\posy"
            + QByteArray::number(it.rect.top()) + "\\absw" + QByteArray::number(it.rect.width()) + "\\absh-"
            + QByteArray::number(it.rect.height());
        switch (it.kind) {
        case PageItem::Text: {
            const QByteArray align = it.align & Qt::AlignRight ? "\\qr" : it.align & Qt::AlignHCenter ? "\\qc" : "\\ql";
            out += "{\\pard" + frame + align + (it.border ? QByteArray("\\box\\brdrs\\brdrw15") : QByteArray()) + "\\f"
                + QByteArray::number(fontIndex(it.fontName)) + "\\fs" + QByteArray::number(qRound(it.fontSize * 2))
                + (it.bold ? "\\b" : "") + (it.italic ? "\\i" : "") + ' ' + rtfText(it.text) + "\\par}\n";
            break;
        }
        case PageItem::Picture: {
            const QByteArray png = pngBytes(it.picture);
            const QSize fitted = it.picture.size().scaled(it.rect.size(), Qt::KeepAspectRatio);
            out += "{\\pard" + frame + "{\\pict\\pngblip\\picw" + QByteArray::number(it.picture.width()) + "\\pich"
                + QByteArray::number(it.picture.height()) + "\\picwgoal" + QByteArray::number(fitted.width())
                + "\\pichgoal" + QByteArray::number(fitted.height()) + '\n' + png.toHex() + "}\\par}\n";
            break;
        }
        case PageItem::Line:
        case PageItem::Box: {
            const bool line = it.kind == PageItem::Line;
            const int w = line ? it.x2 - it.rect.left() : it.rect.width();
            const int h = line ? it.y2 - it.rect.top() : it.rect.height();
            out += "{\\*\\do\\dobxpage\\dobypage" + QByteArray(line ? "\\dpline" : "\\dprect") + "\\dpx"
                + QByteArray::number(it.rect.left()) + "\\dpy" + QByteArray::number(it.rect.top()) + "\\dpxsize"
                + QByteArray::number(w) + "\\dpysize" + QByteArray::number(h)
                + (line ? "\\dpptx0\\dppty0\\dpptx" + QByteArray::number(w) + "\\dppty" + QByteArray::number(h)
                        : QByteArray())
                + "\\dplinew" + QByteArray::number(it.lineWidth)
                + (it.lineWidth > 0 ? QByteArray("\\dplinesolid") : QByteArray("\\dplinehollow"));
            if (!line && it.fill.isValid())
                out += "\\dpfillfgcr" + QByteArray::number(it.fill.red()) + "\\dpfillfgcg"
                    + QByteArray::number(it.fill.green()) + "\\dpfillfgcb" + QByteArray::number(it.fill.blue())
                    + "\\dpfillpat1";
            out += "}\n";
            break;
        }
        }
    }
    return true;
}

bool RtfFileSink::finish(bool complete)
{
    if (complete) {
        QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl";
        for (int i = 0; i < fonts_.size(); ++i)
            head += "{\\f" + QByteArray::number(i) + "\\fswiss " + rtfText(fonts_[i]) + ";}";
        head += "}\n\\paperw" + QByteArray::number(width_) + "\\paperh" + QByteArray::number(height_)
            + "\\margl0\\margr0\\margt0\\margb0\n";
        complete = put(head) && put(body_) && put("}\n");
    }
    body_.clear();
    return close(file_, complete, error_);
}
