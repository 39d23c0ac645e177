/*
 * Appends a new information dictionary, a cross-reference section and a trailer to a copy of a
 * finished PDF. The last trailer and startxref supply the object numbers and the offset that the
 * new parts refer to, and the old dictionary, if the trailer names one, is carried over as text.
 * Offsets are read from the size of the growing output, so the parts must be appended in the order
 * used here.
 */
#include "reportengine/PdfSubject.h"

#include "reportengine/ReportError.h"

#include <QRegularExpression>

namespace r10::reportengine {

namespace {

// A PDF text string in UTF-16 (big-endian, with its byte-order mark) written in hexadecimal, so
// no character needs escaping.
QByteArray pdfTextString(const QString& text) {
    // Each UTF-16 unit gives two bytes after the mark: "A" becomes <FEFF0041>, and a surrogate
    // pair takes four bytes.
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() >> 8));
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

[[noreturn]] void unexpected(const char* what) {
    throw ReportError(
        QStringLiteral("Cannot add the subject to the PDF: %1").arg(QString::fromLatin1(what)));
}

} // namespace

QByteArray withPdfSubject(const QByteArray& pdf, const QString& subject) {
    if (subject.isEmpty())
        return pdf;
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startXrefAt = pdf.lastIndexOf("startxref");
    if (trailerAt < 0 || startXrefAt < trailerAt)
        unexpected("no trailer");
    // Latin-1 maps each byte to one character and back, so text copied from here, such as /ID,
    // keeps its bytes.
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startXrefAt - trailerAt));
    const QString tail = QString::fromLatin1(pdf.mid(startXrefAt));
    auto number = [](const QString& text, const QString& pattern) {
        const QRegularExpressionMatch m = QRegularExpression(pattern).match(text);
        return m.hasMatch() ? m.captured(1) : QString();
    };
    // /Size is one above the highest object number, hence the next free one: with /Size 12 the new
    // dictionary becomes object 12 and the new trailer says 13.
    const QString size = number(trailer, QStringLiteral("/Size\\s+(\\d+)"));
    const QString root = number(trailer, QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    const QString info = number(trailer, QStringLiteral("/Info\\s+(\\d+)\\s+\\d+\\s+R"));
    const QString id = number(trailer, QStringLiteral("(/ID\\s*\\[[^\\]]*\\])"));
    const QString previous = number(tail, QStringLiteral("startxref\\s+(\\d+)"));
    if (size.isEmpty() || root.isEmpty() || previous.isEmpty())
        unexpected("an incomplete trailer");

    // The entries of the old information dictionary, kept in the new one.
    QByteArray entries;
    if (!info.isEmpty()) {
        // The writer puts the dictionary near the end: look for it from there.
        const QByteArray header = info.toLatin1() + " 0 obj";
        // "2 0 obj" also occurs inside "12 0 obj", so a hit counts only at the start of a line or
        // of the file; otherwise the search goes on further back.
        qsizetype at = pdf.lastIndexOf(header, trailerAt);
        while (at > 0 && pdf.at(at - 1) != '\n' && pdf.at(at - 1) != '\r')
            at = pdf.lastIndexOf(header, at - 1);
        const qsizetype open = at < 0 ? -1 : pdf.indexOf("<<", at);
        const qsizetype end = open < 0 ? -1 : pdf.indexOf("endobj", open);
        // Searching back from endobj finds the outer closing brackets even when an entry holds a
        // nested dictionary.
        const qsizetype close = end < 0 ? -1 : pdf.lastIndexOf(">>", end);
        if (at < 0 || open < 0 || close < open)
            unexpected("no information dictionary");
        static const QRegularExpression oldSubject(
            QStringLiteral("/Subject\\s*(\\([^)]*\\)|<[^>]*>)"));
        entries = QString::fromLatin1(pdf.mid(open + 2, close - open - 2))
                      .remove(oldSubject)
                      .trimmed()
                      .toLatin1();
    }

    const QByteArray objectNumber = size.toLatin1();
    QByteArray update = pdf;
    if (!update.endsWith('\n'))
        update.append('\n');
    const qsizetype objectAt = update.size();
    update += objectNumber + " 0 obj\n<<\n" + entries + "\n/Subject " + pdfTextString(subject) +
              "\n>>\nendobj\n";
    const qsizetype xrefAt = update.size();
    // An entry must be exactly 20 bytes long: offset 4321 is padded to 0000004321, and the space
    // before the newline completes a two-byte line end.
    update += "xref\n0 1\n0000000000 65535 f \n" + objectNumber + " 1\n" +
              QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n";
    // /Prev leads a reader to the old section, where the objects not listed above, the /Root one
    // included, are still found.
    update += "trailer\n<<\n/Size " + QByteArray::number(size.toLongLong() + 1) + "\n/Root " +
              root.toLatin1() + "\n/Info " + objectNumber + " 0 R\n" +
              (id.isEmpty() ? QByteArray() : id.toLatin1() + '\n') + "/Prev " +
              previous.toLatin1() + "\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return update;
}

} // namespace r10::reportengine
