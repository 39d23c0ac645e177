#include "platform/FileName.h"

namespace r10::platform {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// Length of the valid UTF-8 sequence starting at `i`, or 0 when the byte there starts none.
// Overlong forms, surrogates and values past U+10FFFF are invalid.
qsizetype validSequence(const QByteArray& s, qsizetype i) {
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = at(i);
    if (b < 0x80)
        return 1;
    qsizetype length = 0;
    char32_t value = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        value = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        value = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        value = b & 0x07;
    } else {
        return 0;
    }
    if (i + length > s.size())
        return 0;
    for (qsizetype k = 1; k < length; ++k) {
        if ((at(i + k) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (at(i + k) & 0x3F);
    }
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

QString decodeFileName(const QByteArray& bytes) {
    QString name;
    name.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype length = validSequence(bytes, i);
        if (length == 0) {
            name.append(QChar(kEscapeBase + static_cast<unsigned char>(bytes[i])));
            ++i;
        } else {
            name.append(QString::fromUtf8(bytes.constData() + i, length));
            i += length;
        }
    }
    return name;
}

QByteArray encodeFileName(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        const bool end = i == name.size();
        const char16_t c = end ? 0 : name[i].unicode();
        const bool lowSurrogate = c >= 0xDC80 && c <= 0xDCFF;
        const bool paired = lowSurrogate && i > 0 && name[i - 1].isHighSurrogate();
        if (end || (lowSurrogate && !paired)) {
            bytes.append(QStringView(name).mid(runStart, i - runStart).toUtf8());
            if (!end)
                bytes.append(static_cast<char>(c - kEscapeBase));
            runStart = i + 1;
        }
    }
    return bytes;
}

} // namespace r10::platform
