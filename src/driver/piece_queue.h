// Pieces of a text handed to a writing step that runs on a thread of its own, first to last,
// while the next pieces are made. Each piece is copied into one of a few buffers that go round
// between the two threads. Where the host has no such thread (Windows), Start fails and the
// caller writes on its own thread.
//
//   PieceQueue queue([&](std::string_view piece) { file.Write(piece); });
//   if (queue.Start()) { queue.Push(a); queue.Push(b); queue.Drain(); }
#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace pathinc {

class PieceQueue {
 public:
  explicit PieceQueue(std::function<void(std::string_view)> write);
  // Drains.
  ~PieceQueue();
  PieceQueue(const PieceQueue&) = delete;
  PieceQueue& operator=(const PieceQueue&) = delete;

  // Starts the writing thread; false when none can be started.
  bool Start();
  bool running() const;
  // Queues a copy of `piece`; waits while every buffer is in use.
  void Push(std::string_view piece);
  // Waits until every queued piece is written and ends the thread.
  void Drain();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace pathinc
