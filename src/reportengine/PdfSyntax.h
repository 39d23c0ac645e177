#pragma once

// Small pieces of PDF syntax shared by the PDF writer's parts: numbers, strings, names.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>

namespace r10::reportengine::pdf {

// Appends `value` with at most `decimals` (1 to 9) decimals, without trailing zeros or
// exponent ("12.5", "-0.25", "3"), as PDF numbers are written.
void appendNumber(QByteArray& out, double value, int decimals = 4);
void appendInteger(QByteArray& out, std::int64_t value);

// A PDF text string holding `text` in UTF-16 (big-endian, with its byte-order mark), written in
// hexadecimal so that no character needs escaping.
QByteArray textString(const QString& text);

// A PDF date ("D:20261214153000Z") of `when`, in UTC.
QByteArray date(const QDateTime& when);

// Writes `bytes` as the inside of a literal string "( ... )" to `out`, which has room for twice
// `length` characters: parentheses, backslashes and carriage returns escaped (a reader would turn
// an unescaped CR into LF). Returns the end of what was written.
char* writeLiteralStringBytes(char* out, const char* bytes, qsizetype length);

} // namespace r10::reportengine::pdf

namespace r10::reportengine::pdf {

// Data compressed for a /FlateDecode stream (a zlib stream), at the level the writer uses.
class Deflated {
public:
    explicit Deflated(QByteArrayView data);
    QByteArrayView bytes() const { return QByteArrayView(storage_).sliced(kLengthPrefix); }

private:
    // qCompress puts the uncompressed length in front of the zlib stream.
    static constexpr qsizetype kLengthPrefix = 4;
    QByteArray storage_;
};

} // namespace r10::reportengine::pdf
