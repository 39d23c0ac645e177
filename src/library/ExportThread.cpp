/*
 * Binds the module to one thread and counts the export calls running on it. An empty id in `owner`
 * means that no call has been accepted yet; the first accepted ExportCall stores its own id, and
 * nothing resets it.
 */
#include "library/ExportThread.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

namespace r10::library {
namespace {

std::atomic<std::thread::id> owner{};
int inProgress = 0; // touched on the owner's thread only

} // namespace

ExportCall::ExportCall(const char* exportName) {
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id expected{};
    if (owner.load() == expected) {
        // A Qt host's windows live on its application object's thread; so must the module's.
        const QCoreApplication* host = QCoreApplication::instance();
        if (host && host->thread() != QThread::currentThread())
            throw std::runtime_error(std::string(exportName) +
                                     " was called on another thread than the one of the host's "
                                     "Qt application object; call the module's exports on the "
                                     "host's user-interface thread only.");
        // If two threads get here together, only one exchange succeeds. The result can be ignored
        // because the comparison below refuses the loser.
        owner.compare_exchange_strong(expected, self);
    }
    if (owner.load() != self)
        throw std::runtime_error(std::string(exportName) +
                                 " was called on another thread than the one that first called "
                                 "the module (DBSyncXE); the module's exports belong to that "
                                 "thread, the host's user-interface thread. Nothing was done.");
    // Counted last: a constructor that throws gets no destructor call, so a refused call must
    // leave the count untouched.
    ++inProgress;
}

ExportCall::~ExportCall() {
    --inProgress;
}

int exportCallsInProgress() {
    return inProgress;
}

} // namespace r10::library
