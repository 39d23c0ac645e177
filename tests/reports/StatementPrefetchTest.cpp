// The run's statements asked ahead on a second thread: order, the thread each step runs on,
// errors, and stopping.

#include "reports/StatementPrefetch.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace r10::reports {
namespace {

// Records which steps ran, in which order and on which thread; step 13 fails.
struct Recorder {
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;

    void run(int step) {
        {
            const std::lock_guard guard(mutex);
            order.push_back(step);
            threads.push_back(std::this_thread::get_id());
        }
        if (step == 13)
            throw std::runtime_error("step 13 failed");
    }
    std::thread::id threadOf(int step) {
        const std::lock_guard guard(mutex);
        for (std::size_t i = 0; i < order.size(); ++i)
            if (order[i] == step)
                return threads[i];
        return {};
    }
};

TEST(StatementPrefetch, QueuedStepsRunInOrderOnASecondThreadAndOthersWhereAwaited) {
    Recorder recorder;
    StatementPrefetch prefetch([&](int step) { recorder.run(step); });
    prefetch.queue(1);
    prefetch.queue(2);
    prefetch.queue(1); // already queued: runs once
    prefetch.queue(3);
    prefetch.await(3);
    prefetch.await(1);
    prefetch.await(2);
    prefetch.await(7); // never queued
    EXPECT_EQ(recorder.order, (std::vector<int>{1, 2, 3, 7}));
    const std::thread::id self = std::this_thread::get_id();
    EXPECT_NE(recorder.threadOf(1), self);
    EXPECT_EQ(recorder.threadOf(2), recorder.threadOf(1));
    EXPECT_EQ(recorder.threadOf(7), self);
    // A step awaited once is done: awaiting it again runs it again, here.
    prefetch.await(1);
    EXPECT_EQ(recorder.order.back(), 1);
    EXPECT_EQ(recorder.threads.back(), self);
}

TEST(StatementPrefetch, AFailedStepStopsTheQueueAndItsErrorReachesTheOneWhoAwaitsIt) {
    Recorder recorder;
    // Step 1 holds the queue until 13 and 14 are queued behind it.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    StatementPrefetch held([&](int step) {
        if (step == 1)
            released.wait();
        recorder.run(step);
    });
    held.queue(1);
    held.queue(13);
    held.queue(14);
    release.set_value();
    held.await(1);
    EXPECT_THROW(held.await(13), std::runtime_error);
    // 14 was not run ahead: it runs here, when awaited, after the failure was seen.
    held.queue(15); // nothing more runs ahead after a failure
    held.await(14);
    held.await(15);
    EXPECT_EQ(recorder.order, (std::vector<int>{1, 13, 14, 15}));
    EXPECT_EQ(recorder.threadOf(14), std::this_thread::get_id());
    EXPECT_EQ(recorder.threadOf(15), std::this_thread::get_id());
    // stop() clears the failure: the next run asks ahead again.
    held.stop();
    held.queue(2);
    held.await(2);
    EXPECT_NE(recorder.threadOf(2), std::this_thread::get_id());
}

TEST(StatementPrefetch, StopWaitsForTheRunningStepAndForgetsTheRest) {
    Recorder recorder;
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    StatementPrefetch prefetch([&](int step) {
        if (step == 1) {
            started.set_value();
            released.wait();
        }
        recorder.run(step);
    });
    prefetch.queue(1);
    prefetch.queue(2);
    started.get_future().wait();
    std::thread releaser([&] { release.set_value(); });
    prefetch.stop();
    releaser.join();
    // Step 1 finished before stop() returned; whatever was not awaited is forgotten, so
    // awaiting it now runs it here.
    ASSERT_FALSE(recorder.order.empty());
    EXPECT_EQ(recorder.order.front(), 1);
    const std::size_t ran = recorder.order.size();
    prefetch.await(2);
    EXPECT_EQ(recorder.order.size(), ran + 1);
    EXPECT_EQ(recorder.threads.back(), std::this_thread::get_id());
}

// A viewer waiting for a step goes on answering: the wait calls back every few milliseconds on
// the waiting thread, and a callback that throws (the viewer closed) ends the wait at once,
// leaving the running step to stop().
TEST(StatementPrefetch, AWaitCallsBackWhileTheStepRunsAndEndsWhenTheCallbackThrows) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    StatementPrefetch prefetch([&](int step) {
        if (step == 1)
            released.wait();
    });
    prefetch.queue(1);
    int calls = 0;
    const std::thread::id self = std::this_thread::get_id();
    prefetch.await(1, [&] {
        EXPECT_EQ(std::this_thread::get_id(), self);
        if (++calls == 3)
            release.set_value();
    });
    EXPECT_GE(calls, 3);

    std::promise<void> neverSet;
    std::shared_future<void> blocked = neverSet.get_future().share();
    StatementPrefetch stalled([&](int step) {
        if (step == 1)
            blocked.wait();
    });
    stalled.queue(1);
    struct Closed {};
    int waits = 0;
    EXPECT_THROW(stalled.await(1,
                               [&] {
                                   if (++waits == 2)
                                       throw Closed{};
                               }),
                 Closed);
    EXPECT_EQ(waits, 2);
    neverSet.set_value();
    stalled.stop();
}

} // namespace
} // namespace r10::reports
