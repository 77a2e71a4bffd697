#include "reports/ReportDefinition.h"

#include "xml/BoundedXmlReader.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kLetterWidth = 12240; // 8.5 in
constexpr int kLetterHeight = 15840; // 11 in
constexpr int kLegalHeight = 20160; // 14 in
constexpr int kA4Width = 11906;
constexpr int kA4Height = 16838;
// The definitions are read whole; the largest the program writes is a small fraction of this.
constexpr qint64 kMaxDefinitionBytes = qint64(64) << 20;

class Reader
{
public:
    Reader(const QByteArray& xml, const QString& path)
        : xml_(xml)
        , path_(path)
    { }

    bool read(QList<ReportLayout>& reports, QString* error)
    {
        if (!xml_.readNextStartElement()) {
            fail(QStringLiteral("the file holds no <Reports> element"));
        } else if (xml_.name() != u"Reports") {
            fail(QStringLiteral("the file begins with <%1>, not <Reports>").arg(xml_.name()));
        } else {
            while (ok() && xml_.readNextStartElement()) {
                if (xml_.name() == u"Report")
                    readReport(reports);
                else
                    unknownElement();
            }
        }
        if (ok() && xml_.hasError())
            fail(xml_.errorString());
        if (!ok()) {
            if (error)
                *error = message_;
            return false;
        }
        return true;
    }

private:
    bool ok() const { return message_.isEmpty(); }

    void fail(const QString& what)
    {
        if (!ok())
            return;
        message_ = QStringLiteral("The report definition file '%1' is damaged: %2 (line %3, column %4).")
                       .arg(path_, what)
                       .arg(xml_.lineNumber())
                       .arg(xml_.columnNumber());
        xml_.raiseError(what);
    }

    void unknownElement() { fail(QStringLiteral("unknown element <%1>").arg(xml_.name())); }

    QString attr(const char* name) const { return xml_.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char* name) const { return xml_.attributes().hasAttribute(QLatin1String(name)); }

    int number(const char* name, int fallback)
    {
        if (!has(name))
            return fallback;
        bool good = false;
        const int v = attr(name).trimmed().toInt(&good);
        if (!good)
            fail(QStringLiteral("%1=\"%2\" is not a whole number").arg(QLatin1String(name), attr(name)));
        return good ? v : fallback;
    }

    double real(const char* name, double fallback)
    {
        if (!has(name))
            return fallback;
        bool good = false;
        const double v = attr(name).trimmed().toDouble(&good);
        if (!good || v <= 0)
            fail(QStringLiteral("%1=\"%2\" is not a size").arg(QLatin1String(name), attr(name)));
        return good ? v : fallback;
    }

    bool flag(const char* name, bool fallback)
    {
        if (!has(name))
            return fallback;
        const QString v = attr(name).trimmed().toLower();
        if (v == u"1" || v == u"true" || v == u"yes")
            return true;
        if (v == u"0" || v == u"false" || v == u"no")
            return false;
        fail(QStringLiteral("%1=\"%2\" is neither 1 nor 0").arg(QLatin1String(name), attr(name)));
        return fallback;
    }

