#pragma once

// Writes Windows bitmap (BMP) files: the format in which the plant keeps company logos.

#include <QByteArray>

#include <cstdint>
#include <functional>

namespace r10::plantdb::demo {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// A 24-bit uncompressed BMP of width x height pixels; `pixel(x, y)` gives the colour with
// (0, 0) at the top left.
QByteArray bitmap24(int width, int height, const std::function<Rgb(int x, int y)>& pixel);

} // namespace r10::plantdb::demo
