#include "reports/ReportOutput.h"

#include "app/OwnerOnly.h"
#include "reports/ReportPainter.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

QString cannotWrite(const QString& path, const QString& why)
{
    return QStringLiteral("The file '%1' cannot be written: %2").arg(path, why);
}

} // namespace

PdfFileSink::PdfFileSink(QString path, QString title) : path_(std::move(path)), title_(std::move(title)), file_(path_)
{
}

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
        error_ = cannotWrite(path_, file_.errorString());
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
        error_ = cannotWrite(path_, QStringLiteral("the PDF cannot be started"));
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
        error_ = cannotWrite(path_, file_.errorString());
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
    if (file_.error() != QFileDevice::NoError || !file_.commit()) {
        error_ = cannotWrite(path_, file_.errorString());
        return false;
    }
    return true;
}

PngPagesSink::PngPagesSink(QString basePath, int dpi) : base_(std::move(basePath)), dpi_(dpi) {}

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
        error_ = cannotWrite(path, QStringLiteral("the picture cannot be made"));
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
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = cannotWrite(path, f.errorString());
        return false;
    }
    OwnerOnly::Restrict(f);
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = cannotWrite(path, f.errorString());
        return false;
    }
    return true;
}
