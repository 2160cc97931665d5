// Buffers handed to a step that runs on a thread of its own, first to last, while the next ones
// are filled. A filled buffer is not copied: Push takes it and gives back an empty one (one
// whose contents were handled, with its memory kept), so a few buffers go round between the
// two threads. Where the host has no such thread (Windows), Start fails and the caller handles
// its buffers on its own thread. What the handler throws reaches the caller as if the piece were
// handled on its thread: from a later Push or from Drain, and the pieces after it are dropped.
// One thread pushes.
//
//   PieceQueue queue([&](std::string_view piece) { file.Write(piece); });
//   if (queue.Start()) { queue.Push(a); queue.Push(b); queue.Drain(); }   // a, b come back empty
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pathinc {

class PieceQueue {
 public:
  explicit PieceQueue(std::function<void(std::string_view)> handle);
  // Drains; what the handler threw and no Push or Drain gave is dropped.
  ~PieceQueue();
  PieceQueue(const PieceQueue&) = delete;
  PieceQueue& operator=(const PieceQueue&) = delete;

  // Starts the handling thread; false when none can be started.
  bool Start();
  bool running() const;
  // Queues the contents of `piece` and leaves `piece` empty, holding a buffer whose contents
  // were handled (or a new one with as much room); waits while every buffer is in use. Throws
  // what the handler threw for an earlier piece.
  void Push(std::string& piece);
  // True when every buffer is in use, so that Push would wait for one to be handled.
  bool WouldWait() const;
  // Waits until every queued piece is handled and ends the thread; then throws what the handler
  // threw, if no Push did.
  void Drain();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace pathinc
