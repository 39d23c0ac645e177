/*
 * Does the same file work with Win32 calls, handing opened files out as C runtime descriptors.
 * Access is expressed as access lists: a new owner-only file is created with one already attached,
 * and applyAccess sets one by name before the file is moved over its target. Replacement waits a
 * while for other programs to let go of the target. Win32 failures become text through
 * windowsErrorText, those of the C runtime through errno. The termination part keeps one
 * process-wide cleanup function, which the console handler calls.
 */
#include "platform/NativeFile.h"
#include "platform/WindowsError.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

#include <aclapi.h>
#include <fcntl.h>
#include <io.h>
#include <sddl.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace r10::platform::native {
namespace {

// Works on a copy, because QString::replace changes the string it is called on.
std::wstring wide(const QString& path) {
    return QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')).toStdWString();
}

Error lastError() {
    return windowsErrorText(GetLastError());
}

// unique_ptr skips this for a null handle but not for INVALID_HANDLE_VALUE, which CreateFileW
// returns on failure; such a handle must be released first.
struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

struct LocalFreer {
    void operator()(void* memory) const { LocalFree(memory); }
};

// A security descriptor that lets only the current user (and nobody inherited from the folder)
// read or write: the Windows form of mode 0600.
class OwnerOnlyDescriptor {
public:
    // Builds the list in steps: the user's SID from the process token, an access list with that
    // one entry, then a descriptor around it. ok_ stays false when a step fails, so callers ask
    // ok() before using the rest.
    OwnerOnlyDescriptor() {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return;
        UniqueHandle tokenHandle(token);
        DWORD size = 0;
        // Called without a buffer, this fails but reports the size that the second call needs.
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        userBuffer_.resize(size);
        if (size == 0 || !GetTokenInformation(token, TokenUser, userBuffer_.data(), size, &size))
            return;
        auto* user = reinterpret_cast<TOKEN_USER*>(userBuffer_.data());
        // ACCESS_ALLOWED_ACE already contains the first DWORD of the SID, which is therefore
        // subtracted once. A 28-byte SID gives 8 + 12 + 28 - 4 = 44 bytes.
        const DWORD aclSize =
            sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(user->User.Sid) - sizeof(DWORD);
        aclBuffer_.resize(aclSize);
        acl_ = reinterpret_cast<ACL*>(aclBuffer_.data());
        ok_ = InitializeAcl(acl_, aclSize, ACL_REVISION) &&
              AddAccessAllowedAce(acl_, ACL_REVISION, FILE_ALL_ACCESS, user->User.Sid) &&
              InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
              SetSecurityDescriptorDacl(&descriptor_, TRUE, acl_, FALSE) &&
              SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    }
    bool ok() const { return ok_; }
    SECURITY_DESCRIPTOR* descriptor() { return &descriptor_; }
    ACL* acl() const { return acl_; }

private:
    std::vector<unsigned char> userBuffer_;
    std::vector<unsigned char> aclBuffer_;
    ACL* acl_ = nullptr;
    // Holds a pointer to the list in aclBuffer_, so the object must outlive each call that uses
    // the descriptor.
    SECURITY_DESCRIPTOR descriptor_{};
    bool ok_ = false;
};

// The protected flag keeps entries of the parent folder from being merged into the list. The call
// returns its error code directly, so GetLastError is not asked.
Error setProtectedDacl(const QString& path, ACL* acl) {
    std::wstring name = wide(path);
    const DWORD code =
        SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, acl, nullptr);
    return code == ERROR_SUCCESS ? Error() : windowsErrorText(code);
}

} // namespace

