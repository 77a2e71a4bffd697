#pragma once

#include "reports/PageModel.h"

#include <QSaveFile>
#include <QString>

// HTML and RTF exports of laid-out pages. Each page keeps its items at their places (absolute
// positions in HTML, positioned frames in RTF). Both stream into a temporary file in the target
// folder, owner-only, which takes its name only when complete.

class HtmlFileSink final : public PageSink
{
public:
    explicit HtmlFileSink(QString path, QString title = {});
    bool begin(int pageWidth, int pageHeight) override;
    bool page(const Page& page) override;
    bool finish(bool complete) override;
    QString error() const override { return error_; }

private:
    bool put(const QByteArray& bytes);
    QString path_;
    QString title_;
    QString error_;
    QSaveFile file_;
    int width_ = 0;
    int height_ = 0;
};

class RtfFileSink final : public PageSink
{
public:
    explicit RtfFileSink(QString path);
    bool begin(int pageWidth, int pageHeight) override;
    bool page(const Page& page) override;
    bool finish(bool complete) override;
    QString error() const override { return error_; }

private:
    bool put(const QByteArray& bytes);
    int fontIndex(const QString& family);
    QString path_;
    QString error_;
    QSaveFile file_;
    QByteArray body_; // the pages; the font table goes before them, so it is known at the end
    QStringList fonts_;
    int pages_ = 0;
    int width_ = 0;
    int height_ = 0;
};
