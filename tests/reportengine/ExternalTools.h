#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace r10::reportengine::test {

// What `program` (a PDF tool of scripts/install-deps.sh) prints, or a text saying that it failed,
// which no expectation of a test matches.
inline QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace r10::reportengine::test
