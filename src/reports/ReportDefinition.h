#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>

// A report definition file as read from disk: page, sections and the items they hold. Lengths are
// whole twips (1440 to the inch), X from the left and Y from the top of the section. docs/reports.md
// sets out the file format.

enum class ReportItemKind
{
    Field,
    Label,
    Picture,
    Line,
    Box
};

struct ReportItem
{
    ReportItemKind kind = ReportItemKind::Field;
    QString name;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;

    // Field and Label
    QString bind; // column of the rows ("TaxID" or "D.TaxID")
    QString calc; // "Page", "Pages", "Now", "Sum(Column)", "Count()"
    QString text; // a Label's text; a Field's default value
    QString format; // "#,###.##" and the others of docs/reports.md
    Qt::Alignment align = Qt::AlignLeft;
    QString fontName; // empty: the report's default
    double fontSize = 0; // 0: the report's default
    bool bold = false;
    bool italic = false;
    bool wrap = false;
    bool border = false;

    // Picture: bytes from the bound column, else a file (relative to the definition's folder).
    QString file;

    // Line (x1, y1, x2, y2 in left/top/width/height terms: from (left, top) to (x2, y2))
    int x2 = 0;
    int y2 = 0;
    // Line and Box
    int lineWidth = 15;
    QColor fill; // invalid: no fill

    int line = 0; // line of the definition file, for messages
};

enum class ReportSectionKind
{
    ReportHeader,
    PageHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    ReportFooter,
    PageFooter
};

struct ReportSection
{
    ReportSectionKind kind = ReportSectionKind::Detail;
    bool present = false;
    int height = 0;
    bool visible = true;
    bool canGrow = false;
    bool newPageAfter = false;
    int columns = 1; // Detail: labels across the page (0 while reading: the report's)
    int columnWidth = 0; // 0: the printable width divided by the columns
    QList<ReportItem> items;
    int line = 0;
};

struct ReportGroup
{
    QString name;
    QString expression; // the column whose value change starts a new group
    bool keepTogether = false;
    bool newPage = false;
    ReportSection header;
    ReportSection footer;
    int line = 0;
};

struct ReportLayout
{
    QString name;
    QString paper = QStringLiteral("Letter");
    bool landscape = false;
    int marginLeft = 360;
    int marginTop = 360;
    int marginRight = 360;
    int marginBottom = 360;
    // Empty / 0 when the file gives none: the engine's default font then applies.
    QString fontName;
    double fontSize = 0;

    ReportSection reportHeader;
    ReportSection pageHeader;
    QList<ReportGroup> groups;
    ReportSection detail;
    ReportSection reportFooter;
    ReportSection pageFooter;

    QString file; // the definition file it came from
    int line = 0;

    // Page size in twips, after the orientation.
    int pageWidth() const;
    int pageHeight() const;
};

// All reports of one definition file, by name.
class ReportDefinition
{
public:
    // Reads a definition file. A missing or damaged file fills error with a message naming the
    // file (and the line and column of an XML fault) and gives nullptr.
    static std::shared_ptr<ReportDefinition> Load(const QString& path, QString* error = nullptr);
    // The same from text (tests, resources); path names it in messages.
    static std::shared_ptr<ReportDefinition> Parse(
        const QByteArray& xml, const QString& path, QString* error = nullptr);

    QString file() const { return file_; }
    QStringList reportNames() const;
    // The report of that exact name, or nullptr.
    const ReportLayout* report(const QString& name) const;

private:
    QString file_;
    QList<ReportLayout> reports_;
};
