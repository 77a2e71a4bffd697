#include "reports/DefinitionWriter.h"

DefinitionWriter::DefinitionWriter(QString* out)
    : xml_(out)
{
    xml_.setAutoFormatting(true);
    xml_.setAutoFormattingIndent(2);
}

void DefinitionWriter::beginReports()
{
    xml_.writeStartDocument();
    xml_.writeStartElement(QStringLiteral("Reports"));
}

void DefinitionWriter::endReports()
{
    xml_.writeEndElement();
    xml_.writeEndDocument();
}

void DefinitionWriter::beginReport(const QString& name, Attributes list)
{
    xml_.writeStartElement(QStringLiteral("Report"));
    xml_.writeAttribute(QStringLiteral("name"), name);
    attributes(list);
}

void DefinitionWriter::endReport()
{
    xml_.writeEndElement();
}

void DefinitionWriter::beginSection(const char* element, int height, Attributes list)
{
    xml_.writeStartElement(QLatin1String(element));
    xml_.writeAttribute(QStringLiteral("height"), Num(height));
    attributes(list);
}

void DefinitionWriter::endSection()
{
    xml_.writeEndElement();
}

void DefinitionWriter::beginGroup(const QString& name, const QString& expression, Attributes list)
{
    xml_.writeStartElement(QStringLiteral("Group"));
    xml_.writeAttribute(QStringLiteral("name"), name);
    xml_.writeAttribute(QStringLiteral("expression"), expression);
    attributes(list);
}

void DefinitionWriter::endGroup()
{
    xml_.writeEndElement();
}

void DefinitionWriter::label(const QString& text, Box at, Attributes list)
{
    xml_.writeEmptyElement(QStringLiteral("Label"));
    xml_.writeAttribute(QStringLiteral("text"), text);
    place(at);
    attributes(list);
}

void DefinitionWriter::field(const QString& name, Box at, Attributes list)
{
    xml_.writeEmptyElement(QStringLiteral("Field"));
    xml_.writeAttribute(QStringLiteral("name"), name);
    place(at);
    attributes(list);
}

void DefinitionWriter::line(int x1, int y1, int x2, int y2, int width)
{
    xml_.writeEmptyElement(QStringLiteral("Line"));
    xml_.writeAttribute(QStringLiteral("x1"), Num(x1));
    xml_.writeAttribute(QStringLiteral("y1"), Num(y1));
    xml_.writeAttribute(QStringLiteral("x2"), Num(x2));
    xml_.writeAttribute(QStringLiteral("y2"), Num(y2));
    xml_.writeAttribute(QStringLiteral("width"), Num(width));
}

void DefinitionWriter::box(Box at, int lineWidth)
{
    xml_.writeEmptyElement(QStringLiteral("Box"));
    place(at);
    xml_.writeAttribute(QStringLiteral("lineWidth"), Num(lineWidth));
}

void DefinitionWriter::place(Box at)
{
    xml_.writeAttribute(QStringLiteral("left"), Num(at.left));
    xml_.writeAttribute(QStringLiteral("top"), Num(at.top));
    xml_.writeAttribute(QStringLiteral("width"), Num(at.width));
    xml_.writeAttribute(QStringLiteral("height"), Num(at.height));
}

void DefinitionWriter::attributes(Attributes list)
{
    for (const auto& [name, value] : list)
        xml_.writeAttribute(QLatin1String(name), value);
}
