#pragma once

// The demo plant day that a benchmark measures on, in a temporary folder deleted with it.

#include "plantdb/demo/DemoGenerator.h"

#include <QDate>
#include <QTemporaryDir>

#include <string>

namespace r10::bench {

// Throwaway credentials of benchmark files.
inline const plantdb::Credentials kBenchCredentials{"bench", "bench-password",
                                                    "bench-role-password"};

// Creates the demo day of `head` carcasses on 14/12/2026 in `dir`; returns its path.
inline std::string createBenchDemoFile(const QTemporaryDir& dir, int head) {
    const std::string path = dir.filePath("plant.db").toStdString();
    plantdb::demo::DemoOptions options;
    options.date = QDate(2026, 12, 14);
    options.head = head;
    options.credentials = kBenchCredentials;
    plantdb::demo::createDemoDatabase(path, options);
    return path;
}

// The environment `r10 report` runs in for a benchmark: the role password of `credentials`,
// the offscreen platform and a runtime folder in `dir` unless the caller set them.
inline void setReportEnvironment(const QTemporaryDir& dir, const plantdb::Credentials& credentials) {
    qputenv("R10_ROLE_PASSWORD", QByteArray::fromStdString(credentials.rolePassword));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
}

} // namespace r10::bench
