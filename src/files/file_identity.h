// What tells one state of a file from another: a file replaced, rewritten or removed since it
// was looked at no longer matches. Work made from a file ahead of its turn is used in the turn
// only when the file is still the one that was read.
//
//   FileIdentity before = FileIdentity::Of("input/a.txt");
//   ... input/a.txt rewritten ...
//   FileIdentity::Of("input/a.txt").Same(before) -> false
#pragma once

#include <cstdint>
#include <string>

namespace pathinc {

struct FileIdentity {
  bool known = false;    // the host told; never Same where it cannot
  bool regular = false;  // a regular file (reading it cannot block)
  std::uint64_t size = 0;
  // The host's own marks of the file (device, inode, modification and change times).
  std::uint64_t marks[6] = {};

  static FileIdentity Of(const std::string& path);
  bool Same(const FileIdentity& other) const;
};

}  // namespace pathinc
