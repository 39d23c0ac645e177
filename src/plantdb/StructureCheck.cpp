#include "plantdb/StructureCheck.h"

#include "plantdb/EngineFailure.h"
#include "plantdb/FileLength.h"
#include "plantdb/PageChecksumVfs.h"
#include "plantdb/Sqlite.h"

#include <QByteArray>

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

namespace r10::plantdb {
namespace {

namespace fs = std::filesystem;

// What identifies one state of a database file. The change counter (header bytes 24..27) moves
// with every committed write in rollback-journal mode; a write-ahead log beside the file holds
// commits the main file does not show yet, so its size and time count too.
struct FileState {
    std::uintmax_t size = 0;
    fs::file_time_type modified;
    QByteArray changeCounter;
    bool hasLog = false;
    std::uintmax_t logSize = 0;
    fs::file_time_type logModified;

    bool operator==(const FileState&) const = default;
};

std::optional<FileState> fileState(const fs::path& file) {
    std::error_code error;
    FileState state;
    state.size = fs::file_size(file, error);
    if (error)
        return std::nullopt;
    state.modified = fs::last_write_time(file, error);
    if (error)
        return std::nullopt;
    std::ifstream header(file, std::ios::binary);
    char counter[4] = {};
    if (!header.seekg(24) || !header.read(counter, sizeof counter))
        return std::nullopt;
    state.changeCounter = QByteArray(counter, sizeof counter);
    fs::path log = file;
    log += "-wal";
    if (fs::exists(log, error)) {
        state.hasLog = true;
        state.logSize = fs::file_size(log, error);
        state.logModified = fs::last_write_time(log, error);
        if (error)
            return std::nullopt;
    }
    return state;
}

// File states that passed the check, by canonical path.
class CheckedStates {
public:
    bool contains(const fs::path& file, const FileState& state) {
        const std::lock_guard lock(mutex_);
        const auto it = passed_.find(file);
        return it != passed_.end() && it->second == state;
    }
    void remember(const fs::path& file, const FileState& state) {
        const std::lock_guard lock(mutex_);
        passed_[file] = state;
    }

private:
    std::mutex mutex_;
    std::map<fs::path, FileState> passed_;
};

CheckedStates& checkedStates() {
    static CheckedStates states;
    return states;
}

void runQuickCheck(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    // quick_check(1): the first problem is enough to refuse the file.
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &raw, nullptr);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    if (rc != SQLITE_OK)
        throw internalError(db);
    rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW)
        throw internalError(db);
    const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    if (answer == nullptr || std::strcmp(answer, "ok") != 0) {
        // The check goes on past a page it cannot read and reports it as a finding.
        if (const std::uint32_t page = damagedPageOf(db); page != 0)
            throw damagedPage(page);
        throw damagedFile();
    }
}

} // namespace

void checkFileStructure(sqlite3* db, const std::string& path) {
    // The first read plays back the journal of a write that was interrupted, which may change
    // the file's length; its length is checked after that, on every logon (it costs one read of
    // the header).
    try {
        Statement(db, "PRAGMA schema_version").step();
    } catch (const ServerError&) {
        // SQLite refuses a file shorter than its header's page count by itself; say why.
        checkFileLength(db);
        throw;
    }
    checkFileLength(db);
    std::error_code error;
    const fs::path file = fs::weakly_canonical(
        fs::path(std::u8string_view(reinterpret_cast<const char8_t*>(path.data()), path.size())),
        error);
    const std::optional<FileState> before = error ? std::nullopt : fileState(file);
    if (before && checkedStates().contains(file, *before))
        return;
    runQuickCheck(db);
    // A state is remembered once its last write lies further back than any file system's
    // timestamp step (whole seconds for some, as the Windows C library reports them): a later
    // change within the same step would otherwise look like the state that passed.
    const auto settled = fs::file_time_type::clock::now() - std::chrono::seconds(3);
    // (Without a log there is no log time to compare: a default file time lies in the file
    // clock's future on some platforms.)
    if (before && fileState(file) == before && before->modified < settled &&
        (!before->hasLog || before->logModified < settled))
        checkedStates().remember(file, *before);
}

} // namespace r10::plantdb
