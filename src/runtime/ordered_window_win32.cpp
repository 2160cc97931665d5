#include <utility>

#include "runtime/ordered_window.h"

namespace pathinc {

// On Windows the run keeps to one thread (the Direct2D factory it uses is single-threaded):
// every item is made by the caller, in its turn.
struct OrderedWindow::State {
  Make make;
};

OrderedWindow::OrderedWindow(std::size_t, std::size_t, std::size_t, Make make)
    : state_(std::make_unique<State>()) {
  state_->make = std::move(make);
}

OrderedWindow::~OrderedWindow() = default;

void OrderedWindow::Wait(std::size_t index) {
  state_->make(index, 0);
}

std::size_t OrderedWindow::DefaultWorkers() {
  return 1;
}

}  // namespace pathinc
