#include "shell/RtfTextWindow.h"

#include "app/Twips.h"
#include "shell/RtfDocument.h"

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

RtfTextWindow::RtfTextWindow(const Spec& spec, const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , rtLicense_(new QTextBrowser(this))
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
    }
    // Esc closes it, as it does a dialog.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);

    QFile file(QDir(programFolder).filePath(spec.fileName));
    if (file.exists() && file.open(QIODevice::ReadOnly))
        RtfDocument::read(file.readAll(), rtLicense_->document());
    else
        rtLicense_->setPlainText(spec.notFoundText);
    rtLicense_->moveCursor(QTextCursor::Start);
}

void RtfTextWindow::showEvent(QShowEvent* event)
{
    // A document is read from its top, in a window over the middle of the one that opened it.
    rtLicense_->moveCursor(QTextCursor::Start);
    rtLicense_->verticalScrollBar()->setValue(0);
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
        QRect r = frameGeometry();
        r.moveCenter(owner->frameGeometry().center());
        move(r.topLeft());
    }
    QWidget::showEvent(event);
}

QString RtfTextWindow::shownText() const
{
    return rtLicense_->toPlainText();
}
