#include "platform/OnDemandLibrary.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace r10::platform {

const SharedLibrary& OnDemandLibrary::load() {
    if (const SharedLibrary* library = library_.load(std::memory_order_acquire))
        return *library;
    const std::lock_guard lock(loading_);
    if (!library_.load(std::memory_order_relaxed)) {
        std::unique_ptr<SharedLibrary> library;
        try {
            library = std::make_unique<SharedLibrary>(QString::fromLatin1(fileName_));
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(std::string(description_) + " could not be loaded (" +
                                     e.what() + ")");
        }
        library_.store(library.release(), std::memory_order_release); // kept: see load()
    }
    return *library_.load(std::memory_order_relaxed);
}

} // namespace r10::platform
