#include "reports/ReportParts.h"

namespace ReportParts {

void beginReport(DefinitionWriter& w, const QString& name, bool landscape, int margin)
{
    w.beginReport(name,
        {{"paper", QStringLiteral("Letter")},
            {"orientation", landscape ? QStringLiteral("landscape") : QStringLiteral("portrait")},
            {"marginLeft", Num(margin)}, {"marginTop", Num(margin)}, {"marginRight", Num(margin)},
            {"marginBottom", Num(margin)}, {"fontName", QStringLiteral("Arial")}, {"fontSize", QStringLiteral("9")}});
}

void title(DefinitionWriter& w, const QString& text, int width, int top)
{
    w.label(text, {0, top, width - 3000, 360}, {{"fontSize", QStringLiteral("13")}, {"bold", QStringLiteral("1")}});
}

void pageFooter(DefinitionWriter& w, int width)
{
    w.beginSection("PageFooter", 400);
    w.line(0, 60, width, 60, 10);
    w.label(QStringLiteral("Printed:"), {0, 120, 700, kLine}, {{"fontSize", QStringLiteral("8")}});
    w.field(QStringLiteral("PrintDate"), {700, 120, 2600, kLine},
        {{"calc", QStringLiteral("Now")}, {"fontSize", QStringLiteral("8")}});
    w.label(QStringLiteral("Page"), {width - 2100, 120, 500, kLine},
        {{"fontSize", QStringLiteral("8")}, {"align", QStringLiteral("right")}});
    w.field(QStringLiteral("PageNumber"), {width - 1550, 120, 600, kLine},
        {{"calc", QStringLiteral("Page")}, {"fontSize", QStringLiteral("8")}, {"align", QStringLiteral("center")}});
    w.label(QStringLiteral("of"), {width - 950, 120, 300, kLine}, {{"fontSize", QStringLiteral("8")}});
    w.field(QStringLiteral("PageCount"), {width - 600, 120, 600, kLine},
        {{"calc", QStringLiteral("Pages")}, {"fontSize", QStringLiteral("8")}});
    w.endSection();
}

void heading(DefinitionWriter& w, const QString& text, DefinitionWriter::Box at, const char* align)
{
    w.label(text, at, {{"bold", QStringLiteral("1")}, {"align", QLatin1String(align)}});
}

} // namespace ReportParts
