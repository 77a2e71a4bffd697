#include "shell/RtfTextWindow.h"

#include "app/Twips.h"
#include "shell/RtfDocument.h"

#include <QDir>
#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

RtfTextWindow::RtfTextWindow(const Spec& spec, const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), rtLicense_(new QTextBrowser(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(spec.caption);
    rtLicense_->setObjectName(QStringLiteral("rtLicense"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rtLicense_);
    const QSize size(Twips::toPixels(spec.sizeTwips.width()), Twips::toPixels(spec.sizeTwips.height()));
    if (spec.sizable) {
        resize(size);
    } else {
        setFixedSize(size);
        setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    }

    QFile file(QDir(programFolder).filePath(spec.fileName));
    if (file.exists() && file.open(QIODevice::ReadOnly))
        RtfDocument::read(file.readAll(), rtLicense_->document());
    else
        rtLicense_->setPlainText(spec.notFoundText);
}

QString RtfTextWindow::shownText() const
{
    return rtLicense_->toPlainText();
}
