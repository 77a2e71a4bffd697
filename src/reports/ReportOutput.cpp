#include "reports/ReportOutput.h"

#include "app/CheckedWrite.h"
#include "app/OwnerOnly.h"
#include "reports/ReportPainter.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

const QString kFile = QStringLiteral("the file");

} // namespace

PdfFileSink::PdfFileSink(QString path, QString title)
    : path_(std::move(path))
    , title_(std::move(title))
    , file_(path_)
{ }

PdfFileSink::~PdfFileSink()
{
    if (painter_ || file_.isOpen())
        finish(false);
}

QPageLayout ReportPageLayout(int pageWidth, int pageHeight)
{
    // The paper is named upright (short side first) and turned by the orientation: a wide size
    // named as it stands would be turned once more and print upright again.
    const bool landscape = pageWidth > pageHeight;
    const QSizeF inches = QSizeF(pageWidth / 1440.0, pageHeight / 1440.0);
    const QPageSize paper(landscape ? inches.transposed() : inches, QPageSize::Inch, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

bool PdfFileSink::begin(int pageWidth, int pageHeight)
{
    if (!file_.open(QIODevice::WriteOnly)) {
        error_ = CheckedWrite::Failure(kFile, file_);
        return false;
    }
    OwnerOnly::Restrict(file_);
    writer_ = std::make_unique<QPdfWriter>(&file_);
    writer_->setResolution(1440);
    writer_->setCreator(QStringLiteral("Tarnwick"));
    writer_->setTitle(title_);
    writer_->setPageLayout(ReportPageLayout(pageWidth, pageHeight));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get())) {
        error_ = CheckedWrite::Failure(kFile, path_, QStringLiteral("the PDF cannot be started"));
        painter_.reset();
        file_.cancelWriting();
        return false;
    }
    return true;
}

bool PdfFileSink::page(const Page& page)
{
    if (!painter_)
        return false;
    if (!first_ && !writer_->newPage()) {
        error_ = CheckedWrite::Failure(kFile, file_);
        return false;
    }
    first_ = false;
    ReportPainter::DrawPage(*painter_, page);
    return true;
}

bool PdfFileSink::finish(bool complete)
{
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
    writer_.reset();
    if (!file_.isOpen())
        return false;
    if (!complete) {
        file_.cancelWriting();
        file_.commit(); // commits nothing after cancelWriting: the temporary file goes
        return false;
    }
    // The PDF writer goes on past a write that stopped short: the file keeps the error.
    if (file_.error() != QFileDevice::NoError || !CheckedWrite::Commit(file_)) {
        error_ = CheckedWrite::Failure(kFile, file_);
        file_.cancelWriting();
        file_.commit(); // commits nothing after cancelWriting: the temporary file goes
        return false;
    }
    return true;
}

PngPagesSink::PngPagesSink(QString basePath, int dpi)
    : base_(std::move(basePath))
    , dpi_(dpi)
{ }

QString PngPagesSink::PageFile(const QString& basePath, int n)
{
    return basePath + QStringLiteral(" Page-") + QString::number(n) + QStringLiteral(".png");
}

bool PngPagesSink::begin(int pageWidth, int pageHeight)
{
    width_ = pageWidth;
    height_ = pageHeight;
    written_.clear();
    return true;
}

bool PngPagesSink::page(const Page& page)
{
    const QString path = PageFile(base_, written_.size() + 1);
    const QImage img = ReportPainter::PageImage(page, width_, height_, dpi_);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!img.save(&buffer, "PNG")) {
        error_ = CheckedWrite::Failure(kFile, path, QStringLiteral("the picture cannot be made"));
        return false;
    }
    if (!WriteReportFile(path, bytes, &error_))
        return false;
    written_ << path;
    return true;
}

bool PngPagesSink::finish(bool complete)
{
    if (complete)
        return true;
    for (const QString& f : std::as_const(written_))
        QFile::remove(f);
    written_.clear();
    return false;
}

bool WriteReportFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile f(path);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly) || (OwnerOnly::Restrict(f), !CheckedWrite::Put(f, bytes))
        || !CheckedWrite::Commit(f)) {
        if (error)
            *error = CheckedWrite::Failure(kFile, f);
        return false;
    }
    return true;
}
