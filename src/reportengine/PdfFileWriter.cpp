/*
 * Numbers and positions are tracked in one list: reserve() adds an entry of -1, startObject()
 * replaces it with the current byte offset and finish() turns the list into the cross-reference
 * table. Objects may be written in any order of their numbers, but none can be left out when
 * finish() runs.
 */
#include "reportengine/PdfFileWriter.h"

#include "reportengine/PdfSyntax.h"

#include <stdexcept>

namespace r10::reportengine::pdf {

FileWriter::FileWriter(QIODevice& out) : out_(out) {
    // The comment of bytes above 127 tells file transfer programs that the file is binary.
    put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

int FileWriter::reserve() {
    offsets_.push_back(-1);
    return static_cast<int>(offsets_.size()) - 1;
}

int FileWriter::reserve(int count) {
    const int first = static_cast<int>(offsets_.size());
    offsets_.resize(offsets_.size() + static_cast<std::size_t>(count), -1);
    return first;
}

void FileWriter::put(QByteArrayView bytes) {
    out_.write(bytes.data(), bytes.size());
    // Offsets come from this count, not from the device, so all output has to go through put().
    position_ += bytes.size();
}

void FileWriter::startObject(int number) {
    // Entry 0 stands for the free object that heads the table, so 0 is refused along with numbers
    // already written.
    if (number <= 0 || static_cast<std::size_t>(number) >= offsets_.size() ||
        offsets_[static_cast<std::size_t>(number)] >= 0)
        throw std::logic_error("PDF object written twice or never reserved");
    offsets_[static_cast<std::size_t>(number)] = position_;
    QByteArray head;
    appendInteger(head, number);
    head.append(" 0 obj\n");
    put(head);
}

void FileWriter::writeObject(int number, const QByteArray& body) {
    startObject(number);
    put(body);
    put("\nendobj\n");
}

void FileWriter::writeStream(int number, const QByteArray& dictionary, QByteArrayView data) {
    startObject(number);
    QByteArray head("<<");
    head.append(dictionary);
    head.append("/Length ");
    appendInteger(head, data.size());
    head.append(">>\nstream\n");
    put(head);
    put(data);
    put("\nendstream\nendobj\n");
}

void FileWriter::finish(int catalog, int info, const QByteArray& id) {
    // Taken before the table is put out, because startxref must give the position of the table's
    // own first byte.
    const qint64 xref = position_;
    QByteArray table;
    table.reserve(static_cast<qsizetype>(offsets_.size() * 20 + 64));
    table.append("xref\n0 ");
    appendInteger(table, static_cast<std::int64_t>(offsets_.size()));
    table.append("\n0000000000 65535 f \n");
    for (std::size_t n = 1; n < offsets_.size(); ++n) {
        if (offsets_[n] < 0)
            throw std::logic_error("PDF object reserved but never written");
        // Ten digits, padded with zeros: every entry is 20 bytes long.
        char entry[] = "0000000000 00000 n \n";
        // Digits are filled in from the right: offset 1234 gives 0000001234.
        for (qint64 value = offsets_[n], i = 9; i >= 0 && value > 0; --i, value /= 10)
            entry[i] = char('0' + value % 10);
        table.append(entry, 20);
    }
    const QByteArray hexId = '<' + id.toHex() + '>';
    table.append("trailer\n<</Size ");
    appendInteger(table, static_cast<std::int64_t>(offsets_.size()));
    table.append("/Root ");
    appendInteger(table, catalog);
    table.append(" 0 R");
    if (info > 0) {
        table.append("/Info ");
        appendInteger(table, info);
        table.append(" 0 R");
    }
    // The first identifier is meant to stay for the life of the document and the second to change
    // with each update; a new file has both alike.
    table.append("/ID[" + hexId + hexId + "]>>\nstartxref\n");
    appendInteger(table, xref);
    table.append("\n%%EOF\n");
    put(table);
}

} // namespace r10::reportengine::pdf
