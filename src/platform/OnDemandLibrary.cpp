#include "platform/OnDemandLibrary.h"

#include <memory>

namespace r10::platform {

const SharedLibrary& OnDemandLibrary::load() {
    if (const SharedLibrary* library = library_.load(std::memory_order_acquire))
        return *library;
    const std::lock_guard lock(loading_);
    if (!library_.load(std::memory_order_relaxed)) {
        auto library = std::make_unique<SharedLibrary>(QString::fromLatin1(fileName_));
        library_.store(library.release(), std::memory_order_release); // kept: see load()
    }
    return *library_.load(std::memory_order_relaxed);
}

} // namespace r10::platform
