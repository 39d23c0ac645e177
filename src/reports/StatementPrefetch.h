#pragma once

// Runs a report run's statements on a second thread, in the order the pages will need them,
// while the pages before them are laid out. The statements are numbered steps; one function
// (given at construction) runs a step, on whichever thread gets to it:
//
//     StatementPrefetch prefetch([this](int step) { runStep(step); });
//     prefetch.queue(kTotals);  // the second thread starts on it
//     ...                       // layout
//     prefetch.await(kTotals);  // waits for it; its error, if any, is thrown here
//
// Steps run one at a time and in the order they were queued, so a step may rely on the effects
// of those queued before it (a statement reading the rows an earlier one wrote). A step that
// fails stops the queue: its error reaches the thread that awaits it, and the steps queued after
// it (or later) run there when awaited, as if nothing had been queued. Awaiting a step that was
// never queued runs it on the awaiting thread. Each queued step is awaited at most once; stop()
// (and the destructor) drops the steps not yet started and waits for the one running.
//
// The steps share the database connection with the thread that queues them; the connection
// runs one statement at a time (db::Connection).

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace r10::reports {

class StatementPrefetch {
public:
    using RunStep = std::function<void(int step)>;

    explicit StatementPrefetch(RunStep runStep);
    ~StatementPrefetch();
    StatementPrefetch(const StatementPrefetch&) = delete;
    StatementPrefetch& operator=(const StatementPrefetch&) = delete;

    void queue(int step);
    // `whileWaiting`, when set, is called every few milliseconds while the step runs on the
    // other thread (on the awaiting thread, without the lock); an exception it throws leaves the
    // step to stop() and passes through.
    void await(int step, const std::function<void()>& whileWaiting = {});
    void stop();

private:
    enum class State { Queued, Running, Done, Failed, Dropped };
    void work();

    RunStep runStep_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<int> pending_;
    std::map<int, State> states_;
    std::map<int, std::exception_ptr> errors_;
    bool stopping_ = false;
    bool broken_ = false; // a step failed: nothing more is queued until stop()
    std::thread thread_;
};

} // namespace r10::reports
