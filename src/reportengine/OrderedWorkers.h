#pragma once

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace r10::reportengine {

// Makes `count` results on `workers` threads and hands them to `consume` on the calling thread
// in index order, each as soon as it and all before it are made. Workers run at most `window`
// results ahead of `consume`, so memory holds a few results, not all. `produce(worker, index)`
// gets the number of the thread (0 to workers - 1) for state each thread keeps to itself. The
// first exception of `produce` or `consume` stops the work and is rethrown once every thread
// has ended.
template <typename Result>
void produceInOrder(int count, int workers, int window,
                    const std::function<Result(int worker, int index)>& produce,
                    const std::function<void(int index, Result&& result)>& consume) {
    if (count <= 0)
        return;
    workers = std::max(1, std::min(workers, count));
    window = std::max(window, workers);
    std::mutex mutex;
    std::condition_variable made;
    std::condition_variable taken;
    std::vector<std::optional<Result>> results(static_cast<std::size_t>(window));
    int next = 0;     // the next index a worker takes
    int consumed = 0; // every index below has been consumed
    bool stop = false;
    std::exception_ptr error;

    auto fail = [&](std::exception_ptr e) {
        const std::lock_guard lock(mutex);
        if (!error)
            error = e;
        stop = true;
    };
    auto work = [&](int worker) {
        while (true) {
            int index = 0;
            {
                std::unique_lock lock(mutex);
                taken.wait(lock, [&] { return stop || next >= count || next < consumed + window; });
                if (stop || next >= count)
                    return;
                index = next++;
            }
            try {
                Result result = produce(worker, index);
                const std::lock_guard lock(mutex);
                results[static_cast<std::size_t>(index % window)].emplace(std::move(result));
            } catch (...) {
                fail(std::current_exception());
                made.notify_all();
                taken.notify_all();
                return;
            }
            made.notify_all();
        }
    };

    std::vector<std::thread> threads;
    // Ends the workers on every way out, an exception of `consume` included.
    struct Joiner {
        std::vector<std::thread>& threads;
        std::mutex& mutex;
        bool& stop;
        std::condition_variable& taken;
        ~Joiner() {
            {
                const std::lock_guard lock(mutex);
                stop = true;
            }
            taken.notify_all();
            for (std::thread& t : threads)
                t.join();
        }
    } joiner{threads, mutex, stop, taken};
    for (int w = 0; w < workers; ++w)
        threads.emplace_back(work, w);

    for (int index = 0; index < count; ++index) {
        std::optional<Result> result;
        {
            std::unique_lock lock(mutex);
            auto& slot = results[static_cast<std::size_t>(index % window)];
            made.wait(lock, [&] { return stop || slot.has_value(); });
            if (!slot.has_value())
                break; // a worker failed
            result.swap(slot);
            consumed = index + 1;
        }
        taken.notify_all();
        try {
            consume(index, std::move(*result));
        } catch (...) {
            fail(std::current_exception());
            break;
        }
    }
    {
        const std::lock_guard lock(mutex);
        stop = true;
    }
    taken.notify_all();
    for (std::thread& t : threads)
        t.join();
    threads.clear();
    if (error)
        std::rethrow_exception(error);
}

} // namespace r10::reportengine
