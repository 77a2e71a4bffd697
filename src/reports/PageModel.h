#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

// Laid-out pages: what the report engine produces and every backend draws. Coordinates are twips
// from the top left corner of the page.

struct PageItem
{
    enum Kind
    {
        Text,
        Picture,
        Line,
        Box
    };
    Kind kind = Text;
    QRect rect; // Text, Picture, Box; a Line runs from rect.topLeft() to (x2, y2)
    int x2 = 0;
    int y2 = 0;

    QString name; // the definition's field name, when it has one
    QString text;
    QString fontName;
    double fontSize = 9;
    bool bold = false;
    bool italic = false;
    Qt::Alignment align = Qt::AlignLeft;
    bool wrap = false;
    bool border = false;

    QImage picture;
    int lineWidth = 15;
    QColor fill;
};

struct Page
{
    QList<PageItem> items;
};

// Where finished pages go, one at a time: a PDF or printer streams them, the preview keeps them.
class PageSink
{
public:
    virtual ~PageSink() = default;
    // Called once before the first page. False stops the rendering (the sink sets its error).
    virtual bool begin(int pageWidth, int pageHeight) = 0;
    virtual bool page(const Page& page) = 0;
    // After the last page: complete = false when the rendering failed or was cancelled, and the
    // sink then leaves nothing half-written behind.
    virtual bool finish(bool complete) = 0;
    virtual QString error() const { return {}; }
};

// All pages in memory: the preview, the exports of a report already shown, tests.
class PageModel final : public PageSink
{
public:
    int pageWidth = 12240;
    int pageHeight = 15840;
    QList<Page> pages;

    bool begin(int w, int h) override
    {
        pageWidth = w;
        pageHeight = h;
        pages.clear();
        return true;
    }
    bool page(const Page& p) override
    {
        pages.append(p);
        return true;
    }
    bool finish(bool) override { return true; }

    // The texts of a page in drawing order (tests and look-ups).
    QStringList texts(int page) const
    {
        QStringList out;
        for (const PageItem& it : pages.value(page).items)
            if (it.kind == PageItem::Text)
                out << it.text;
        return out;
    }
};
