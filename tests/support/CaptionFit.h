#pragma once

// Checks that a window shows its captions whole and gives each its own access key, and a scaled
// application font to check it with. Header-only: only the UI test folders include it.

#include "widgets/AccessKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QStringList>
#include <QWidget>
#include <algorithm>

// The caption as drawn: without the access-key marks, its widest line.
inline int CaptionWidth(const QFontMetrics& fm, QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

enum class WrappedLabels
{
    Skip,
    Check, // a word-wrapped label needs the height its text takes at its width
};

// Every visible button, label and frame title below `top` (a window or a screen inside one) with
// less room than its caption needs.
inline QStringList Clipped(QWidget* top, WrappedLabels wrapped = WrappedLabels::Skip)
{
    QStringList out;
    const auto check = [&](QWidget* w, const QString& text, int room, int need) {
        if (room < need)
            out << QStringLiteral("%1 \"%2\": %3 px for %4 px")
                       .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                      : w->objectName(),
                           text)
                       .arg(room)
                       .arg(need);
    };
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top) || w->window() != top->window())
            continue;
        const QFontMetrics fm(w->font());
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
            // A button needs its caption and its own frame or box: what its style asks for.
            check(w, b->text(), b->width(), std::max(CaptionWidth(fm, b->text()), b->minimumSizeHint().width()));
        } else if (auto* l = qobject_cast<QLabel*>(w);
                   l && !l->text().isEmpty() && l->textFormat() != Qt::RichText && !Qt::mightBeRichText(l->text())) {
            if (!l->wordWrap())
                check(w, l->text(), l->contentsRect().width(), CaptionWidth(fm, l->text()));
            else if (wrapped == WrappedLabels::Check)
                check(w, l->text(), l->height(), l->heightForWidth(l->width()));
        } else if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty()) {
            check(w, g->title(), g->width(), CaptionWidth(fm, g->title()));
        }
    }
    return out;
}

// Every visible button, and every visible label that leads to a box, under top without an access key
// of its own: none, a letter of the menu bar, or one an earlier caption has. A keyboard user reaches
// what these name only by counting Tabs.
inline QStringList KeylessCaptions(QWidget* top)
{
    QStringList out;
    QMap<QChar, QString> taken;
    const auto check = [&](const QString& text) {
        const QChar key = AccessKeys::Of(text);
        if (key.isNull())
            out << QStringLiteral("\"%1\": no key").arg(text);
        else if (AccessKeys::kMenuBarKeys.contains(key))
            out << QStringLiteral("\"%1\": the menu bar's %2").arg(text, key);
        else if (taken.contains(key))
            out << QStringLiteral("\"%1\": %2 is \"%3\"'s").arg(text, key, taken.value(key));
        else
            taken.insert(key, text);
    };
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top))
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty())
            check(b->text());
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            check(l->text());
    }
    return out;
}

// The run's application font, scaled for the lifetime of the object.
class ScaledFont
{
public:
    explicit ScaledFont(double factor)
        : saved_(QApplication::font())
    {
        QFont f = saved_;
        f.setPointSizeF(saved_.pointSizeF() * factor);
        QApplication::setFont(f);
    }
    ~ScaledFont() { QApplication::setFont(saved_); }
    ScaledFont(const ScaledFont&) = delete;
    ScaledFont& operator=(const ScaledFont&) = delete;

private:
    QFont saved_;
};
