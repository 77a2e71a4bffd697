#pragma once

#include "reports/PageModel.h"
#include "reports/ReportEngine.h"
#include "reports/ReportRows.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// Output of a command-line tool (pdftotext, pdffonts, pdfinfo), or "" when it did not run.
inline QString ToolOutput(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A definition file with one report around the given sections.
inline QByteArray OneReport(const QByteArray& sections, const QByteArray& attributes = {})
{
    return "<?xml version=\"1.0\"?>\n<Reports>\n<Report name=\"Test\" " + attributes + ">\n" + sections
        + "</Report>\n</Reports>\n";
}

// Lays a definition out over in-memory rows.
inline bool LayOut(const QByteArray& xml, const QStringList& columns, const QList<QVariantList>& rows, PageModel& pages,
    DbError* error = nullptr, ReportEvents* events = nullptr)
{
    QString message;
    auto def = ReportDefinition::Parse(xml, QStringLiteral("test.xml"), &message);
    if (!def) {
        if (error)
            *error = DbError::own(message);
        return false;
    }
    ReportEngine engine;
    engine.SetEvents(events);
    if (!engine.Load(def, QStringLiteral("Test"), error))
        return false;
    engine.SetRows(ReportRows::FromMemory(columns, rows));
    return engine.Render(pages, error);
}
