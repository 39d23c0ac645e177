/*
 * Gives a test its own scratch folder and the paths of the build and source trees. The constructor
 * makes the folder, the other members work on the stored path, and the destructor deletes it; the
 * tree paths are fixed at compile time by macros.
 */
#include "support/TempDir.h"

#include <QDir>
#include <QUuid>

#include <stdexcept>

namespace r10::test {

TempDir::TempDir() {
    QString base = qEnvironmentVariable("R10_TEST_TMP");
    if (base.isEmpty())
        base = QDir::tempPath();
    // The random UUID keeps tests that run at once under the same base apart.
    path_ = QDir(base).filePath("r10-" + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!QDir().mkpath(path_))
        throw std::runtime_error("cannot create test folder " + path_.toStdString());
}

TempDir::~TempDir() {
    QDir(path_).removeRecursively();
}

QString TempDir::file(const QString& name) const {
    return QDir(path_).filePath(name);
}

QStringList TempDir::names() const {
    return QDir(path_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                 QDir::NoDotAndDotDot);
}

QString binaryDir() {
    return QStringLiteral(R10_TEST_BINARY_DIR);
}
QString sourceDir() {
    return QStringLiteral(R10_TEST_SOURCE_DIR);
}

QString r10Program() {
#ifdef _WIN32
    return binaryDir() + QStringLiteral("/r10.exe");
#else
    return binaryDir() + QStringLiteral("/r10");
#endif
}

} // namespace r10::test
