/*
 * Takes a snapshot of a file's metadata with one stat call and compares two snapshots field by
 * field, never reading the contents.
 */
#include <sys/stat.h>

#include <algorithm>
#include <iterator>

#include "files/file_identity.h"

namespace pathinc {

FileIdentity FileIdentity::Of(const std::string& path) {
  struct stat st {};
  FileIdentity id;
  // A failed stat leaves `known` false, so this result matches nothing, not even itself. Links are
  // followed: the marks are those of the file they lead to.
  if (::stat(path.c_str(), &st) != 0) return id;
  id.known = true;
  id.regular = S_ISREG(st.st_mode);
  id.size = st.st_size < 0 ? 0 : static_cast<std::uint64_t>(st.st_size);
  id.marks[0] = static_cast<std::uint64_t>(st.st_dev);
  id.marks[1] = static_cast<std::uint64_t>(st.st_ino);
  id.marks[2] = static_cast<std::uint64_t>(st.st_mtim.tv_sec);
  id.marks[3] = static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
  // The change time also moves when a rewrite of equal length has its modification time set back.
  id.marks[4] = static_cast<std::uint64_t>(st.st_ctim.tv_sec);
  id.marks[5] = static_cast<std::uint64_t>(st.st_ctim.tv_nsec);
  return id;
}

bool FileIdentity::Same(const FileIdentity& other) const {
  return known && other.known && regular == other.regular && size == other.size &&
         std::equal(std::begin(marks), std::end(marks), std::begin(other.marks));
}

}  // namespace pathinc
