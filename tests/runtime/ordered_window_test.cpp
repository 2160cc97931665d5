/*
 * Runs OrderedWindow with callbacks that record what the workers do, then compares the record with
 * what the caller's Wait calls should see. The caller waits for items in ascending order. In the
 * first two tests it reads ring slot i % window after a Wait that returns normally, before a later
 * item may reuse the slot. Counters shared with the callback are atomic, and the first and last
 * tests destroy the window before judging the totals.
 */
#include "runtime/ordered_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace pathinc {
namespace {

struct WindowCase {
  const char* name;
  std::size_t count;
  std::size_t workers;
  std::size_t window;
};

TEST(OrderedWindowTest, EveryItemIsMadeOnceAndTakenInOrderWithinTheWindow) {
  const WindowCase cases[] = {
      {"no items", 0, 2, 4},        {"one item", 1, 2, 4},
      {"one thread", 50, 1, 4},     {"two workers", 500, 2, 4},
      {"window of one", 200, 2, 1}, {"more workers than window", 300, 8, 2},
      {"wide window", 300, 3, 64},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::size_t> ring(c.window);
    std::vector<std::atomic<int>> made(c.count);
    std::atomic<std::size_t> taking{0};  // the index the caller waits for
    std::atomic<bool> too_far{false};
    std::atomic<bool> bad_worker{false};
    {
      OrderedWindow window(c.count, c.workers, c.window, [&](std::size_t i, std::size_t worker) {
        // With a window of 4 and the caller at item 10, item 13 may start but item 14 sets the
        // flag.
        if (i >= taking.load() + c.window) too_far = true;
        // An index equal to the worker count is accepted too: with 2 workers, 0, 1 and 2 pass.
        if (worker > c.workers) bad_worker = true;
        ++made[i];
        // Uneven work, so that later items often finish first.
        if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
        ring[i % c.window] = i * 3;
      });
      for (std::size_t i = 0; i < c.count; ++i) {
        // Stored before Wait, so that an item started during Wait(i) is measured against i and not
        // i - 1.
        taking = i;
        window.Wait(i);
        ASSERT_EQ(ring[i % c.window], i * 3);
      }
    }
    for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(made[i].load(), 1) << i;
    EXPECT_FALSE(too_far.load());
    EXPECT_FALSE(bad_worker.load());
  }
}

TEST(OrderedWindowTest, WhatAnItemThrowsReachesItsWaitAndTheRestGoOn) {
  for (const std::size_t workers : {std::size_t{1}, std::size_t{2}}) {
    SCOPED_TRACE(workers);
    std::vector<int> ring(4);
    OrderedWindow window(20, workers, 4, [&](std::size_t i, std::size_t) {
      if (i == 5) throw std::runtime_error("five");
      ring[i % 4] = static_cast<int>(i);
    });
    for (std::size_t i = 0; i < 20; ++i) {
      if (i == 5) {
        EXPECT_THROW(window.Wait(i), std::runtime_error);
        // Item 5 threw before its write, so slot 1 holds no value of its own to compare.
        continue;
      }
      window.Wait(i);
      EXPECT_EQ(ring[i % 4], static_cast<int>(i));
    }
  }
}

TEST(OrderedWindowTest, EndedEarlyItStartsNothingBeyondTheWindow) {
  // The caller stops after item 9 (as a Cancel does): items past 9 + window - 1 are never made.
  std::atomic<std::size_t> highest{0};
  {
    OrderedWindow window(1000, 2, 4, [&](std::size_t i, std::size_t) {
      std::size_t seen = highest.load();
      // A failed exchange reloads seen, so the loop ends once i is stored or no longer higher; a
      // slower worker cannot lower the maximum.
      while (i > seen && !highest.compare_exchange_weak(seen, i)) {
      }
    });
    for (std::size_t i = 0; i < 10; ++i) window.Wait(i);
  }
  EXPECT_LE(highest.load(), 9u + 4u - 1u);
}

}  // namespace
}  // namespace pathinc
