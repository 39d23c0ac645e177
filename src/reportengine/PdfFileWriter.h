#pragma once

#include <QByteArray>
#include <QIODevice>

#include <vector>

namespace r10::reportengine::pdf {

// The file structure of a PDF: the header, numbered objects written one after another straight
// to a device, and at the end the cross-reference table and the trailer. Object numbers are
// handed out in advance (reserve) so that objects may refer to ones written later; each
// reserved object must be written exactly once before finish().
class FileWriter {
public:
    // Writes the header. Write errors of `out` are the device's to report (SafeFileWriter).
    explicit FileWriter(QIODevice& out);

    // The next free object number (the first is 1).
    int reserve();
    // Reserves `count` consecutive numbers; returns the first.
    int reserve(int count);

    // `number 0 obj <body> endobj`; `body` is the object's text (a dictionary, an array...).
    void writeObject(int number, const QByteArray& body);
    // A stream object: `dictionary` holds the entries other than /Length (given without the
    // enclosing "<<" and ">>"), `data` the stream's bytes as stored (already encoded).
    void writeStream(int number, const QByteArray& dictionary, QByteArrayView data);

    // The cross-reference table and the trailer naming `catalog` and `info` (0: none), with
    // `id` (16 bytes) as the file's identifier.
    void finish(int catalog, int info, const QByteArray& id);

private:
    void put(QByteArrayView bytes);
    void startObject(int number);

    QIODevice& out_;
    qint64 position_ = 0;
    std::vector<qint64> offsets_{0}; // offsets_[n]: where object n starts; -1 not yet written
};

} // namespace r10::reportengine::pdf
