// Allocations that fail on purpose, for tests of what the program does when memory runs out.
// The test program that links this file has its own operator new: while a FailingAllocations
// lives, every allocation through operator new on the threads it names throws std::bad_alloc.
//
//   {
//     FailingAllocations fail(FailingAllocations::On::kOtherThreads);
//     RunSomethingWithAThread();   // the other threads' `new` throws; this thread's works
//   }
#pragma once

namespace pathinc::testing {

class FailingAllocations {
 public:
  enum class On { kThisThread, kOtherThreads };
  explicit FailingAllocations(On threads);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  // The allocations failed so far while this one lives.
  long failed() const;
};

}  // namespace pathinc::testing
