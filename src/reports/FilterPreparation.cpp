/*
 * Turns the texts of a report request into usable values: a strict integer conversion, a memo
 * reduced to a flag and header text, and a code list split into its parts. The three functions
 * share no state; the storing of memo lines is left to the callback.
 */
#include "reports/FilterPreparation.h"

#include <limits>

namespace r10::reports {
namespace {

[[noreturn]] void notAnInteger(const QString& text) {
    throw ConversionError(
        QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
}

bool isSeparator(QChar c) {
    return c == u',' || c.unicode() <= u' ';
}

} // namespace

qint32 textToInt32(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int base = 10;
    // The sign has already been read, so it stands before the prefix: "-$1F" gives -31.
    if (i < text.size() && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' &&
               (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Refuses a text with no digits left: empty, all blanks, a lone sign, or a bare "$" or "0x".
    if (i >= text.size())
        notAnInteger(text);
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = text[i].isDigit() ? text[i].digitValue()
                          : base == 16 && QStringLiteral("abcdef").contains(text[i].toLower())
                              ? 10 + text[i].toLower().unicode() - u'a'
                              : -1;
        if (digit < 0 || (base == 10 && digit > 9))
            notAnInteger(text);
        value = value * base + digit;
        // The limit is one above the maximum because the sign is applied after the loop:
        // "-2147483648" must get through, while the unsigned "2147483648" fails the range check
        // below. Stopping here also keeps a long run of digits from overflowing qint64.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            notAnInteger(text);
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        notAnInteger(text);
    return static_cast<qint32>(value);
}

PreparedFilter prepareFilter(const QStringList& linhas,
                             const std::function<void(const QString&)>& insert) {
    PreparedFilter filtro;
    for (const QString& linha : linhas) {
        if (linha.trimmed().isEmpty())
            continue;
        insert(linha);
        filtro.filtrar = 1;
        // Empty only before the first counted line, so the lines "A", " " and "B" give "A, B".
        if (filtro.lista.trimmed().isEmpty())
            filtro.lista = linha;
        else
            filtro.lista += QStringLiteral(", ") + linha;
    }
    // Counted lines are never blank, so this holds only when filtrar is still 0.
    if (filtro.lista.trimmed().isEmpty())
        filtro.lista = QStringLiteral("<Todas>");
    return filtro;
}

QStringList splitAnomalyCodes(const QString& text) {
    QStringList codes;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && isSeparator(text[i]))
            ++i;
        if (i >= n)
            break;
        QString code;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    // A doubled quote adds one quote and stays inside the code; a single one ends
                    // it. Without a closing quote the code runs to the end of the text.
                    if (i + 1 < n && text[i + 1] == u'"') {
                        code += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                code += text[i++];
            }
        } else {
            // A quote inside an unquoted code is an ordinary character.
            while (i < n && !isSeparator(text[i]))
                code += text[i++];
        }
        // Only a quoted part can be empty here, as with "".
        if (!code.isEmpty())
            codes << code;
    }
    return codes;
}

} // namespace r10::reports
