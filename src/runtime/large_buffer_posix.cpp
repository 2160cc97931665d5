#include <sys/mman.h>

#include <cstdint>

#include "runtime/large_buffer.h"

namespace pathinc {
namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
// Smaller buffers are not worth a system call.
constexpr std::size_t kWorthAdvising = std::size_t{8} << 20;

std::uintptr_t Address(const void* p) {
  return reinterpret_cast<std::uintptr_t>(p);
}
std::uintptr_t LargePageUp(std::uintptr_t a) {
  return (a + kLargePage - 1) & ~(kLargePage - 1);
}
std::uintptr_t LargePageDown(std::uintptr_t a) {
  return a & ~(kLargePage - 1);
}

// The discardable text of this thread, and how far its pages have been given back.
thread_local std::string_view discardable;
thread_local std::uintptr_t released_up_to = 0;

}  // namespace

void AdviseLargeBuffer(void* data, std::size_t size) {
#ifdef MADV_HUGEPAGE
  if (data == nullptr || size < kWorthAdvising) return;
  // Only the large pages that lie wholly inside the buffer.
  const std::uintptr_t first = LargePageUp(Address(data));
  const std::uintptr_t last = LargePageDown(Address(data) + size);
  if (last > first) {
    // Advice only: a refusal changes nothing.
    static_cast<void>(::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE));
  }
#else
  static_cast<void>(data);
  static_cast<void>(size);
#endif
}

large_buffer_detail::DiscardableScope::DiscardableScope(std::string_view text) noexcept
    : previous_(discardable) {
  discardable = text.size() >= kWorthAdvising ? text : std::string_view();
  released_up_to = LargePageUp(Address(discardable.data()));
}

large_buffer_detail::DiscardableScope::~DiscardableScope() {
  discardable = previous_;
  released_up_to = 0;
}

void ReleaseWrittenPages(std::string_view written) {
  if (discardable.empty() || written.empty()) return;
  // Only a written start of the discardable text.
  if (written.data() != discardable.data() || written.size() > discardable.size()) return;
  const std::uintptr_t up_to = LargePageDown(Address(written.data()) + written.size());
  if (up_to <= released_up_to) return;
  // A refusal leaves the pages where they are; nothing else depends on it.
  if (::madvise(reinterpret_cast<void*>(released_up_to), up_to - released_up_to, MADV_DONTNEED) ==
      0) {
    released_up_to = up_to;
  }
}

}  // namespace pathinc