    void readReport(QList<ReportLayout>& reports)
    {
        ReportLayout r;
        r.line = int(xml_.lineNumber());
        r.name = attr("name");
        if (r.name.isEmpty())
            return fail(QStringLiteral("a <Report> without a name"));
        for (const ReportLayout& other : reports)
            if (other.name == r.name)
                return fail(QStringLiteral("the report \"%1\" is defined twice").arg(r.name));
        r.paper = has("paper") ? attr("paper") : r.paper;
        if (r.paper != u"Letter" && r.paper != u"Legal" && r.paper != u"A4")
            return fail(QStringLiteral("unknown paper \"%1\"").arg(r.paper));
        const QString orientation = attr("orientation");
        if (!orientation.isEmpty() && orientation != u"portrait" && orientation != u"landscape")
            return fail(QStringLiteral("unknown orientation \"%1\"").arg(orientation));
        r.landscape = orientation == u"landscape";
        r.marginLeft = number("marginLeft", r.marginLeft);
        r.marginTop = number("marginTop", r.marginTop);
        r.marginRight = number("marginRight", r.marginRight);
        r.marginBottom = number("marginBottom", r.marginBottom);
        if (has("fontName"))
            r.fontName = attr("fontName");
        r.fontSize = real("fontSize", r.fontSize);
        const int columns = number("columns", 1);

        while (ok() && xml_.readNextStartElement()) {
            const auto n = xml_.name();
            if (n == u"ReportHeader")
                readSection(r.reportHeader, ReportSectionKind::ReportHeader);
            else if (n == u"PageHeader")
                readSection(r.pageHeader, ReportSectionKind::PageHeader);
            else if (n == u"Detail")
                readSection(r.detail, ReportSectionKind::Detail);
            else if (n == u"ReportFooter")
                readSection(r.reportFooter, ReportSectionKind::ReportFooter);
            else if (n == u"PageFooter")
                readSection(r.pageFooter, ReportSectionKind::PageFooter);
            else if (n == u"Group")
                readGroup(r);
            else
                unknownElement();
        }
        if (!ok())
            return;
        if (!r.detail.present)
            return fail(QStringLiteral("the report \"%1\" has no <Detail>").arg(r.name));
        if (r.detail.columns == 0) // not given on <Detail>: the report's
            r.detail.columns = columns;
        if (r.detail.columns < 1)
            return fail(QStringLiteral("the report \"%1\" has fewer than one column").arg(r.name));
        reports.append(std::move(r));
    }

    void readGroup(ReportLayout& r)
    {
        ReportGroup g;
        g.line = int(xml_.lineNumber());
        g.name = attr("name");
        g.expression = attr("expression");
        if (g.expression.isEmpty())
            return fail(QStringLiteral("a <Group> without an expression"));
        g.keepTogether = flag("keepTogether", false);
        g.newPage = flag("newPage", false);
        while (ok() && xml_.readNextStartElement()) {
            if (xml_.name() == u"GroupHeader")
                readSection(g.header, ReportSectionKind::GroupHeader);
            else if (xml_.name() == u"GroupFooter")
                readSection(g.footer, ReportSectionKind::GroupFooter);
            else
                unknownElement();
        }
        r.groups.append(std::move(g));
    }

    void readSection(ReportSection& s, ReportSectionKind kind)
    {
        if (s.present)
            return fail(QStringLiteral("<%1> appears twice").arg(xml_.name()));
        s.kind = kind;
        s.present = true;
        s.line = int(xml_.lineNumber());
        s.height = number("height", 0);
        if (s.height < 0)
            return fail(QStringLiteral("a negative height"));
        s.visible = flag("visible", true);
        s.canGrow = flag("canGrow", false);
        s.newPageAfter = flag("newPageAfter", false);
        s.columns = number("columns", kind == ReportSectionKind::Detail ? 0 : 1);
        s.columnWidth = number("columnWidth", 0);
        while (ok() && xml_.readNextStartElement())
            readItem(s);
    }

