/*
 * Turns connection text into its four values in one pass over the lines. Values are collected raw,
 * and three of them go through trimControl only at the end; the default company keeps its blanks.
 */
#include "session/ConnectionText.h"

#include "platform/Windows1252.h"

namespace r10::session {

QString decodeAnsi(std::string_view bytes) {
    return platform::decodeWindows1252(bytes);
}

QString trimControl(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Both loops stop where begin meets end, so text made only of blanks gives an empty string.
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
    // The <= admits one last empty line after a closing line break, or for an empty text; having
    // no '=', it sets nothing.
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
        // CR LF counts as one break: in "A=1\r\nB=2" end is 3 and pos becomes 5, at the B.
        pos = end + ((text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n') ? 2 : 1);
    }
    return ConnectionValues{trimControl(found[0]), trimControl(found[1]), trimControl(found[2]),
                            found[3]};
}

} // namespace r10::session
