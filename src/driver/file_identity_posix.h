// What tells one state of a file from another, on hosts with stat: a file replaced, rewritten
// or removed since it was looked at no longer matches.
#pragma once

#include <sys/stat.h>

#include <string>

namespace pathinc {

struct FileIdentity {
  bool known = false;
  bool regular = false;  // a regular file (reading it cannot block)
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  static FileIdentity Of(const std::string& path) {
    struct stat st {};
    FileIdentity id;
    if (::stat(path.c_str(), &st) != 0) return id;
    id.known = true;
    id.regular = S_ISREG(st.st_mode);
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modified = st.st_mtim;
    id.changed = st.st_ctim;
    return id;
  }
  bool Same(const FileIdentity& o) const {
    return known && o.known && regular == o.regular && device == o.device && inode == o.inode &&
           size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};

}  // namespace pathinc
