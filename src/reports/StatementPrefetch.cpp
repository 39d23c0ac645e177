#include "reports/StatementPrefetch.h"

#include <chrono>
#include <utility>

namespace r10::reports {

namespace {

// How often a waiting thread hears from the wait: a viewer's page turn waits no longer than this
// for a statement of the run.
constexpr std::chrono::milliseconds kWaitingInterval{5};

} // namespace

StatementPrefetch::StatementPrefetch(RunStep runStep) : runStep_(std::move(runStep)) {}

StatementPrefetch::~StatementPrefetch() {
    stop();
}

void StatementPrefetch::queue(int step) {
    std::unique_lock lock(mutex_);
    // After a failure nothing more runs ahead: what is awaited runs where it is awaited.
    if (broken_ || states_.count(step))
        return;
    states_[step] = State::Queued;
    pending_.push_back(step);
    if (!thread_.joinable()) {
        stopping_ = false;
        thread_ = std::thread([this] { work(); });
    }
    changed_.notify_all();
}

void StatementPrefetch::await(int step, const std::function<void()>& whileWaiting) {
    std::unique_lock lock(mutex_);
    const auto it = states_.find(step);
    if (it == states_.end()) {
        lock.unlock();
        runStep_(step);
        return;
    }
    const auto answered = [&] {
        const State state = states_.at(step);
        return state != State::Queued && state != State::Running;
    };
    if (whileWaiting) {
        while (!changed_.wait_for(lock, kWaitingInterval, answered)) {
            lock.unlock();
            whileWaiting();
            lock.lock();
        }
    } else {
        changed_.wait(lock, answered);
    }
    const State state = states_.at(step);
    states_.erase(step);
    if (state == State::Failed) {
        const std::exception_ptr error = errors_.at(step);
        errors_.erase(step);
        std::rethrow_exception(error);
    }
    if (state == State::Dropped) {
        lock.unlock();
        runStep_(step);
    }
}

void StatementPrefetch::stop() {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
    lock.unlock();
    if (thread_.joinable())
        thread_.join();
    lock.lock();
    pending_.clear();
    states_.clear();
    errors_.clear();
    stopping_ = false;
    broken_ = false;
}

void StatementPrefetch::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
        if (stopping_)
            return;
        const int step = pending_.front();
        pending_.pop_front();
        states_[step] = State::Running;
        lock.unlock();
        std::exception_ptr error;
        try {
            runStep_(step);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error) {
            states_[step] = State::Failed;
            errors_[step] = error;
            broken_ = true;
            // What follows a failed step runs where it is awaited, after the failure is seen.
            for (int later : pending_)
                states_[later] = State::Dropped;
            pending_.clear();
        } else {
            states_[step] = State::Done;
        }
        changed_.notify_all();
    }
}

} // namespace r10::reports
