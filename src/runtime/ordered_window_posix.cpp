#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/ordered_window.h"

namespace pathinc {

// Each item is claimed once, by a worker or by the caller, in ascending order; the caller's
// Wait(k) lets workers claim up to k + window - 1. A made item's exception waits in the place of
// its index in a ring of `window` places until Wait takes it. Workers are woken only once half
// the window is free, so that each wake-up makes several items: an item may take less time to
// make than a thread takes to wake.
struct OrderedWindow::State {
  std::size_t count;
  std::size_t window;
  Make make;

  std::mutex mutex;
  std::condition_variable room;  // workers wait here for places to claim
  std::condition_variable made;  // the caller waits here for the item it takes
  std::size_t next = 0;    // the next item nobody has claimed
  std::size_t waited = 0;  // items below this have been waited for (taken)
  std::vector<char> done;  // by index % window: made
  std::vector<std::exception_ptr> failure;
  bool stop = false;
  std::vector<std::thread> threads;

  // Makes item `index` and records it as made, with what it threw.
  void MakeItem(std::size_t index, std::size_t worker, std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    std::exception_ptr thrown;
    try {
      make(index, worker);
    } catch (...) {
      thrown = std::current_exception();
    }
    lock.lock();
    done[index % window] = 1;
    failure[index % window] = std::move(thrown);
    made.notify_one();
  }

  void Work(std::size_t worker) {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      room.wait(lock, [&] { return stop || (next < count && next < waited + window); });
      if (stop || next >= count) return;
      MakeItem(next++, worker, lock);
    }
  }
};

OrderedWindow::OrderedWindow(std::size_t count, std::size_t workers, std::size_t window,
                             Make make)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.count = count;
  s.window = window == 0 ? 1 : window;
  s.make = std::move(make);
  s.done.assign(s.window, 0);
  s.failure.assign(s.window, nullptr);
  if (workers < 2 || count < 2) return;
  for (std::size_t worker = 1; worker <= workers; ++worker) {
    try {
      s.threads.emplace_back([&s, worker] { s.Work(worker); });
    } catch (const std::exception&) {
      break;  // fewer threads: the caller makes what they do not
    }
  }
}

OrderedWindow::~OrderedWindow() {
  State& s = *state_;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stop = true;
  }
  s.room.notify_all();
  for (std::thread& thread : s.threads) thread.join();
}

void OrderedWindow::Wait(std::size_t index) {
  State& s = *state_;
  std::unique_lock<std::mutex> lock(s.mutex);
  // The item before was taken: its place is free for the item a window later. The workers are
  // woken when half the window is free (or none is ahead), not for every place.
  s.waited = index;
  if (s.next < s.count && s.next <= index + s.window / 2) s.room.notify_all();
  // Unclaimed: made here (worker 0), as is everything when no thread runs.
  while (s.next <= index) s.MakeItem(s.next++, 0, lock);
  s.made.wait(lock, [&] { return s.done[index % s.window] != 0; });
  s.done[index % s.window] = 0;
  std::exception_ptr thrown = std::move(s.failure[index % s.window]);
  s.failure[index % s.window] = nullptr;
  if (thrown) std::rethrow_exception(thrown);
}

std::size_t OrderedWindow::DefaultWorkers() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

}  // namespace pathinc
