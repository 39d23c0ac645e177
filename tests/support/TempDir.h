#pragma once

#include <QString>
#include <QStringList>

namespace r10::test {

// A fresh folder for one test, removed with everything in it when the object goes.
// Lives under $R10_TEST_TMP when set (the build tree), else under the system's temp folder.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const QString& path() const { return path_; }
    QString file(const QString& name) const;
    // Every name in the folder, hidden ones included, sorted: what a test left there.
    QStringList names() const;

private:
    QString path_;
};

// Folder of the build tree (where `r10` and `libr10ph.so` are built).
QString binaryDir();
QString sourceDir();
// The built `r10` program: binaryDir()/r10, with the system's suffix for programs (r10.exe).
QString r10Program();

} // namespace r10::test
