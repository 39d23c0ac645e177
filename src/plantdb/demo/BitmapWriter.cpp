/*
 * Builds a whole BMP image in memory: two little-endian append helpers lay down 54 header bytes
 * field by field, then the pixel callback supplies the colours, which follow row by row.
 */
#include "plantdb/demo/BitmapWriter.h"

namespace r10::plantdb::demo {
namespace {

void put16(QByteArray& out, std::uint16_t value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

void put32(QByteArray& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

} // namespace

QByteArray bitmap24(int width, int height, const std::function<Rgb(int x, int y)>& pixel) {
    // BMP rows fill a multiple of 4 bytes: width 5 has 15 colour bytes, (15 + 3) / 4 * 4 = 16, so
    // one zero byte ends the row.
    const auto rowSize = static_cast<std::uint32_t>((width * 3 + 3) / 4 * 4);
    const std::uint32_t imageSize = rowSize * static_cast<std::uint32_t>(height);
    QByteArray out;
    out.reserve(static_cast<qsizetype>(54 + imageSize));
    // BITMAPFILEHEADER
    out.append("BM", 2);
    put32(out, 54 + imageSize);
    put32(out, 0);
    put32(out, 54);
    // BITMAPINFOHEADER
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height)); // positive: rows stored bottom-up
    put16(out, 1);
    put16(out, 24);
    put32(out, 0); // no compression
    put32(out, imageSize);
    put32(out, 2835); // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Rgb colour = pixel(x, y);
            // BMP stores a pixel as blue, green, red, the reverse of the order in Rgb.
            out.append(static_cast<char>(colour.blue));
            out.append(static_cast<char>(colour.green));
            out.append(static_cast<char>(colour.red));
        }
        out.append(QByteArray(static_cast<qsizetype>(rowSize) - width * 3, '\0'));
    }
    return out;
}

} // namespace r10::plantdb::demo
