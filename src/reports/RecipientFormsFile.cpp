#include "reports/RecipientFormsFile.h"

#include "forms/FormCatalogue.h"
#include "reports/CopyLayout.h"
#include "reports/PrintCopies.h"

#include <QXmlStreamWriter>

namespace RecipientFormsFile {
namespace {

void writeRect(QXmlStreamWriter& w, const QRect& r)
{
    w.writeAttribute(QStringLiteral("left"), QString::number(r.x()));
    w.writeAttribute(QStringLiteral("top"), QString::number(r.y()));
    w.writeAttribute(QStringLiteral("width"), QString::number(r.width()));
    w.writeAttribute(QStringLiteral("height"), QString::number(r.height()));
}

void writeFont(QXmlStreamWriter& w, const CopyItem& i)
{
    w.writeAttribute(QStringLiteral("fontSize"), QString::number(i.fontSize));
    if (i.bold)
        w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
    if (i.wrap)
        w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("1"));
    if (i.align != 'l')
        w.writeAttribute(QStringLiteral("align"), i.align == 'r' ? QStringLiteral("right") : QStringLiteral("center"));
}

void writeItem(QXmlStreamWriter& w, const CopyItem& i)
{
    using Kind = CopyItem::Kind;
    switch (i.kind) {
    case Kind::Label:
        w.writeStartElement(QStringLiteral("Label"));
        writeRect(w, i.rect);
        w.writeAttribute(QStringLiteral("text"), i.text);
        writeFont(w, i);
        break;
    case Kind::Field:
        w.writeStartElement(QStringLiteral("Field"));
        w.writeAttribute(QStringLiteral("name"), i.name);
        writeRect(w, i.rect);
        if (!i.bind.isEmpty())
            w.writeAttribute(QStringLiteral("bind"), i.bind);
        if (!i.format.isEmpty())
            w.writeAttribute(QStringLiteral("format"), i.format);
        if (!i.text.isEmpty())
            w.writeAttribute(QStringLiteral("text"), i.text);
        writeFont(w, i);
        break;
    case Kind::Picture:
        w.writeStartElement(QStringLiteral("Picture"));
        w.writeAttribute(QStringLiteral("name"), i.name);
        writeRect(w, i.rect);
        w.writeAttribute(QStringLiteral("bind"), i.bind);
        break;
    case Kind::Box:
        w.writeStartElement(QStringLiteral("Box"));
        writeRect(w, i.rect);
        w.writeAttribute(QStringLiteral("lineWidth"), QString::number(i.lineWidth));
        break;
    case Kind::Line:
        w.writeStartElement(QStringLiteral("Line"));
        w.writeAttribute(QStringLiteral("x1"), QString::number(i.rect.left()));
        w.writeAttribute(QStringLiteral("y1"), QString::number(i.rect.top()));
        w.writeAttribute(QStringLiteral("x2"), QString::number(i.rect.right()));
        w.writeAttribute(QStringLiteral("y2"), QString::number(i.rect.bottom()));
        w.writeAttribute(QStringLiteral("width"), QString::number(i.lineWidth));
        break;
    }
    if (!i.visible)
        w.writeAttribute(QStringLiteral("visible"), QStringLiteral("0"));
    w.writeEndElement();
}

} // namespace

QString FileName(const QString& sFormYear)
{
    return QStringLiteral("RecipientForms") + sFormYear + QStringLiteral(".xml");
}

QByteArray Contents(const QString& sFormYear)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Reports"));
    for (const FormEntry& form : FormCatalogue::kForms) {
        const QString id = FormCatalogue::toQString(form.formId);
        QStringList done;
        for (const QString& caption : PrintCopies::Captions(id, sFormYear).captions) {
            const CopyReport r = CopyLayout::Build(sFormYear, id, caption);
            if (r.name.isEmpty() || done.contains(r.name))
                continue;
            done << r.name;
            w.writeStartElement(QStringLiteral("Report"));
            w.writeAttribute(QStringLiteral("name"), r.name);
            w.writeAttribute(QStringLiteral("paper"), QStringLiteral("Letter"));
            w.writeAttribute(QStringLiteral("orientation"), QStringLiteral("portrait"));
            for (const char* side : {"marginLeft", "marginTop", "marginRight", "marginBottom"})
                w.writeAttribute(QLatin1String(side), QString::number(r.margin));
            w.writeAttribute(QStringLiteral("fontName"), QStringLiteral("Arial"));
            w.writeAttribute(QStringLiteral("fontSize"), QStringLiteral("9"));
            w.writeAttribute(QStringLiteral("columns"), QStringLiteral("1"));
            // A second page per recipient is the footer of a group that holds one recipient: rows
            // come ordered by Seq and BatchID, and the two together name one.
            if (!r.nextPage.empty()) {
                w.writeStartElement(QStringLiteral("Group"));
                w.writeAttribute(QStringLiteral("name"), QStringLiteral("BySeq"));
                w.writeAttribute(QStringLiteral("expression"), QStringLiteral("D.Seq"));
                w.writeEndElement();
                w.writeStartElement(QStringLiteral("Group"));
                w.writeAttribute(QStringLiteral("name"), QStringLiteral("ByRecipient"));
                w.writeAttribute(QStringLiteral("expression"), QStringLiteral("D.BatchID"));
                w.writeStartElement(QStringLiteral("GroupFooter"));
                w.writeAttribute(QStringLiteral("height"), QString::number(r.sectionHeight()));
                for (const CopyItem& item : r.nextPage)
                    writeItem(w, item);
                w.writeEndElement();
                w.writeEndElement();
            }
            // One detail section per recipient, a page each.
            w.writeStartElement(QStringLiteral("Detail"));
            w.writeAttribute(QStringLiteral("height"), QString::number(r.sectionHeight()));
            w.writeAttribute(QStringLiteral("newPageAfter"), QStringLiteral("1"));
            for (const CopyItem& item : r.items)
                writeItem(w, item);
            w.writeEndElement();
            w.writeEndElement();
        }
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

} // namespace RecipientFormsFile
