// A small tmpfs mounted on a folder for the life of the object, to fill a disk in a test
// (mounting needs root: check mounted() and skip without it).
#pragma once

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <string>

namespace pathinc::testing {

class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& at, const char* size) : at_(at) {
    mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0,
                       (std::string("size=") + size + ",mode=0777").c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  unsigned long long FreeBytes() const {
    struct statvfs info {};
    ::statvfs(at_.c_str(), &info);
    return static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
  }

 private:
  std::string at_;
  bool mounted_ = false;
};

}  // namespace pathinc::testing
