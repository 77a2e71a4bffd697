#pragma once

#include "app/DbError.h"
#include "reports/PageModel.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportRows.h"

#include <QImage>
#include <QString>
#include <memory>
#include <vector>

class ReportEngine;

// One item of the loaded report as the fix-ups reach it during a rendering. The value is what the
// item prints for the row being laid out: the bound column's text (before its format is applied),
// a Label's text, or a computed value. A value written with SetValue prints exactly as written.
// Positions and font names written here hold for the rest of the rendering.
class ReportField
{
public:
    QString Value() const { return value_; }
    void SetValue(const QString& value)
    {
        value_ = value;
        written_ = true;
    }
    QString Name() const { return item_->name; }
    QString Format() const { return item_->format; }
    QString FontName() const { return fontName_; }
    void SetFontName(const QString& name) { fontName_ = name; }
    int Left() const { return left_; }
    int Top() const { return top_; }
    void SetLeft(int twips) { left_ = twips; }
    void SetTop(int twips) { top_ = twips; }
    // A picture field draws nothing for the row being laid out.
    void ClearPicture() { picture_ = QImage(); }
    // The box's size as the definition gives it.
    int Width() const { return item_->width; }
    int Height() const { return item_->height; }
    const ReportItem& item() const { return *item_; }

private:
    friend class ReportEngine;
    friend class ReportLayoutRun;
    const ReportItem* item_ = nullptr;
    QString value_;
    bool written_ = false;
    QString fontName_;
    int left_ = 0;
    int top_ = 0;
    int column_ = -1; // bound column in the rows
    QImage picture_; // a Picture's image for the row (or from its file)
    int aggregateColumn_ = -1; // Sum(Column)
};

// What the engine tells during a rendering. Section numbers: 0 the detail section (laid out once
// per data row), 1 report header, 2 report footer, 3 page header, 4 page footer, then for group n
// (from 0, outermost first) 5 + 2n its header and 6 + 2n its footer.
class ReportEvents
{
public:
    virtual ~ReportEvents() = default;
    // Before anything is laid out.
    virtual void OnReportStart(ReportEngine&) { }
    // A section's fields hold the values of the row; it is laid out after this returns.
    virtual void OnSectionFormat(ReportEngine&, int section) { (void)section; }
    // After each data row's detail section: the amounts of the row are final.
    virtual void OnCurrency(ReportEngine&) { }
    virtual void OnEnd(ReportEngine&) { }
};

// The engine: one report of a definition file, its rows, the default font, the busy and cancel
// flags, the fields, the notifications; it lays the report out page by page into a PageSink.
class ReportEngine
{
public:
    ReportEngine();
    ~ReportEngine();

    // True while Render runs.
    bool Busy() const { return busy_; }
    // Stops a running rendering after the row being laid out; read at its end.
    void SetCancel(bool cancel) { cancel_ = cancel; }
    bool Cancel() const { return cancel_; }
    // Lets the notifications process pending window events (the Cancel Report box); the caller's
    // hook does the processing, the engine only carries the switch.
    void SetDoEvents(bool on) { doEvents_ = on; }
    bool DoEvents() const { return doEvents_; }

    // Forgets the loaded report and its rows.
    void Clear();
    // The font of every item that names none (and of a report that names none).
    void SetDefaultFont(const QString& name, double points);
    QString DefaultFontName() const { return defaultFontName_; }
    double DefaultFontSize() const { return defaultFontSize_; }

    // Loads the report of that name from a definition file. A missing or damaged file or an unknown
    // report name fails with a message naming both.
    bool Load(const QString& file, const QString& reportName, DbError* error = nullptr);
    // The same from a definition already read.
    bool Load(std::shared_ptr<const ReportDefinition> definition, const QString& reportName, DbError* error = nullptr);
    void SetRows(ReportRows rows) { rows_ = std::move(rows); }
    void SetEvents(ReportEvents* events) { events_ = events; } // not owned

    // The loaded report's name ("" when none).
    QString ReportName() const;
    const ReportLayout* Layout() const { return layout_; }
    int FieldCount() const { return int(fields_.size()); }
    // The detail section's size: one column's width (the printable width for one column) and its
    // height; 0 when no report is loaded.
    int DetailWidth() const;
    int DetailHeight() const { return layout_ ? layout_->detail.height : 0; }
    // nullptr when out of range / when no item has that exact name.
    ReportField* Field(int index);
    ReportField* Field(const QString& name);

    // Lays the report out and hands each page to the sink as it is finished. False with error set
    // when the rows cannot be read, a binding names an unknown column, or the sink fails; the sink
    // is then told the output is incomplete. A cancelled rendering ends early and returns true
    // (Cancel() tells it); the sink is told it is incomplete.
    bool Render(PageSink& sink, DbError* error = nullptr);
    // The pages of the last Render.
    int PageCount() const { return pageCount_; }

private:
    friend class ReportLayoutRun;
    void buildFields();

    std::shared_ptr<const ReportDefinition> definition_;
    const ReportLayout* layout_ = nullptr;
    ReportRows rows_;
    ReportEvents* events_ = nullptr;
    std::vector<ReportField> fields_;
    QString defaultFontName_ = QStringLiteral("Arial");
    double defaultFontSize_ = 9;
    bool busy_ = false;
    bool cancel_ = false;
    bool doEvents_ = false;
    int pageCount_ = 0;
};
