/*
 * Carries file names between the system's bytes and Qt strings without loss. Decoding walks the
 * bytes one valid UTF-8 sequence at a time and turns a byte outside such a sequence into a lone
 * low surrogate. Encoding cuts the string at those surrogates and writes each back as its single
 * byte.
 */
#include "platform/FileName.h"

#include "platform/Utf8Sequence.h"

#include <string_view>

namespace r10::platform {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;

qsizetype validSequence(const QByteArray& s, qsizetype i) {
    return static_cast<qsizetype>(
        utf8SequenceLength(std::string_view(s.constData(), s.size()), static_cast<std::size_t>(i)));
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
    // Runs one step past the last character, so the text after the last escape is written too.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        const bool end = i == name.size();
        const char16_t c = end ? 0 : name[i].unicode();
        const bool lowSurrogate = c >= 0xDC80 && c <= 0xDCFF;
        // The low half of a real pair is no escape: U+1F480 is stored as D83D DC80 and must go out
        // as UTF-8.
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
