#pragma once

// A client library (libpq, the ODBC driver manager) that the module loads the first time it is
// needed rather than at start: a plant that reads the embedded file never maps it, nor the
// chain of libraries it pulls in (TLS, Kerberos, LDAP). The module does not link such a library;
// it defines, hidden inside itself, the library's functions that it calls, each of which finds
// the real one here on its first call.

#include "platform/SharedLibrary.h"

#include <atomic>

namespace r10::platform {

class OnDemandLibrary {
public:
    // The library's file name as each system's loader looks it up, e.g. "libpq.so.5" and
    // "libpq.dll"; `description` names it in messages ("the PostgreSQL client library").
    // Constant-initialised, so a namespace-scope object is ready before any code runs.
    constexpr OnDemandLibrary(const char* posixFileName, const char* windowsFileName,
                              const char* description)
        : posixFileName_(posixFileName), windowsFileName_(windowsFileName),
          description_(description) {}
    OnDemandLibrary(const OnDemandLibrary&) = delete;
    OnDemandLibrary& operator=(const OnDemandLibrary&) = delete;

    // Loads the library unless it is loaded. Throws std::runtime_error saying that the library
    // (by its description) could not be loaded, with the system's reason; a later call tries
    // again. Safe from any thread. Once loaded, the
    // library stays until the process ends: connections and results of it may still be released
    // by destructors that run at exit, and its own exit handlers must find their code.
    const SharedLibrary& load();

    // The library's function `name`, loading the library first. Throws std::runtime_error when
    // the library cannot be loaded or has no such function.
    template <class Fn> Fn* function(const char* name) { return load().function<Fn*>(name); }

    // The file name this system's loader is given.
    const char* fileName() const;

private:
    const char* posixFileName_;
    const char* windowsFileName_;
    const char* description_;
    std::atomic<const SharedLibrary*> library_{nullptr};
};

} // namespace r10::platform
