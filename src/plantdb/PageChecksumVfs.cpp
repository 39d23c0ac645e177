#include "plantdb/PageChecksumVfs.h"

#include "plantdb/PageChecksum.h"
#include "plantdb/Sqlite.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace r10::plantdb {
namespace {

// File controls this layer answers itself (outside SQLite's range of opcodes).
constexpr int kControlKeepsChecksums = 0x52310001; // int*: 1 or 0
constexpr int kControlDamagedPage = 0x52310002;    // sqlite3_uint64*: page number or 0

// One open file: SQLite's sqlite3_file, then the platform layer's own file in the same block.
struct ChecksumFile {
    sqlite3_file base; // first, so that SQLite's pointer is this object's
    sqlite3_file* real = nullptr;
    bool isDatabase = false;
    // What the database file's header says, learnt when the file is opened and whenever its
    // first bytes pass through (a file made or converted by another connection).
    bool keepsChecksums = false;
    std::uint32_t pageSize = 0;
    std::uint32_t damagedPage = 0;      // in the current transaction
    std::vector<unsigned char> stamped; // a page with its checksum, as written
};

constexpr int realFileOffset() {
    return static_cast<int>((sizeof(ChecksumFile) + 15) / 16 * 16);
}

sqlite3_vfs* realVfs(sqlite3_vfs* vfs) {
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

ChecksumFile& self(sqlite3_file* file) {
    return *reinterpret_cast<ChecksumFile*>(file);
}

sqlite3_file* real(sqlite3_file* file) {
    return self(file).real;
}

void learnHeader(ChecksumFile& file, const void* bytes) {
    const std::optional<FileHeader> marks =
        readFileHeader(static_cast<const unsigned char*>(bytes));
    file.keepsChecksums = marks && marks->keepsChecksums;
    file.pageSize = marks && marks->pageSize ? *marks->pageSize : 0;
}

// Whether a read or write of `amount` bytes at `offset` is one whole page of a checked file.
bool isCheckedPage(const ChecksumFile& file, int amount, sqlite3_int64 offset) {
    return file.isDatabase && file.keepsChecksums && file.pageSize != 0 &&
           amount == static_cast<int>(file.pageSize) && offset % amount == 0;
}

int closeFile(sqlite3_file* file) {
    const int rc = real(file)->pMethods->xClose(real(file));
    self(file).~ChecksumFile();
    return rc;
}

int readFile(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    ChecksumFile& f = self(file);
    const int rc = f.real->pMethods->xRead(f.real, buffer, amount, offset);
    if (f.isDatabase && offset == 0 && amount >= static_cast<int>(kFileHeaderBytes) &&
        rc == SQLITE_OK)
        learnHeader(f, buffer);
    if (!isCheckedPage(f, amount, offset) || (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ))
        return rc;
    // A page the file ends inside of is damaged as much as one whose bytes changed.
    if (rc == SQLITE_IOERR_SHORT_READ ||
        !pageChecksumMatches(static_cast<const unsigned char*>(buffer), f.pageSize)) {
        f.damagedPage = static_cast<std::uint32_t>(offset / amount + 1);
        return SQLITE_IOERR_DATA;
    }
    return SQLITE_OK;
}

int writeFile(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    ChecksumFile& f = self(file);
    if (f.isDatabase && offset == 0 && amount >= static_cast<int>(kFileHeaderBytes))
        learnHeader(f, buffer);
    if (!isCheckedPage(f, amount, offset))
        return f.real->pMethods->xWrite(f.real, buffer, amount, offset);
    // SQLite's copy of the page stays as it is: the checksum goes into a copy.
    f.stamped.resize(static_cast<std::size_t>(amount));
    std::memcpy(f.stamped.data(), buffer, f.stamped.size());
    stampPageChecksum(f.stamped.data(), f.stamped.size());
    return f.real->pMethods->xWrite(f.real, f.stamped.data(), amount, offset);
}

int truncateFile(sqlite3_file* file, sqlite3_int64 size) {
    return real(file)->pMethods->xTruncate(real(file), size);
}

int syncFile(sqlite3_file* file, int flags) {
    return real(file)->pMethods->xSync(real(file), flags);
}

int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    return real(file)->pMethods->xFileSize(real(file), size);
}

int lockFile(sqlite3_file* file, int level) {
    // A shared lock starts a transaction: a page found damaged before belongs to an earlier one.
    if (level == SQLITE_LOCK_SHARED)
        self(file).damagedPage = 0;
    return real(file)->pMethods->xLock(real(file), level);
}

int unlockFile(sqlite3_file* file, int level) {
    return real(file)->pMethods->xUnlock(real(file), level);
}

int checkReservedLock(sqlite3_file* file, int* result) {
    return real(file)->pMethods->xCheckReservedLock(real(file), result);
}

int fileControl(sqlite3_file* file, int op, void* argument) {
    ChecksumFile& f = self(file);
    switch (op) {
    case kControlKeepsChecksums:
        *static_cast<int*>(argument) = f.keepsChecksums ? 1 : 0;
        return SQLITE_OK;
    case kControlDamagedPage:
        *static_cast<sqlite3_uint64*>(argument) = f.damagedPage;
        return SQLITE_OK;
    default:
        return f.real->pMethods->xFileControl(f.real, op, argument);
    }
}

int sectorSize(sqlite3_file* file) {
    return real(file)->pMethods->xSectorSize(real(file));
}

int deviceCharacteristics(sqlite3_file* file) {
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}

// Shared memory of a write-ahead log, as the platform layer keeps it.
int shmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
    const sqlite3_io_methods* methods = real(file)->pMethods;
    return methods->iVersion >= 2 ? methods->xShmMap(real(file), region, size, extend, memory)
                                  : SQLITE_IOERR_SHMMAP;
}

