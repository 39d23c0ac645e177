#pragma once

// A spreadsheet read back by another program (openpyxl, through read-workbook.py): every
// non-empty cell with its type and value, by sheet.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace r10::test::workbook {

// A cell as read back: its type (n number, s text, d date) and value.
struct Cell {
    QString kind;
    QString value;
    bool operator==(const Cell&) const = default;
};
using Sheet = std::map<std::pair<int, int>, Cell>; // (row, column) from 1

inline std::map<QString, Sheet> readBack(const QString& path) {
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(R10_SOURCE_DIR "/tests/reports/read-workbook.py"), path});
    EXPECT_TRUE(reader.waitForFinished(60000) && reader.exitCode() == 0)
        << "openpyxl (python3-openpyxl, scripts/install-deps.sh): "
        << reader.readAllStandardError().toStdString();
    std::map<QString, Sheet> sheets;
    for (const QString& line :
         QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u'\t');
        if (f.size() == 5)
            sheets[f[0]][{f[1].toInt(), f[2].toInt()}] = {f[3], f[4]};
    }
    return sheets;
}

// The cells of one row from `first` to `last` (columns from 1), an empty cell as {"", ""}.
inline std::vector<Cell> rowOf(const Sheet& sheet, int row, int first, int last) {
    std::vector<Cell> cells;
    for (int c = first; c <= last; ++c) {
        const auto it = sheet.find({row, c});
        cells.push_back(it == sheet.end() ? Cell{} : it->second);
    }
    return cells;
}

inline int rowCount(const Sheet& sheet) {
    return sheet.empty() ? 0 : sheet.rbegin()->first.first;
}

} // namespace r10::test::workbook
