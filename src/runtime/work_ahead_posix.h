// The items of a list made ahead of a loop that takes them in order, on a second thread, on
// hosts whose run may use one.
//
// Items are claimed in order, each by one thread: the second thread claims the next item nobody
// has claimed, up to `most_ahead` past the loop; the loop claims its own item when nobody has,
// and makes it in its turn; and while the item it waits for is still being made, the loop makes
// the next unclaimed one meanwhile, so that neither thread idles while the other has work. The
// items claimed and not yet taken lie within `most_ahead` of the loop's, so each has a place of
// its own in a ring made beforehand: nothing is allocated while the lock is held, and no
// failure there can lose a result.
//
//   WorkAhead<Slot> ahead(count, 16);
//   ahead.Start([&] { std::size_t i; while (ahead.Claim(i) && ahead.Put(i, Make(i))) {} });
//   Slot slot;
//   if (ahead.Take(k, slot, [&](std::size_t i) { return Make(i); })) ...   // made ahead
//   else ...                                                             // make item k now
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace pathinc {

// Slot: what making an item gives; default-constructible, moved without allocating.
template <typename Slot>
class WorkAhead {
 public:
  WorkAhead(std::size_t count, std::size_t most_ahead)
      : count_(count), most_ahead_(most_ahead), ring_(most_ahead) {}
  // Stops the thread (the item it is making is finished first) and drops what it made.
  ~WorkAhead() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  WorkAhead(const WorkAhead&) = delete;
  WorkAhead& operator=(const WorkAhead&) = delete;

  // Starts the second thread with `run`, which claims, makes and puts items until Claim or Put
  // says to stop, and must not throw. False, with nothing started, when no thread could be had.
  bool Start(std::function<void()> run) {
    try {
      thread_ = std::thread(std::move(run));
    } catch (const std::exception&) {
      return false;
    }
    return true;
  }
  bool started() const { return thread_.joinable(); }

  // The second thread: the next item to make. While `most_ahead` items wait to be taken, waits
  // until the loop has taken half of them, so that the two threads do not wake each other for
  // every item. False once stopped or when every item is claimed.
  bool Claim(std::size_t& index) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (claimed_ - taken_ >= most_ahead_) {
      ahead_waiting_ = true;
      changed_.wait(lock, [this] { return stop_ || claimed_ - taken_ <= most_ahead_ / 2; });
      ahead_waiting_ = false;
    }
    if (stop_ || claimed_ >= count_) return false;
    index = claimed_++;
    return true;
  }

  // The second thread: the item `index` it claimed, made. False once stopped (then it is dropped).
  bool Put(std::size_t index, Slot slot) {
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return false;
      Place(index) = Entry{true, std::move(slot)};
      wake = loop_waiting_;
    }
    if (wake) changed_.notify_all();
    return true;
  }

  // The loop: item `index`, items taken in ascending order. True with `slot` when the item was
  // made ahead (waiting for it if need be); false when the loop is to make it in its turn.
  // While the item is still being made, calls `make(next)` for the next unclaimed item and keeps
  // what it gives, as if the second thread had made it; `make` must not throw.
  template <typename Make>
  bool Take(std::size_t index, Slot& slot, Make&& make) {
    if (!started()) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    if (index != taken_) return false;
    bool made = false;
    for (;;) {
      if (index >= claimed_) {
        claimed_ = index + 1;  // nobody has claimed it: the loop makes it in its turn
        break;
      }
      if (Place(index).made) {
        slot = std::move(Place(index).slot);
        Place(index) = Entry{};
        made = true;
        break;
      }
      if (stop_) return false;
      if (claimed_ < count_ && claimed_ - taken_ < most_ahead_) {
        const std::size_t next = claimed_++;
        lock.unlock();
        Slot other = make(next);
        lock.lock();
        Place(next) = Entry{true, std::move(other)};
        continue;
      }
      loop_waiting_ = true;
      changed_.wait(lock, [this, index] { return Place(index).made || stop_; });
      loop_waiting_ = false;
    }
    ++taken_;
    const bool wake = ahead_waiting_ && claimed_ - taken_ <= most_ahead_ / 2;
    lock.unlock();
    if (wake) changed_.notify_all();
    return made;
  }

 private:
  struct Entry {
    bool made = false;
    Slot slot;
  };
  Entry& Place(std::size_t index) { return ring_[index % most_ahead_]; }

  const std::size_t count_;
  const std::size_t most_ahead_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Entry> ring_;  // the places of the items from `taken_` on
  std::size_t taken_ = 0;    // index of the item the loop takes next
  std::size_t claimed_ = 0;  // every item before this index has been claimed
  bool stop_ = false;
  bool ahead_waiting_ = false;  // the second thread waits for the loop to take items
  bool loop_waiting_ = false;   // the loop waits for an item
  std::thread thread_;
};

}  // namespace pathinc
