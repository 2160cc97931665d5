// The temporaries that stand in for an output until it is whole, on hosts with O_TMPFILE, flock
// and rename: named "<folder>/.pathinc-tmp.<16 hex digits>" (as short whatever the target's
// name) and locked while their writer runs, so that a later run can tell the ones left behind.
//
//   TemporaryName("output/star.inc") -> "output/.pathinc-tmp.3fa9c0d1e2b4a687"
#pragma once

#include <string>
#include <string_view>

namespace pathinc {

inline constexpr std::string_view kTemporaryPrefix = ".pathinc-tmp.";

// The folder of `path` ("." when it names none).
std::string FolderOf(const std::string& path);
// A new temporary name beside `path`.
std::string TemporaryName(const std::string& path);
// Whether an unnamed file (O_TMPFILE) can be given a name later.
bool CanNameUnnamedFiles();
// A new, locked, named temporary beside `path`; -1 when none can be made.
int CreateNamedTemporary(const std::string& path, std::string& name);
// Gives the unnamed file `fd` the name `name`; false (errno set) when the file system refuses.
bool NameUnnamedFile(int fd, const std::string& name);
// Removes the temporaries of `folder` that no running program holds (left by a killed run).
void RemoveStrayTemporaries(const char* folder);

}  // namespace pathinc
