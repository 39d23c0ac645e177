/*
 * Wraps the system's loader twice, once for Windows and once for POSIX, behind the same functions.
 * Lookups by address first find the library that holds it; the pin functions then rely on the
 * reference count that the system keeps for each loaded library.
 */
#include "platform/SharedLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef _WIN32
#include "platform/WindowsError.h"

#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace r10::platform {

#ifdef _WIN32

namespace {

// Without extra flags the call adds a reference that the caller must free; the flags passed below
// either leave the count alone or pin the module.
HMODULE moduleContaining(const void* address, DWORD extraFlags) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | extraFlags,
                            static_cast<LPCWSTR>(address), &module))
        return nullptr;
    return module;
}

QString moduleFileName(HMODULE module) {
    wchar_t buffer[32768];
    const DWORD length = GetModuleFileNameW(module, buffer, DWORD(std::size(buffer)));
    // A path too long for the buffer is cut and reported with the buffer's size, so that length
    // counts as failure.
    if (length == 0 || length >= std::size(buffer))
        return {};
    return QDir::fromNativeSeparators(QString::fromWCharArray(buffer, static_cast<int>(length)));
}

} // namespace

SharedLibrary::SharedLibrary(const QString& path) {
    handle_ = LoadLibraryW(QDir::toNativeSeparators(path).toStdWString().c_str());
    if (!handle_)
        throw std::runtime_error("cannot load " + path.toStdString() + ": " +
                                 windowsErrorText(GetLastError()));
}

// Addresses taken from symbol() must not be used after this. handle_ is not null here, because the
// constructor throws when loading fails.
SharedLibrary::~SharedLibrary() {
    FreeLibrary(static_cast<HMODULE>(handle_));
}

void* SharedLibrary::symbol(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

QString moduleLibraryFileName() {
    return QStringLiteral("r10ph.dll");
}

QString executablePath() {
    // A null module stands for the program's own file.
    return moduleFileName(nullptr);
}

QString libraryPathContaining(const void* address) {
    const HMODULE module = moduleContaining(address, GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT);
    return module ? moduleFileName(module) : QString();
}

void* pinLibraryContaining(const void* address) {
    return moduleContaining(address, 0);
}

void releaseLibraryPin(void* pin) {
    if (pin)
        FreeLibrary(static_cast<HMODULE>(pin)); // the host's own reference keeps it loaded
}

void pinLibraryForever(const void* address) {
    moduleContaining(address, GET_MODULE_HANDLE_EX_FLAG_PIN);
}

#else

SharedLibrary::SharedLibrary(const QString& path) {
    // RTLD_NOW makes an unresolved function fail here, with a reason, and not at its first call;
    // RTLD_LOCAL keeps the exports from resolving symbols of libraries loaded later.
    handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw std::runtime_error("cannot load " + path.toStdString() + ": " + dlerror());
}

SharedLibrary::~SharedLibrary() {
    dlclose(handle_);
}

void* SharedLibrary::symbol(const char* name) const {
    return dlsym(handle_, name);
}

QString moduleLibraryFileName() {
    return QStringLiteral("libr10ph.so");
}

QString executablePath() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString libraryPathContaining(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    return QFile::decodeName(info.dli_fname);
}

void* pinLibraryContaining(const void* address) {
    Dl_info info{};
    // RTLD_NOLOAD yields a handle only for a library already loaded and adds to its count, which
    // releaseLibraryPin takes back.
    if (dladdr(address, &info) != 0 && info.dli_fname)
        return dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    return nullptr;
}

void releaseLibraryPin(void* pin) {
    if (pin)
        dlclose(pin); // the host's own handle keeps the code mapped until it unloads
}

void pinLibraryForever(const void* address) {
    Dl_info info{};
    // RTLD_NODELETE holds whatever later happens to the count, so the handle need not be kept.
    if (dladdr(address, &info) != 0 && info.dli_fname)
        dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

#endif

} // namespace r10::platform