int shmLock(sqlite3_file* file, int offset, int count, int flags) {
    const sqlite3_io_methods* methods = real(file)->pMethods;
    return methods->iVersion >= 2 ? methods->xShmLock(real(file), offset, count, flags)
                                  : SQLITE_IOERR_SHMLOCK;
}

void shmBarrier(sqlite3_file* file) {
    const sqlite3_io_methods* methods = real(file)->pMethods;
    if (methods->iVersion >= 2)
        methods->xShmBarrier(real(file));
}

int shmUnmap(sqlite3_file* file, int deleteFlag) {
    const sqlite3_io_methods* methods = real(file)->pMethods;
    return methods->iVersion >= 2 ? methods->xShmUnmap(real(file), deleteFlag) : SQLITE_OK;
}

// Version 2: without xFetch SQLite never maps the file into memory, so that every page it uses
// comes through readFile.
const sqlite3_io_methods kFileMethods = {
    2,
    closeFile,
    readFile,
    writeFile,
    truncateFile,
    syncFile,
    fileSize,
    lockFile,
    unlockFile,
    checkReservedLock,
    fileControl,
    sectorSize,
    deviceCharacteristics,
    shmMap,
    shmLock,
    shmBarrier,
    shmUnmap,
    nullptr,
    nullptr,
};

int openFile(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
             int* outFlags) {
    auto* f = new (file) ChecksumFile();
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + realFileOffset());
    f->isDatabase = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    sqlite3_vfs* platform = realVfs(vfs);
    const int rc = platform->xOpen(platform, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        f->~ChecksumFile();
        file->pMethods = nullptr;
        return rc;
    }
    f->base.pMethods = &kFileMethods;
    if (f->isDatabase) {
        sqlite3_int64 size = 0;
        unsigned char header[kFileHeaderBytes];
        if (f->real->pMethods->xFileSize(f->real, &size) == SQLITE_OK &&
            size >= static_cast<sqlite3_int64>(kFileHeaderBytes) &&
            f->real->pMethods->xRead(f->real, header, sizeof header, 0) == SQLITE_OK)
            learnHeader(*f, header);
    }
    return SQLITE_OK;
}

int deleteFile(sqlite3_vfs* vfs, const char* name, int syncDirectory) {
    return realVfs(vfs)->xDelete(realVfs(vfs), name, syncDirectory);
}

int checkAccess(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
    return realVfs(vfs)->xAccess(realVfs(vfs), name, flags, result);
}

int fullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return realVfs(vfs)->xFullPathname(realVfs(vfs), name, size, out);
}

void* dlOpen(sqlite3_vfs* vfs, const char* name) {
    return realVfs(vfs)->xDlOpen(realVfs(vfs), name);
}

void dlError(sqlite3_vfs* vfs, int size, char* message) {
    realVfs(vfs)->xDlError(realVfs(vfs), size, message);
}

void (*dlSym(sqlite3_vfs* vfs, void* library, const char* symbol))(void) {
    return realVfs(vfs)->xDlSym(realVfs(vfs), library, symbol);
}

void dlClose(sqlite3_vfs* vfs, void* library) {
    realVfs(vfs)->xDlClose(realVfs(vfs), library);
}

int randomness(sqlite3_vfs* vfs, int size, char* out) {
    return realVfs(vfs)->xRandomness(realVfs(vfs), size, out);
}

int sleepFor(sqlite3_vfs* vfs, int microseconds) {
    return realVfs(vfs)->xSleep(realVfs(vfs), microseconds);
}