// FILE_FLAG_BACKUP_SEMANTICS is needed for folders, which CreateFileW does not open without it.
FileStatus fileStatus(const QString& path) {
    // Opening with no access right reads the attributes of anything, following links.
    UniqueHandle handle(CreateFileW(wide(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (handle.get() == INVALID_HANDLE_VALUE) {
        handle.release();
        const DWORD code = GetLastError();
        // A missing folder on the way counts as a missing file too.
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return {};
        return {FileKind::Other, {}, windowsErrorText(code)};
    }
    // Devices and pipes are sorted out first, since the file information below is for disk files;
    // they keep an all-zero identity.
    switch (GetFileType(handle.get())) {
    case FILE_TYPE_CHAR:
        return {FileKind::Device, {}, {}};
    case FILE_TYPE_PIPE:
        return {FileKind::Fifo, {}, {}};
    case FILE_TYPE_DISK:
        break;
    default:
        return {FileKind::Other, {}, {}};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle.get(), &info))
        return {FileKind::Other, {}, lastError()};
    // Joins the two index halves into one 64-bit number: high 1 and low 2 give 0x100000002.
    const FileIdentity identity{info.dwVolumeSerialNumber,
                                (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return {FileKind::Folder, identity, {}};
    return {FileKind::Regular, identity, {}};
}

QString resolvedPath(const QString& path) {
    // Qt's separators, whichever the user typed: the writer finds the folder by its last '/'.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist; the typed name is then used.
    return resolved.isEmpty() ? QDir::fromNativeSeparators(path) : resolved;
}

Error createNewFile(const QString& path, FileAccess access, int& descriptor, bool& nameTaken) {
    descriptor = -1;
    nameTaken = false;
    // Declared outside the branch because attributes points into it until CreateFileW has run.
    OwnerOnlyDescriptor ownerOnly;
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    if (access == FileAccess::OwnerOnly) {
        if (!ownerOnly.ok())
            return lastError();
        attributes.lpSecurityDescriptor = ownerOnly.descriptor();
    }
    // Others may look at the temporary, or remove it, but not write it.
    HANDLE handle =
        CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    &attributes, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // CREATE_NEW refuses an existing name, which the caller can tell from other failures by
        // this flag.
        nameTaken = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
        return windowsErrorText(code);
    }
    // On success the descriptor owns the handle, and _close closes both. On failure the handle is
    // still ours, so it is closed and the new, empty file deleted.
    descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        DeleteFileW(wide(path).c_str());
        return "cannot make a descriptor of the file";
    }
    return {};
}

Error openForReading(const QString& path, int& descriptor) {
    HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    descriptor = -1;
    if (handle == INVALID_HANDLE_VALUE)
        return lastError();
    // Write access is what FlushFileBuffers needs; nothing is written through it.
    descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        return "cannot make a descriptor of the file";
    }
    return {};
}

// Sets the access by name, so the descriptor is not used here.
Error applyAccess(const QString& path, int, const QString& finalPath, FileAccess access) {
    if (access == FileAccess::OwnerOnly) {
        OwnerOnlyDescriptor ownerOnly;
        if (!ownerOnly.ok())
            return lastError();
        return setProtectedDacl(path, ownerOnly.acl());
    }
    // The replaced file's access list goes over to its successor.
    ACL* dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring existing = wide(finalPath);
    if (GetNamedSecurityInfoW(existing.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return {}; // no file there yet: the new one keeps what its folder gives it
    // dacl points into this block, so it may be freed only after setProtectedDacl has used it.
    std::unique_ptr<void, LocalFreer> owned(descriptor);
    return dacl ? setProtectedDacl(path, dacl) : Error();
}

// _commit flushes the file through FlushFileBuffers and reports failure in errno, as does _close
// below.
Error syncFile(int descriptor) {
    return _commit(descriptor) == 0 ? Error() : Error(std::strerror(errno));
}

Error closeFile(int descriptor) {
    return _close(descriptor) == 0 ? Error() : Error(std::strerror(errno));
}

void removeFile(const QString& path) noexcept {
    DeleteFileW(wide(path).c_str());
}

Error replaceFile(const QString& from, const QString& to) {
    // A file another program holds open without letting it be deleted (a PDF reader showing
    // yesterday's report, a virus scanner looking at it) cannot be replaced until it lets go:
    // tried again for two seconds, then the user is told what to do.
    for (int attempt = 0;; ++attempt) {
        // Write-through makes the call return only once the move is on the disk. Without
        // MOVEFILE_COPY_ALLOWED, a move to another volume fails instead of becoming a copy, which
        // would not be one step.
        if (MoveFileExW(wide(from).c_str(), wide(to).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return {};
        const DWORD code = GetLastError();
        const bool held = code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
                          code == ERROR_ACCESS_DENIED;
        // Waiting would not help with other errors, so they are returned at once.
        if (!held)
            return windowsErrorText(code);
        // Attempts 0 to 20 make 21 tries with 20 pauses of 100 ms between them, which is the two
        // seconds.
        if (attempt == 20)
            return windowsErrorText(code) +
                   " (another program has the file open: close it there and try again)";
        Sleep(100);
    }
}

QByteArray systemFileName(const QString& path) {
    const std::wstring name = wide(path);
    // The size is in bytes and includes the terminator: a name of 5 UTF-16 units gives (5 + 1) * 2
    // = 12.
    return QByteArray(reinterpret_cast<const char*>(name.c_str()),
                      qsizetype((name.size() + 1) * sizeof(wchar_t)));
}

void removeSystemFileName(const char* name) noexcept {
    // Expects the bytes systemFileName made; converting the name beforehand leaves only the delete
    // to do here.
    DeleteFileW(reinterpret_cast<const wchar_t*>(name));
}

namespace {

void (*terminationCleanup)() = nullptr;

// Windows calls this on a thread of its own, so the cleanup runs while the program's other threads
// may still be working.
BOOL WINAPI endOnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        if (terminationCleanup)
            terminationCleanup();
        return FALSE; // the next handler (the system's) ends the process
    default:
        return FALSE;
    }
}

} // namespace

void onTermination(void (*cleanup)()) {
    // Set before the handler is registered, so an early event already finds it.
    terminationCleanup = cleanup;
    SetConsoleCtrlHandler(endOnConsoleEvent, TRUE);
}

qint64 currentProcessId() {
    return qint64(GetCurrentProcessId());
}

bool processIsRunning(qint64 id) {
    // SYNCHRONIZE is the one right that the wait below needs.
    UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, DWORD(id)));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED; // there, but not ours to look at
    // An ended process can still be opened while someone holds a handle to it, so opening it
    // proves nothing. Its handle is signalled once it has ended; a wait of zero that times out
    // means it still runs.
    return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

} // namespace r10::platform::native
