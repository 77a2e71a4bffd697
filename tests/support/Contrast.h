#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cmath>

// Relative luminance and contrast ratio as accessibility guidelines measure them (4.5:1 is the
// least for body text).
inline double Luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The darkest pixel a widget draws: its text, when it shows any on a lighter ground.
inline QColor DarkestPixel(QWidget& w)
{
    const QImage drawn = w.grab().toImage();
    QColor darkest = Qt::white;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (Luminance(drawn.pixelColor(x, y)) < Luminance(darkest))
                darkest = drawn.pixelColor(x, y);
    return darkest;
}
