#pragma once

// The module's shared library loaded as the host loads it (dlopen, or LoadLibraryW on Windows),
// exports resolved by name with the header's types, unloaded when the object goes.

#include "library/r10ph.h"
#include "platform/SharedLibrary.h"
#include "support/TempDir.h"

#include <QString>

namespace r10::test {

class LoadedLibrary {
public:
    using DBSyncXEFn = decltype(&::DBSyncXE);
    using SetEmpresaFn = decltype(&::SetEmpresa);
    using OpenWindowFn = decltype(&::Ex_F_RMapaRegistroPHV6);
    using LibExitFn = decltype(&::LibExit);
    using LastErrorFn = decltype(&::R10LastError);

    LoadedLibrary()
        : library_(binaryDir() + QLatin1Char('/') + platform::moduleLibraryFileName()),
          DBSyncXE(library_.function<DBSyncXEFn>("DBSyncXE")),
          SetEmpresa(library_.function<SetEmpresaFn>("SetEmpresa")),
          Ex_F_RMapaRegistroPHV6(library_.function<OpenWindowFn>("Ex_F_RMapaRegistroPHV6")),
          LibExit(library_.function<LibExitFn>("LibExit")),
          LastError(library_.function<LastErrorFn>("R10LastError")) {}

    void* symbol(const char* name) const { return library_.symbol(name); }

private:
    platform::SharedLibrary library_;

public:
    DBSyncXEFn DBSyncXE;
    SetEmpresaFn SetEmpresa;
    OpenWindowFn Ex_F_RMapaRegistroPHV6;
    LibExitFn LibExit;
    LastErrorFn LastError;
};

} // namespace r10::test
