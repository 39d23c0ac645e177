#include "session/ConnectionText.h"

namespace r10::session {
namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; the five unassigned bytes map to the
// C1 controls of the same value, as the system's conversion does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString decodeAnsi(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0)
            break;
        text.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b));
    }
    return text;
}

QString trimControl(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

ConnectionValues parseConnectionText(const QString& text) {
    QString found[4];
    bool seen[4] = {false, false, false, false};
    static const QString kNames[4] = {QStringLiteral("SERVER NAME"), QStringLiteral("USER NAME"),
                                      QStringLiteral("PASSWORD"),
                                      QStringLiteral("DEFAULT COMPANY")};

    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos <= size) {
        qsizetype end = pos;
        while (end < size && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QStringView line = QStringView(text).mid(pos, end - pos);
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0) {
            const QStringView name = line.left(eq);
            for (int k = 0; k < 4; ++k) {
                if (!seen[k] && name.compare(kNames[k], Qt::CaseInsensitive) == 0) {
                    seen[k] = true;
                    found[k] = line.mid(eq + 1).toString();
                }
            }
        }
        if (end >= size)
            break;
        pos = end + ((text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n') ? 2 : 1);
    }
    return ConnectionValues{trimControl(found[0]), trimControl(found[1]), trimControl(found[2]),
                            found[3]};
}

} // namespace r10::session
