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

} // namespace r10::bench
