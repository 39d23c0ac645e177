#pragma once

// A list of callbacks and the tokens that keep them registered. Dropping a Subscription
// removes its callback; a Subscription may outlive the list it came from. Callbacks may
// subscribe or unsubscribe while the list is being notified: a notification goes to the
// callbacks registered when it started, minus those removed meanwhile.

#include <functional>
#include <memory>
#include <vector>

namespace r10::db {

template <typename... Args> class CallbackList;

class Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            remove_ = std::move(other.remove_);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (remove_)
            remove_();
        remove_ = nullptr;
    }

private:
    template <typename... Args> friend class CallbackList;
    explicit Subscription(std::function<void()> remove) : remove_(std::move(remove)) {}
    std::function<void()> remove_;
};

template <typename... Args> class CallbackList {
public:
    using Callback = std::function<void(Args...)>;

    CallbackList() : entries_(std::make_shared<Entries>()) {}

    Subscription add(Callback callback) {
        auto entry = std::make_shared<Entry>(Entry{std::move(callback), true});
        entries_->push_back(entry);
        std::weak_ptr<Entries> weakEntries = entries_;
        std::weak_ptr<Entry> weakEntry = entry;
        return Subscription([weakEntries, weakEntry] {
            const auto entries = weakEntries.lock();
            const auto target = weakEntry.lock();
            if (!entries || !target)
                return;
            target->alive = false;
            std::erase(*entries, target);
        });
    }

    void notify(Args... args) const {
        if (entries_->empty())
            return;
        const Entries snapshot = *entries_;
        for (const auto& entry : snapshot)
            if (entry->alive)
                entry->callback(args...);
    }

private:
    struct Entry {
        Callback callback;
        bool alive;
    };
    using Entries = std::vector<std::shared_ptr<Entry>>;
    std::shared_ptr<Entries> entries_;
};

} // namespace r10::db
