#pragma once

#include "reports/PageModel.h"

#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <memory>

class QPainter;
class QPageLayout;
class QPdfWriter;

// Pages streamed into a PDF file: Letter (or the report's) pages at 1440 dpi with the fonts
// embedded. The file is written under a temporary name in the target folder, readable by its
// owner only, and takes its name only when complete; a failed or cancelled rendering leaves
// nothing behind.
// The page of a report of that size in twips, without margins: its paper (Letter, Legal, A4 when
// the size is one of them) and its orientation. The PDF file, the printer and the preview use it.
QPageLayout ReportPageLayout(int pageWidth, int pageHeight);

class PdfFileSink final : public PageSink
{
public:
    explicit PdfFileSink(QString path, QString title = {});
    ~PdfFileSink() override;
    bool begin(int pageWidth, int pageHeight) override;
    bool page(const Page& page) override;
    bool finish(bool complete) override;
    QString error() const override { return error_; }

private:
    QString path_;
    QString title_;
    QString error_;
    QSaveFile file_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    bool first_ = true;
};

// Pages as PNG pictures, one file per page: base + " Page-" + n + ".png" (n from 1). Each file goes
// through a temporary name; a failed or cancelled rendering removes the pages it wrote.
class PngPagesSink final : public PageSink
{
public:
    PngPagesSink(QString basePath, int dpi = 150);
    bool begin(int pageWidth, int pageHeight) override;
    bool page(const Page& page) override;
    bool finish(bool complete) override;
    QString error() const override { return error_; }
    QStringList files() const { return written_; }

    // The file of page n (from 1).
    static QString PageFile(const QString& basePath, int n);

private:
    QString base_;
    int dpi_;
    int width_ = 0;
    int height_ = 0;
    QStringList written_;
    QString error_;
};

// Writes bytes to a path through a temporary file in the same folder, owner-only, renamed when
// complete. False with error filled otherwise.
bool WriteReportFile(const QString& path, const QByteArray& bytes, QString* error);
