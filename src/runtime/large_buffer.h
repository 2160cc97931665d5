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
// instead of fresh pages. The writer calls ReleaseWrittenPages for what it has written; that
// does something only inside the text declared discardable, and only for whole large pages.
// Those bytes then read as zeros: the text must not be read again.
//
//   {
//     DiscardWhileWriting discard(text);
//     file.Write(text);           // calls ReleaseWrittenPages as it goes
//   }
//   text = {};                    // what is left of it is of no use
#pragma once

#include <cstddef>
#include <string_view>

namespace pathinc {

void AdviseLargeBuffer(void* data, std::size_t size);

// Declares `text` discardable for the life of this object (one at a time per thread).
class DiscardWhileWriting {
 public:
  explicit DiscardWhileWriting(std::string_view text) noexcept;
  ~DiscardWhileWriting();
  DiscardWhileWriting(const DiscardWhileWriting&) = delete;
  DiscardWhileWriting& operator=(const DiscardWhileWriting&) = delete;

 private:
  std::string_view previous_;
};

// `written`, a start of the discardable text, has been copied elsewhere: the large pages wholly
// inside it may be given back. For anything else it does nothing.
void ReleaseWrittenPages(std::string_view written);

}  // namespace pathinc
