#pragma once

// Big-endian numbers in byte arrays, as font files store them. Reads outside the data answer 0,
// so a damaged table cannot make a reader run past its end.

#include <QByteArray>

#include <cstdint>

namespace r10::reportengine::bigendian {

inline std::uint32_t u16(const QByteArray& data, qsizetype at) {
    if (at < 0 || at + 2 > data.size())
        return 0;
    return (std::uint32_t(std::uint8_t(data[at])) << 8) | std::uint8_t(data[at + 1]);
}

inline std::int32_t i16(const QByteArray& data, qsizetype at) {
    return std::int16_t(std::uint16_t(u16(data, at)));
}

inline std::uint32_t u32(const QByteArray& data, qsizetype at) {
    return (u16(data, at) << 16) | u16(data, at + 2);
}

inline void put16(QByteArray& data, qsizetype at, std::uint32_t value) {
    data[at] = char(value >> 8);
    data[at + 1] = char(value);
}

inline void put32(QByteArray& data, qsizetype at, std::uint32_t value) {
    put16(data, at, value >> 16);
    put16(data, at + 2, value & 0xFFFF);
}

inline void append16(QByteArray& data, std::uint32_t value) {
    data.append(char(value >> 8));
    data.append(char(value));
}

inline void append32(QByteArray& data, std::uint32_t value) {
    append16(data, value >> 16);
    append16(data, value & 0xFFFF);
}

} // namespace r10::reportengine::bigendian
