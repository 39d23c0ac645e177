#include "platform/OnDemandLibrary.h"

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace r10::platform {

namespace {

// One lock for every on-demand library: loads are rare, and a mutex member would keep the
// objects from being constant-initialised where std::mutex's constructor is not constexpr
// (MinGW's POSIX thread model).
std::mutex& loadingLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

const char* OnDemandLibrary::fileName() const {
#ifdef _WIN32
    return windowsFileName_;
#else
    return posixFileName_;
#endif
}

const SharedLibrary& OnDemandLibrary::load() {
    if (const SharedLibrary* library = library_.load(std::memory_order_acquire))
        return *library;
    const std::lock_guard lock(loadingLock());
    if (!library_.load(std::memory_order_relaxed)) {
        std::unique_ptr<SharedLibrary> library;
        try {
            library = std::make_unique<SharedLibrary>(QString::fromLatin1(fileName()));
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(std::string(description_) + " could not be loaded (" +
                                     e.what() + ")");
        }
        library_.store(library.release(), std::memory_order_release); // kept: see load()
    }
    return *library_.load(std::memory_order_relaxed);
}

} // namespace r10::platform
