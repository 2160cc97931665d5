#include "driver/regular_file.h"

namespace pathinc {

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