    void readItem(ReportSection& s)
    {
        ReportItem it;
        const auto n = xml_.name();
        if (n == u"Field")
            it.kind = ReportItemKind::Field;
        else if (n == u"Label")
            it.kind = ReportItemKind::Label;
        else if (n == u"Picture")
            it.kind = ReportItemKind::Picture;
        else if (n == u"Line")
            it.kind = ReportItemKind::Line;
        else if (n == u"Box")
            it.kind = ReportItemKind::Box;
        else
            return unknownElement();
        it.line = int(xml_.lineNumber());
        it.name = attr("name");
        it.visible = flag("visible", true);
        if (it.kind == ReportItemKind::Line) {
            it.left = number("x1", 0);
            it.top = number("y1", 0);
            it.x2 = number("x2", 0);
            it.y2 = number("y2", 0);
            it.lineWidth = number("width", 15);
        } else {
            it.left = number("left", 0);
            it.top = number("top", 0);
            it.width = number("width", 0);
            it.height = number("height", 0);
            it.lineWidth = number("lineWidth", 15);
        }
        it.bind = attr("bind");
        it.calc = attr("calc");
        it.text = attr("text");
        it.format = attr("format");
        it.file = attr("file");
        it.fontName = attr("fontName");
        it.fontSize = real("fontSize", 0);
        it.bold = flag("bold", false);
        it.italic = flag("italic", false);
        it.wrap = flag("wrap", false);
        it.border = flag("border", false);
        const QString align = attr("align");
        if (align.isEmpty() || align == u"left")
            it.align = Qt::AlignLeft;
        else if (align == u"right")
            it.align = Qt::AlignRight;
        else if (align == u"center")
            it.align = Qt::AlignHCenter;
        else
            return fail(QStringLiteral("unknown align \"%1\"").arg(align));
        if (has("fill")) {
            it.fill = QColor(attr("fill"));
            if (!it.fill.isValid())
                return fail(QStringLiteral("fill=\"%1\" is not a colour").arg(attr("fill")));
        }
        if (!it.calc.isEmpty() && !validCalc(it.calc))
            return fail(QStringLiteral("unknown calc=\"%1\"").arg(it.calc));
        if (it.kind == ReportItemKind::Field && !it.bind.isEmpty() && !it.calc.isEmpty())
            return fail(QStringLiteral("a field with both bind and calc"));
        xml_.skipCurrentElement();
        s.items.append(std::move(it));
    }

    static bool validCalc(const QString& c)
    {
        if (c == u"Page" || c == u"Pages" || c == u"Now" || c == u"Count()")
            return true;
        return c.startsWith(u"Sum(") && c.endsWith(u')') && c.size() > 5;
    }

    BoundedXmlReader xml_; // a definition nests a few elements deep; a deeper file is refused
    QString path_;
    QString message_;
};

} // namespace

int ReportLayout::pageWidth() const
{
    const int w = paper == u"A4" ? kA4Width : kLetterWidth;
    const int h = paper == u"A4" ? kA4Height : paper == u"Legal" ? kLegalHeight : kLetterHeight;
    return landscape ? h : w;
}

int ReportLayout::pageHeight() const
{
    const int w = paper == u"A4" ? kA4Width : kLetterWidth;
    const int h = paper == u"A4" ? kA4Height : paper == u"Legal" ? kLegalHeight : kLetterHeight;
    return landscape ? w : h;
}

std::shared_ptr<ReportDefinition> ReportDefinition::Load(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The report definition file '%1' cannot be read: %2.").arg(path, f.errorString());
        return nullptr;
    }
    if (f.size() > kMaxDefinitionBytes) {
        if (error)
            *error = QStringLiteral("The report definition file '%1' cannot be read: it is larger than %2 MB.")
                         .arg(path)
                         .arg(kMaxDefinitionBytes >> 20);
        return nullptr;
    }
    return Parse(f.read(kMaxDefinitionBytes), path, error);
}

std::shared_ptr<ReportDefinition> ReportDefinition::Parse(const QByteArray& xml, const QString& path, QString* error)
{
    auto def = std::make_shared<ReportDefinition>();
    def->file_ = path;
    Reader reader(xml, path);
    if (!reader.read(def->reports_, error))
        return nullptr;
    for (ReportLayout& r : def->reports_)
        r.file = path;
    return def;
}

QStringList ReportDefinition::reportNames() const
{
    QStringList names;
    for (const ReportLayout& r : reports_)
        names << r.name;
    return names;
}

const ReportLayout* ReportDefinition::report(const QString& name) const
{
    for (const ReportLayout& r : reports_)
        if (r.name == name)
            return &r;
    return nullptr;
}
