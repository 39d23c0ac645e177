#pragma once

// The text of a PDF as pdftotext reads it (layout kept), for comparing printed documents.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace r10::test {

inline QString PdfText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error("pdftotext failed on " + path.toStdString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The number of pages pdftotext separates with form feeds.
inline int PdfPageCount(const QString& text) {
    return static_cast<int>(text.count(u'\f'));
}

// The text with every clock time ("hh:mm" or "hh:mm:ss") masked, for comparing two runs of a
// report that prints when it was made.
inline QString WithoutClockTimes(QString text) {
    static const QRegularExpression time(QStringLiteral("\\b\\d{2}:\\d{2}(:\\d{2})?\\b"));
    return text.replace(time, QStringLiteral("hh:mm:ss"));
}

} // namespace r10::test
