#pragma once

// The module's shared library loaded as the host loads it: dlopen, exports resolved by name,
// dlclose when the object goes.

#include "support/TempDir.h"

#include <QString>

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace r10::test {

class LoadedLibrary {
public:
    using DBSyncXEFn = int (*)(void*, void*, const char*);
    using SetEmpresaFn = int (*)(double);
    using OpenWindowFn = int (*)(void*, unsigned char);
    using LibExitFn = int (*)();
    using LastErrorFn = const char* (*)();

    LoadedLibrary() {
        const QString path = binaryDir() + QStringLiteral("/libr10ph.so");
        handle_ = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            throw std::runtime_error(std::string("dlopen failed: ") + dlerror());
        DBSyncXE = resolve<DBSyncXEFn>("DBSyncXE");
        SetEmpresa = resolve<SetEmpresaFn>("SetEmpresa");
        Ex_F_RMapaRegistroPHV6 = resolve<OpenWindowFn>("Ex_F_RMapaRegistroPHV6");
        LibExit = resolve<LibExitFn>("LibExit");
        LastError = resolve<LastErrorFn>("R10LastError");
    }
    ~LoadedLibrary() { dlclose(handle_); }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    void* symbol(const char* name) const { return dlsym(handle_, name); }

    DBSyncXEFn DBSyncXE;
    SetEmpresaFn SetEmpresa;
    OpenWindowFn Ex_F_RMapaRegistroPHV6;
    LibExitFn LibExit;
    LastErrorFn LastError;

private:
    template <class Fn> Fn resolve(const char* name) {
        void* s = dlsym(handle_, name);
        if (!s)
            throw std::runtime_error(std::string("missing export ") + name);
        return reinterpret_cast<Fn>(s);
    }
    void* handle_ = nullptr;
};

} // namespace r10::test
