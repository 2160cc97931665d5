/*
 * Runs the handler inside Push on the caller's thread, so pieces are handled in push order and
 * none is left for Drain.
 */
#include "handoff/piece_queue.h"

#include <utility>

namespace pathinc {

// Pieces are handled on the thread that makes them.
struct PieceQueue::State {
  std::function<void(std::string_view)> handle;
};

PieceQueue::PieceQueue(std::function<void(std::string_view)> handle)
    : state_(std::make_unique<State>(State{std::move(handle)})) {}

PieceQueue::~PieceQueue() = default;

bool PieceQueue::Start() {
  return false;
}

bool PieceQueue::running() const {
  return false;
}

void PieceQueue::Push(std::string& piece) {
  state_->handle(piece);
  // The handler's view points into this string, so it is emptied only after the handler returns.
  piece.clear();
}

bool PieceQueue::WouldWait() const {
  return false;
}

void PieceQueue::Drain() {}

}  // namespace pathinc
