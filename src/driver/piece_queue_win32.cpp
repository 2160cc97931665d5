#include "driver/piece_queue.h"

#include <utility>

namespace pathinc {

// Pieces are written on the thread that makes them.
struct PieceQueue::State {
  std::function<void(std::string_view)> write;
};

PieceQueue::PieceQueue(std::function<void(std::string_view)> write)
    : state_(std::make_unique<State>(State{std::move(write)})) {}

PieceQueue::~PieceQueue() = default;

bool PieceQueue::Start() {
  return false;
}

bool PieceQueue::running() const {
  return false;
}

void PieceQueue::Push(std::string_view piece) {
  state_->write(piece);
}

void PieceQueue::Drain() {}

}  // namespace pathinc
