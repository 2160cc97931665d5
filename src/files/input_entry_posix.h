// The entries of the input folder, on hosts whose folders are read with readdir.
#pragma once

#include <dirent.h>

namespace pathinc {

// Whether `entry` of the input folder is a regular file, or a link to one. The entry's own type
// answers without a call to the file system, except for a link or where the file system does
// not tell the type.
bool IsRegularInput(const dirent& entry);

}  // namespace pathinc
