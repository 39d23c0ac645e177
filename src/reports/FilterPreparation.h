#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace r10::reports {

// A text that is no 32-bit integer; what() is the conversion's message
// ("'12a' is not a valid integer value").
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text to a 32-bit integer as the platform's standard conversion reads it: leading blanks, an
// optional sign, decimal digits or a hexadecimal number written "$1F" or "0x1F"; nothing after.
// Throws ConversionError otherwise or when out of range.
qint32 textToInt32(const QString& text);

// One filter of the request built from a memo: the flag (1 when a line counted), and the
// header text (the lines joined by ", ", or "<Todas>").
struct PreparedFilter {
    qint16 filtrar = 0;
    QString lista;
};

// Walks the memo lines: each line that holds something after trimming is handed, untrimmed, to
// `insert` (in memo order, duplicates too) and joins the header text. `insert` may throw (a
// conversion or a database error): the lines before stay inserted and the error propagates.
PreparedFilter prepareFilter(const QStringList& linhas,
                             const std::function<void(const QString&)>& insert);

// The anomaly codes of a comma-separated list: commas, blanks and control characters separate
// codes; a part in double quotes is one code (with "" standing for a quote). Empty codes are
// dropped.
QStringList splitAnomalyCodes(const QString& text);

} // namespace r10::reports
