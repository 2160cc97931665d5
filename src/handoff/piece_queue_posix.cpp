#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "handoff/piece_queue.h"
#include "runtime/errors.h"

namespace pathinc {

struct PieceQueue::State {
  static constexpr std::size_t kBuffers = 3;

  void Run() {
    NameTag tag("WINMAIN ");
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [this] { return !pending.empty() || done; });
      if (pending.empty()) return;
      std::string piece = std::move(pending.front());
      pending.pop_front();
      lock.unlock();
      handle(piece);
      lock.lock();
      spare.push_back(std::move(piece));
      changed.notify_all();
    }
  }

  std::function<void(std::string_view)> handle;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> pending;  // pieces to handle, first to last
  std::vector<std::string> spare;   // handled pieces' buffers
  std::size_t made = 0;             // buffers made so far
  bool done = false;                // no more pieces come
};

PieceQueue::PieceQueue(std::function<void(std::string_view)> handle)
    : state_(std::make_unique<State>()) {
  state_->handle = std::move(handle);
}

PieceQueue::~PieceQueue() {
  Drain();
}

bool PieceQueue::Start() {
  try {
    state_->thread = std::thread([this] { state_->Run(); });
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
  std::string buffer;
  bool fresh = false;
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    s.changed.wait(lock, [&s] { return !s.spare.empty() || s.made < State::kBuffers; });
    if (!s.spare.empty()) {
      buffer = std::move(s.spare.back());
      s.spare.pop_back();
    } else {
      ++s.made;
      fresh = true;
    }
  }
  // A new buffer gets the room of the piece it takes the place of (outside the lock). A used one
  // keeps its own: making it as large as each piece that passes would let the room grow round
  // after round when the pieces' rooms differ (a string grows to twice its room at least).
  if (fresh) buffer.reserve(piece.capacity());
  buffer.clear();
  buffer.swap(piece);
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.pending.push_back(std::move(buffer));
  }
  s.changed.notify_all();
}

bool PieceQueue::WouldWait() const {
  State& s = *state_;
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.spare.empty() && s.made >= State::kBuffers;
}

void PieceQueue::Drain() {
  State& s = *state_;
  if (!s.thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.done = true;
  }
  s.changed.notify_all();
  s.thread.join();
}

}  // namespace pathinc
