#pragma once

// The exports belong to one thread: the one that makes the first call, by the calling order
// DBSyncXE, on the host's user-interface thread. The module's windows, its application object
// and its connection live there; a call from any other thread is refused before it touches
// anything. When the host has a Qt application object, that object's thread is the only one
// that may make the first call.

namespace r10::library {

// One export call in progress. Throws std::runtime_error (naming `exportName`) when the calling
// thread is not the module's.
class ExportCall {
public:
    explicit ExportCall(const char* exportName);
    ~ExportCall();
    ExportCall(const ExportCall&) = delete;
    ExportCall& operator=(const ExportCall&) = delete;
};

// Export calls in progress on the module's thread, nested ones included: a modal request window
// runs its event loop inside Ex_F_RMapaRegistroPHV6, and a host may call again from there.
int exportCallsInProgress();

} // namespace r10::library
