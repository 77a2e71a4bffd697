#pragma once

#include <QtGlobal>

// Screen geometry is designed in twips: 1440 to the inch, so 15 to a pixel at 96 dpi. Every
// twips value on the screens goes through here.
struct Twips
{
    static constexpr int perInch = 1440;
    static constexpr int perPixel = 15; // at 96 dpi, the logical resolution Qt lays widgets out in

    static constexpr int toPixels(int twips)
    {
        return (twips + (twips >= 0 ? perPixel / 2 : -perPixel / 2)) / perPixel;
    }
    static constexpr int fromPixels(int pixels) { return pixels * perPixel; }
};

static_assert(Twips::toPixels(3000) == 200);
static_assert(Twips::toPixels(315) == 21);
static_assert(Twips::fromPixels(24) == 360);
