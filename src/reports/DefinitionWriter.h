#pragma once

#include <QString>
#include <QXmlStreamWriter>
#include <initializer_list>
#include <utility>

// Writes report definitions in the program's own format: reports, their sections and the items
// placed in them, lengths in twips. A thin layer over QXmlStreamWriter that keeps the generators of
// the definition files short.
class DefinitionWriter
{
public:
    using Attributes = std::initializer_list<std::pair<const char*, QString>>;

    explicit DefinitionWriter(QString* out);

    void beginReports();
    void endReports();

    void beginReport(const QString& name, Attributes attributes);
    void endReport();

    // A section element (ReportHeader, PageHeader, Detail, ...) with its height and attributes.
    void beginSection(const char* element, int height, Attributes attributes = {});
    void endSection();

    void beginGroup(const QString& name, const QString& expression, Attributes attributes = {});
    void endGroup();

    struct Box
    {
        int left, top, width, height;
    };
    // Fixed text.
    void label(const QString& text, Box at, Attributes attributes = {});
    // A value: bound to a column ("bind"), computed ("calc") or left for the fix-ups (neither).
    void field(const QString& name, Box at, Attributes attributes = {});
    void line(int x1, int y1, int x2, int y2, int width = 15);
    void box(Box at, int lineWidth = 15);

private:
    void place(Box at);
    void attributes(Attributes list);

    QXmlStreamWriter xml_;
};

inline QString Num(int n)
{
    return QString::number(n);
}
