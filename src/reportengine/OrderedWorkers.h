#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace r10::reportengine {

// Tasks handed in one by one, worked on by `workers` threads, their results handed back on the
// calling thread in the order the tasks came in. At most `window` tasks are queued or made and
// not yet handed back, so memory holds a few results, not all. `produce(worker, task)` gets the
// number of the thread (0 to workers - 1) for state each thread keeps to itself.
//
// The first exception of `produce` stops the work and is rethrown by the next submit() or
// finish(). An exception of `consume` passes through; the destructor then stops the workers and
// waits for them (results not handed back are dropped).
template <typename Task, typename Result> class OrderedWorkQueue {
public:
    using Produce = std::function<Result(int worker, Task& task)>;
    using Consume = std::function<void(Result&& result)>;

    OrderedWorkQueue(int workers, int window, Produce produce)
        : produce_(std::move(produce)), slots_(std::size_t(std::max({window, workers, 1}))) {
        for (int w = 0; w < std::max(1, workers); ++w)
            threads_.emplace_back([this, w] { work(w); });
    }

    ~OrderedWorkQueue() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        queued_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    OrderedWorkQueue(const OrderedWorkQueue&) = delete;
    OrderedWorkQueue& operator=(const OrderedWorkQueue&) = delete;

    // Hands the results made so far to `consume`, waiting for the oldest while the window is
    // full, then queues `task`.
    void submit(Task task, const Consume& consume) {
        handBack(submitted_ - std::int64_t(slots_.size()) + 1, consume);
        {
            const std::lock_guard lock(mutex_);
            slots_[slotOf(submitted_)].task.emplace(std::move(task));
            ++submitted_;
        }
        queued_.notify_one();
    }

    // Waits for every queued task and hands the results to `consume` in order.
    void finish(const Consume& consume) { handBack(submitted_, consume); }

    // Time the workers spent in `produce`, together.
    std::chrono::nanoseconds busyTime() const {
        return std::chrono::nanoseconds(busyNanoseconds_.load(std::memory_order_relaxed));
    }

private:
    struct Slot {
        std::optional<Task> task;
        std::optional<Result> result;
    };

    std::size_t slotOf(std::int64_t sequence) const {
        return std::size_t(sequence % std::int64_t(slots_.size()));
    }

    // Hands back every result already made, and waits for those before `until` (a sequence
    // number) to be made.
    void handBack(std::int64_t until, const Consume& consume) {
        while (handedBack_ < submitted_) {
            std::optional<Result> result;
            {
                std::unique_lock lock(mutex_);
                Slot& slot = slots_[slotOf(handedBack_)];
                if (!slot.result && handedBack_ >= until && !error_)
                    return;
                made_.wait(lock, [&] { return error_ || slot.result.has_value(); });
                if (error_)
                    std::rethrow_exception(error_);
                result.swap(slot.result);
                ++handedBack_;
            }
            consume(std::move(*result));
        }
        const std::lock_guard lock(mutex_);
        if (error_)
            std::rethrow_exception(error_);
    }

    void work(int worker) {
        while (true) {
            std::int64_t sequence = 0;
            std::optional<Task> task;
            {
                std::unique_lock lock(mutex_);
                queued_.wait(lock, [&] { return stop_ || taken_ < submitted_; });
                if (stop_)
                    return;
                sequence = taken_++;
                task.swap(slots_[slotOf(sequence)].task);
            }
            try {
                const auto start = std::chrono::steady_clock::now();
                Result result = produce_(worker, *task);
                busyNanoseconds_.fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                               std::chrono::steady_clock::now() - start)
                                               .count(),
                                           std::memory_order_relaxed);
                const std::lock_guard lock(mutex_);
                slots_[slotOf(sequence)].result.emplace(std::move(result));
            } catch (...) {
                const std::lock_guard lock(mutex_);
                if (!error_)
                    error_ = std::current_exception();
                stop_ = true;
            }
            made_.notify_all();
        }
    }

    Produce produce_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable made_;
    std::vector<Slot> slots_;     // task and result of sequence number n in slots_[n % size]
    std::int64_t submitted_ = 0;  // tasks queued so far
    std::int64_t taken_ = 0;      // tasks a worker has taken
    std::int64_t handedBack_ = 0; // results handed back
    bool stop_ = false;
    std::exception_ptr error_;
    std::atomic<std::int64_t> busyNanoseconds_{0};
    std::vector<std::thread> threads_; // last: started once everything else is set up
};

// Makes `count` results on `workers` threads and hands them to `consume` on the calling thread
// in index order, each as soon as it and all before it are made, at most `window` ahead of
// `consume` (OrderedWorkQueue). The first exception of `produce` or `consume` stops the work and
// is rethrown once every thread has ended.
template <typename Result>
void produceInOrder(int count, int workers, int window,
                    const std::function<Result(int worker, int index)>& produce,
                    const std::function<void(int index, Result&& result)>& consume) {
    if (count <= 0)
        return;
    OrderedWorkQueue<int, Result> queue(
        std::min(workers, count), window,
        [&](int worker, int& index) { return produce(worker, index); });
    int next = 0;
    const auto handOver = [&](Result&& result) { consume(next++, std::move(result)); };
    for (int index = 0; index < count; ++index)
        queue.submit(index, handOver);
    queue.finish(handOver);
}

} // namespace r10::reportengine
