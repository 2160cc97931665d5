#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "handoff/piece_queue.h"
#include "runtime/errors.h"

namespace pathinc {

// The buffers are a ring: the pending ones are `count` slots from `first` on, in the order they
// were pushed; the slot after them is free (handled, its memory kept, or not yet made). The
// ring's bookkeeping takes no memory once the queue is made, and a new buffer's room is asked
// for but not needed, so a queue never fails for want of memory in the middle of a run.
struct PieceQueue::State {
  static constexpr std::size_t kBuffers = 3;

  void Run() {
    NameTag tag("WINMAIN ");
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [this] { return count > 0 || done; });
      if (count == 0) return;
      std::string& piece = slots[first];
      const bool skip = failed;
      lock.unlock();
      // What the handler throws goes to the thread that pushes, as when it is handled there;
      // the pieces after it are dropped.
      std::exception_ptr thrown;
      if (!skip) {
        try {
          handle(piece);
        } catch (...) {
          thrown = std::current_exception();
        }
      }
      piece.clear();
      lock.lock();
      if (thrown) {
        failed = true;
        failure = thrown;
      }
      first = (first + 1) % kBuffers;
      --count;
      changed.notify_all();
    }
  }

  // Rethrows what the handler threw, once; the caller holds `mutex`.
  void RethrowFailure() {
    if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
  }

  std::function<void(std::string_view)> handle;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable changed;
  std::array<std::string, kBuffers> slots;
  std::size_t first = 0;  // the oldest pending slot
  std::size_t count = 0;  // pending slots, the one being handled among them
  std::size_t made = 0;   // slots that held a piece so far
  bool done = false;      // no more pieces come
  bool failed = false;    // the handler threw: later pieces are dropped
  std::exception_ptr failure;
};

PieceQueue::PieceQueue(std::function<void(std::string_view)> handle)
    : state_(std::make_unique<State>()) {
  state_->handle = std::move(handle);
}

PieceQueue::~PieceQueue() {
  try {
    Drain();
  } catch (...) {
    // Whoever wanted to know what the handler threw drained before.
  }
}

bool PieceQueue::Start() {
  try {
    State* state = state_.get();
    state_->thread = std::thread([state] { state->Run(); });
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool PieceQueue::running() const {
  return state_->thread.joinable();
}

void PieceQueue::Push(std::string& piece) {
  State& s = *state_;
  std::size_t free_slot = 0;
  bool fresh = false;
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    s.changed.wait(lock, [&s] { return s.count < State::kBuffers; });
    s.RethrowFailure();
    free_slot = (s.first + s.count) % State::kBuffers;
    fresh = s.made < State::kBuffers;
    if (fresh) ++s.made;
  }
  // The free slot is this thread's alone until it is counted as pending. A new buffer gets the
  // room of the piece it takes the place of. A used one keeps its own: making it as large as
  // each piece that passes would let the room grow round after round when the pieces' rooms
  // differ (a string grows to twice its room at least).
  std::string& buffer = s.slots[free_slot];
  if (fresh) {
    try {
      buffer.reserve(piece.capacity());
    } catch (const std::exception&) {
      // The caller grows it as it needs.
    }
  }
  buffer.swap(piece);
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.count;
  }
  s.changed.notify_all();
}

bool PieceQueue::WouldWait() const {
  State& s = *state_;
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.count >= State::kBuffers;
}

void PieceQueue::Drain() {
  State& s = *state_;
  if (s.thread.joinable()) {
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      s.done = true;
    }
    s.changed.notify_all();
    s.thread.join();
  }
  std::lock_guard<std::mutex> lock(s.mutex);
  s.RethrowFailure();
}

}  // namespace pathinc
