// A file of the input folder read for the page only when it is a plain file of its own: never
// through a link, never a device, pipe or folder (whose open or read could block or have
// effects), and never more of it than asked for.
//
//   ReadRegularFile("input/star.svg", 0, 1 << 20, bytes)  -> kRead, bytes: the whole file
//   ReadRegularFile("input/leak.svg" -> /etc/passwd, ...)  -> kLink, nothing read
//   ReadRegularFile("input/pipe.svg" (a FIFO), ...)        -> kNotRegular, nothing read
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pathinc {

enum class RegularFileRead { kRead, kMissing, kLink, kNotRegular, kFailed };

// Reads at most `most` bytes of `path` from byte `offset` on into `bytes` (which is cleared
// first); `size` is set to the file's size as it was when opened. Anything but kRead leaves
// `bytes` empty.
RegularFileRead ReadRegularFile(const std::string& path, std::uint64_t offset, std::size_t most,
                                std::string& bytes, std::uint64_t& size);

}  // namespace pathinc
