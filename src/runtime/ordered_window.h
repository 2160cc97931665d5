// The one place where the program works on several threads: an ordered window over a list.
//
// Items 0 to count-1 are made by `make(index, worker)` on up to `workers` threads, at most
// `window` items ahead of the one the caller waits for, and the caller takes them in ascending
// order: Wait(k) returns once item k is made (making it on the caller's own thread when no
// worker has started it yet). `worker` names the thread that makes the item, 0 for the caller
// and 1 to `workers` for the others, so that each can keep state of its own (a Direct2D
// factory, say). Every index is waited for, in ascending order; items the caller has not waited
// for when the window ends may still be made, and none is started after that.
//
//   std::vector<Result> ring(window);
//   OrderedWindow ahead(names.size(), jobs, window,
//                       [&](std::size_t i, std::size_t w) { ring[i % window] = Make(i, w); });
//   for (std::size_t i = 0; i < names.size(); ++i) {
//     ahead.Wait(i);               // rethrows what make(i) threw
//     Use(ring[i % window]);       // the place stays item i's until Wait(i + 1)
//   }
//
// With one worker (and on hosts where the run keeps to one thread) no thread is started: Wait(k)
// makes item k on the caller's thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace pathinc {

class OrderedWindow {
 public:
  using Make = std::function<void(std::size_t index, std::size_t worker)>;

  // `make` must stay callable until the window is destroyed. `window` is at least 1.
  OrderedWindow(std::size_t count, std::size_t workers, std::size_t window, Make make);
  // Starts no further item and waits for those being made.
  ~OrderedWindow();
  OrderedWindow(const OrderedWindow&) = delete;
  OrderedWindow& operator=(const OrderedWindow&) = delete;

  // Waits until item `index` is made, the items before it having been waited for; rethrows
  // what its make threw. From then on the workers may make items up to index + window - 1, so
  // the place of item index - 1 in a ring of `window` places may be reused.
  void Wait(std::size_t index);

  // How many workers a run uses by default: the host's cores, or 1 where the run keeps to one
  // thread.
  static std::size_t DefaultWorkers();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace pathinc
