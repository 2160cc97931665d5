// Whole small files read safely: only a regular file is read, checked on the open descriptor,
// and opening never waits (a pipe or a device put where a file was expected is refused, not
// read). Used wherever a file's bytes are read whole: SVG files and the .txt files the import
// may replace.
//
//   ReadRegularFile("input/a.svg", 1 << 20, bytes)        -> kRead, bytes = the file
//   ReadRegularFile("input/fifo.txt", ...)                 -> kNotRegular, nothing read
//   ReadRegularFile("input/link.txt", ..., kNoLinks)        -> kLink, nothing read
#pragma once

#include <cstddef>
#include <string>

namespace pathinc {

enum class FileRead {
  kRead,        // `bytes` holds the whole file
  kMissing,     // no file of that name (nor a link to nowhere, with kNoLinks)
  kLink,        // a symbolic link, refused under kNoLinks
  kNotRegular,  // a folder, pipe, device or socket
  kTooLarge,    // more than the limit
  kFailed,      // it could not be opened or read
};

enum class Links { kFollow, kNoLinks };

// The file's bytes into `bytes`, at most `limit`; under kNoLinks a link is never followed, even
// one that points nowhere (kLink).
FileRead ReadRegularFile(const std::string& path, std::size_t limit, std::string& bytes,
                         Links links = Links::kFollow);

// What a refused ReadRegularFile says, for messages: "a symbolic link", "not a regular file".
const char* RefusalText(FileRead read);

}  // namespace pathinc
