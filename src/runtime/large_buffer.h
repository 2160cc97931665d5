// Buffers of many megabytes: hints to the host that nothing observable depends on.
//
// AdviseLargeBuffer: a buffer filled from front to back (a token list, the text of an include
// file) may be backed with large pages, which saves one page fault per 4 KiB as it fills.
//
//   std::string text;
//   text.reserve(bound);
//   AdviseLargeBuffer(text.data(), text.capacity());   // does nothing below a few megabytes
//
// DiscardWhileWriting: a text that is written to a file and then dropped may give its memory
// back piece by piece as the write goes on, so that the file's cache can take the same memory
// instead of fresh pages. The text is moved in and freed when the write is done. The writer
// calls ReleaseWrittenPages for what it has written; that does something only inside the text
// being discarded, and only for whole large pages.
//
//   DiscardWhileWriting(std::move(text), [&](std::string_view bytes) { file.Write(bytes); });
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace pathinc {

void AdviseLargeBuffer(void* data, std::size_t size);

namespace large_buffer_detail {
// Declares `text` discardable for the life of this object (one at a time per thread).
class DiscardableScope {
 public:
  explicit DiscardableScope(std::string_view text) noexcept;
  ~DiscardableScope();
  DiscardableScope(const DiscardableScope&) = delete;
  DiscardableScope& operator=(const DiscardableScope&) = delete;

 private:
  std::string_view previous_;
};
}  // namespace large_buffer_detail

// Hands all of `text` to `write` and frees it.
template <class Write>
void DiscardWhileWriting(std::string text, Write&& write) {
  {
    large_buffer_detail::DiscardableScope scope(text);
    std::forward<Write>(write)(std::string_view(text));
  }
  std::string().swap(text);
}

// `written`, a start of the discardable text, has been copied elsewhere: the large pages wholly
// inside it may be given back. For anything else it does nothing.
void ReleaseWrittenPages(std::string_view written);

}  // namespace pathinc
