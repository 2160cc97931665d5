/*
 * Replaces the global operator new and delete and lets a scoped object make chosen allocations
 * fail. Each operator new goes through one of two helpers, which ask MustFail before they touch
 * the heap; the answer comes from a process-wide mode and a per-thread mark, both set by the
 * constructor and cleared by the destructor. One FailingAllocations is to live at a time, since
 * the mode, the mark and the count are shared and not stacked.
 */
#include "out_of_memory/failing_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace pathinc::testing {
namespace {

// 0: nothing fails; else the threads whose allocations fail, as On + 1.
std::atomic<int> failing{0};
// Marks the thread that made the object, so the object has to be destroyed on that same thread for
// its mark to be cleared.
thread_local bool armed_here = false;
std::atomic<long> failures{0};

}  // namespace

// True, and counted, when the allocation this thread asks for now is to fail.
bool MustFail() {
  const int mode = failing.load(std::memory_order_relaxed);
  if (mode == 0) return false;
  // With kThisThread the mode is 1 and the marked thread fails; with kOtherThreads it is 2, the
  // comparison is false, and the unmarked threads fail.
  if ((mode == static_cast<int>(FailingAllocations::On::kThisThread) + 1) != armed_here) {
    return false;
  }
  failures.fetch_add(1, std::memory_order_relaxed);
  return true;
}

FailingAllocations::FailingAllocations(On threads) {
  armed_here = true;
  // Zeroed before the mode is set, or a failure on another thread could be counted and then wiped.
  failures.store(0);
  failing.store(static_cast<int>(threads) + 1);
}

FailingAllocations::~FailingAllocations() {
  // Failures stop before the mark goes; in the other order this thread would briefly count as
  // another thread under kOtherThreads.
  failing.store(0);
  armed_here = false;
}

long FailingAllocations::failed() const {
  return failures.load();
}

}  // namespace pathinc::testing

// Every form of new and delete is replaced, so that none of them is the runtime's own (a
// sanitizer's runtime has its own of each).
namespace {

void* Allocate(std::size_t size) {
  if (pathinc::testing::MustFail()) throw std::bad_alloc();
  // malloc(0) may return null, which would look like exhausted memory, so an empty request takes
  // one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  if (pathinc::testing::MustFail()) throw std::bad_alloc();
  const auto alignment = static_cast<std::size_t>(align);
  // aligned_alloc wants a multiple of the alignment: 20 bytes at alignment 16 become 32. A size of
  // 0 stays 0 here and is raised to one alignment below.
  const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  if (void* p = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
// The exception has to be caught here, as leaving a noexcept function would end the process. A
// forced failure is still counted, but shows as null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}

void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, align);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, align);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Memory from malloc and from aligned_alloc is both released with free, so the delete forms need
// neither the size nor the alignment they are given.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
