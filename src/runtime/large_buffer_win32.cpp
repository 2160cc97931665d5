#include "runtime/large_buffer.h"

namespace pathinc {

// Large pages need a privilege that a batch tool does not hold, and the writer gives nothing
// back early: the hints do nothing here.
void AdviseLargeBuffer(void*, std::size_t) {}

large_buffer_detail::DiscardableScope::DiscardableScope(std::string_view text) noexcept
    : previous_(text) {}
large_buffer_detail::DiscardableScope::~DiscardableScope() {
  static_cast<void>(previous_);
}

void ReleaseWrittenPages(std::string_view) {}

}  // namespace pathinc
