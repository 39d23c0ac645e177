/*
 * Converts between Windows-1252 and UTF-16 with one table for 0x80-0x9F, read by index to decode
 * and searched to encode; other bytes equal their code points.
 */
#include "platform/Windows1252.h"

namespace r10::platform {
namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString decodeWindows1252(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes) {
        // Where char is signed, bytes from 0x80 up would otherwise be negative and miss the table.
        const auto b = static_cast<unsigned char>(c);
        if (b == 0)
            break;
        text.append(b >= 0x80 && b < 0xA0 ? QChar(kHigh[b - 0x80]) : QChar(b));
    }
    return text;
}

std::optional<QByteArray> encodeWindows1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        // Refused because decodeWindows1252 would end the text there.
        if (c == 0)
            return std::nullopt;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            bytes.append(static_cast<char>(c));
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32 && found < 0; ++i)
            if (kHigh[i] == c)
                found = i;
        if (found < 0)
            return std::nullopt;
        // The index gives the byte back: 0x0153 is at 28, so it becomes 0x80 + 28 = 0x9C. U+0080
        // is not in the table and is refused above.
        bytes.append(static_cast<char>(0x80 + found));
    }
    return bytes;
}

} // namespace r10::platform
