// Files read safely: only a regular file is read, checked on the open descriptor, and opening
// never waits (a pipe or a device put where a file was expected is refused, not read). Every
// read of a whole file, or of a part of one, that the program makes of a file it did not write
// goes through here.
//
//   ReadRegularFile("input/a.svg", 1 << 20, bytes)          -> kRead, bytes = the file
//   ReadRegularFile("input/fifo.txt", ...)                   -> kNotRegular, nothing read
//   ReadRegularFile("input/link.txt", ..., Links::kNoLinks)  -> kLink, nothing read
//   ReadRegularFilePart("input/a.txt", 10, 64, bytes, size)  -> kRead, bytes 10 to 73 at most
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pathinc {

enum class FileRead {
  kRead,        // `bytes` holds what was asked for
  kMissing,     // no file of that name
  kLink,        // a symbolic link (or another reparse point), refused under kNoLinks
  kNotRegular,  // a folder, pipe, device or socket
  kTooLarge,    // more than the limit
  kFailed,      // it could not be opened or read
};

enum class Links { kFollow, kNoLinks };

// The whole file into `bytes`, at most `limit` bytes (a larger one is kTooLarge). Under
// kNoLinks a link is never followed, not even one that points nowhere (kLink).
FileRead ReadRegularFile(const std::string& path, std::size_t limit, std::string& bytes,
                         Links links = Links::kFollow);

// At most `most` bytes of the file from byte `offset` on into `bytes`; `size` is set to the
// file's size as it was when opened. Anything but kRead leaves `bytes` empty.
FileRead ReadRegularFilePart(const std::string& path, std::uint64_t offset, std::size_t most,
                             std::string& bytes, std::uint64_t& size,
                             Links links = Links::kNoLinks);

// What a refused read says, for messages: "a symbolic link", "not a regular file", ...
const char* RefusalText(FileRead read);

}  // namespace pathinc
