/*
 * Checks produceInOrder, which makes results on several workers and hands them to one consumer in
 * index order. Atomic counters shared by both callbacks measure how far production runs ahead of
 * consumption, and the recorded indexes prove order and completeness. A second test throws from
 * each side in turn and checks that the exception comes out and the work stops soon after.
 */
#include "reportengine/OrderedWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

using namespace r10::reportengine;

namespace {

struct Case {
    int count;
    int workers;
    int window;
};

class OrderedWorkersTest : public ::testing::TestWithParam<Case> {};

// Results arrive in index order, each once, from every worker, never more than the window ahead.
TEST_P(OrderedWorkersTest, HandsEveryResultOverInOrderWithinTheWindow) {
    const Case c = GetParam();
    std::atomic<int> produced{0};
    std::atomic<int> consumed{0};
    std::atomic<int> furthestAhead{0};
    std::vector<int> order;
    // At least one slot, whatever the worker count of the case.
    std::vector<std::atomic<int>> byWorker(std::size_t(std::max(1, c.workers)));
    produceInOrder<std::string>(
        c.count, c.workers, c.window,
        [&](int worker, int index) {
            // Counts this result as made before comparing, so the one in hand is part of the lead.
            const int ahead = ++produced - consumed.load();
            int seen = furthestAhead.load();
            // Raises the shared maximum without a lock: a failed exchange reloads `seen`, and the
            // loop ends once another thread has stored a value at least as high.
            while (ahead > seen && !furthestAhead.compare_exchange_weak(seen, ahead)) {
            }
            ++byWorker[std::size_t(worker)];
            return std::to_string(index * 3);
        },
        [&](int index, std::string&& result) {
            EXPECT_EQ(result, std::to_string(index * 3));
            // A plain vector without a lock: this relies on consume calls never overlapping.
            order.push_back(index);
            ++consumed;
        });
    ASSERT_EQ(int(order.size()), c.count);
    for (int i = 0; i < c.count; ++i)
        EXPECT_EQ(order[std::size_t(i)], i);
    // Made and not yet consumed: the window, and the one `consume` is busy with.
    EXPECT_LE(furthestAhead.load(), std::max(c.window, c.workers) + 1);
    int total = 0;
    for (const auto& n : byWorker)
        total += n.load();
    // Together the workers made each result once; how they shared the work is left open, since a
    // fast worker may take most of it.
    EXPECT_EQ(total, c.count);
}

// Covers no work at all, more workers than results, a single worker, and a window smaller than the
// worker count, where the limit is max(2, 3) + 1 = 4.
INSTANTIATE_TEST_SUITE_P(Sizes, OrderedWorkersTest,
                         ::testing::Values(Case{0, 2, 8}, Case{1, 4, 8}, Case{7, 1, 1},
                                           Case{200, 3, 2}, Case{500, 4, 16}));

// A failure on either side stops the work and reaches the caller; nothing is consumed after it.
TEST(OrderedWorkers, AFailureStopsTheWorkAndIsRethrown) {
    std::vector<int> order;
    EXPECT_THROW(produceInOrder<int>(
                     1000, 2, 4,
                     [](int, int index) {
                         if (index == 30)
                             throw std::runtime_error("page 30");
                         return index;
                     },
                     [&](int index, int&&) { order.push_back(index); }),
                 std::runtime_error);
    // Index 30 is never made, so at most 0 to 29 are consumed; fewer is fine, but they must run
    // from 0 without a gap.
    EXPECT_LE(order.size(), 30u);
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], int(i));

    std::atomic<int> produced{0};
    EXPECT_THROW(produceInOrder<int>(
                     1000, 2, 4,
                     [&](int, int index) {
                         ++produced;
                         return index;
                     },
                     [](int index, int&&) {
                         if (index == 10)
                             throw std::logic_error("cannot write");
                     }),
                 std::logic_error);
    // Ten consumed, the one that threw, a window of 4 and one in hand for each of the 2 workers:
    // 17 at most, far from 1000.
    EXPECT_LE(produced.load(), 10 + 1 + 4 + 2);
}

} // namespace
