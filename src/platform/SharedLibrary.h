#pragma once

// Loading a shared library and finding its exports (dlopen/dlsym, or LoadLibraryW and
// GetProcAddress on Windows), keeping a loaded library in memory, and the program's own file.

#include <QString>

#include <stdexcept>
#include <string>

namespace r10::platform {

// A library loaded by file name and unloaded when the object goes.
class SharedLibrary {
public:
    // Throws std::runtime_error with the system's reason when the library cannot be loaded.
    explicit SharedLibrary(const QString& path);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The export `name`, or null.
    void* symbol(const char* name) const;

    // The export `name` as a function of type `Fn` (with the calling convention the type
    // names); throws std::runtime_error when there is none.
    template <class Fn> Fn function(const char* name) const {
        void* address = symbol(name);
        if (!address)
            throw std::runtime_error(std::string("the library has no export ") + name);
        return reinterpret_cast<Fn>(address);
    }

private:
    void* handle_ = nullptr;
};

// The file name of the module's library on this system: "libr10ph.so", "r10ph.dll".
QString moduleLibraryFileName();

// The running program's file, links resolved.
QString executablePath();

// The file of the loaded library (or program) whose code holds `address`; empty if none.
QString libraryPathContaining(const void* address);

// Keeps the library holding `address` loaded until releaseLibraryPin: an extra reference, so an
// unload by the host only drops its own. Returns null when it cannot.
void* pinLibraryContaining(const void* address);
void releaseLibraryPin(void* pin);

// Keeps the library holding `address` loaded until the process ends.
void pinLibraryForever(const void* address);

} // namespace r10::platform