int currentTime(sqlite3_vfs* vfs, double* now) {
    return realVfs(vfs)->xCurrentTime(realVfs(vfs), now);
}

int lastError(sqlite3_vfs* vfs, int size, char* message) {
    return realVfs(vfs)->xGetLastError(realVfs(vfs), size, message);
}

int currentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
    return realVfs(vfs)->xCurrentTimeInt64(realVfs(vfs), now);
}

int setSystemCall(sqlite3_vfs* vfs, const char* name, sqlite3_syscall_ptr call) {
    return realVfs(vfs)->xSetSystemCall(realVfs(vfs), name, call);
}

sqlite3_syscall_ptr getSystemCall(sqlite3_vfs* vfs, const char* name) {
    return realVfs(vfs)->xGetSystemCall(realVfs(vfs), name);
}

const char* nextSystemCall(sqlite3_vfs* vfs, const char* name) {
    return realVfs(vfs)->xNextSystemCall(realVfs(vfs), name);
}

// The layer over the platform's default one (the later methods only where the platform's has
// them), registered with SQLite while this module is loaded. A host may load and unload the
// module more than once, or hold two copies of it: SQLite keeps its list of file layers for the
// process, so each copy registers under a name of its own and takes its entry out when it is
// unloaded, instead of leaving SQLite a pointer into unmapped memory.
class Registration {
public:
    Registration() {
        sqlite3_initialize();
        sqlite3_vfs* platform = sqlite3_vfs_find(nullptr);
        char address[2 * sizeof(void*) + 3] = {};
        std::snprintf(address, sizeof address, "%p", static_cast<void*>(this));
        name_ = std::string("r10-page-checksums@") + address;
        vfs_.iVersion = platform->iVersion < 3 ? platform->iVersion : 3;
        vfs_.szOsFile = realFileOffset() + platform->szOsFile;
        vfs_.mxPathname = platform->mxPathname;
        vfs_.zName = name_.c_str();
        vfs_.pAppData = platform;
        vfs_.xOpen = openFile;
        vfs_.xDelete = deleteFile;
        vfs_.xAccess = checkAccess;
        vfs_.xFullPathname = fullPathname;
        vfs_.xDlOpen = platform->xDlOpen ? dlOpen : nullptr;
        vfs_.xDlError = platform->xDlError ? dlError : nullptr;
        vfs_.xDlSym = platform->xDlSym ? dlSym : nullptr;
        vfs_.xDlClose = platform->xDlClose ? dlClose : nullptr;
        vfs_.xRandomness = randomness;
        vfs_.xSleep = sleepFor;
        vfs_.xCurrentTime = currentTime;
        vfs_.xGetLastError = platform->xGetLastError ? lastError : nullptr;
        if (vfs_.iVersion >= 2)
            vfs_.xCurrentTimeInt64 = platform->xCurrentTimeInt64 ? currentTimeInt64 : nullptr;
        if (vfs_.iVersion >= 3) {
            vfs_.xSetSystemCall = platform->xSetSystemCall ? setSystemCall : nullptr;
            vfs_.xGetSystemCall = platform->xGetSystemCall ? getSystemCall : nullptr;
            vfs_.xNextSystemCall = platform->xNextSystemCall ? nextSystemCall : nullptr;
        }
        sqlite3_vfs_register(&vfs_, 0);
    }
    ~Registration() { sqlite3_vfs_unregister(&vfs_); }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    const char* name() const { return vfs_.zName; }

private:
    std::string name_;
    sqlite3_vfs vfs_{};
};

} // namespace

const char* pageChecksumVfs() {
    static const Registration registration;
    return registration.name();
}

void keepPageChecksums(sqlite3* db) {
    int reserve = kChecksumBytes;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve) != SQLITE_OK)
        throw internalError(db);
    // The first write: page 1 with both marks of a checked file.
    execute(db, "PRAGMA application_id = " + std::to_string(kChecksumApplicationId));
    if (!keepsPageChecksums(db))
        throw ServerError(0, "the new database file does not keep page checksums (it was not "
                             "empty, or was not opened through the checksum layer)");
}

bool keepsPageChecksums(sqlite3* db) {
    int keeps = 0;
    return sqlite3_file_control(db, "main", kControlKeepsChecksums, &keeps) == SQLITE_OK &&
           keeps != 0;
}

std::uint32_t damagedPageOf(sqlite3* db) {
    sqlite3_uint64 page = 0;
    if (sqlite3_file_control(db, "main", kControlDamagedPage, &page) != SQLITE_OK)
        return 0;
    return static_cast<std::uint32_t>(page);
}

} // namespace r10::plantdb
