#include "files/regular_file.h"

#include <cstdint>

namespace pathinc {

FileRead ReadRegularFile(const std::string& path, std::size_t limit, std::string& bytes,
                         Links links) {
  std::uint64_t size = 0;
  // One byte more than the limit tells a file that grew past it while it was read.
  const std::size_t most = limit < SIZE_MAX ? limit + 1 : limit;
  const FileRead read = ReadRegularFilePart(path, 0, most, bytes, size, links);
  if (read == FileRead::kRead && (size > limit || bytes.size() > limit)) {
    bytes.clear();
    return FileRead::kTooLarge;
  }
  return read;
}

const char* RefusalText(FileRead read) {
  switch (read) {
    case FileRead::kLink:
      return "a symbolic link";
    case FileRead::kNotRegular:
      return "not a regular file";
    case FileRead::kTooLarge:
      return "too large";
    case FileRead::kMissing:
      return "not found";
    case FileRead::kFailed:
      return "cannot be read";
    case FileRead::kRead:
      break;
  }
  return "";
}

}  // namespace pathinc
