#include "runtime/version.h"

// Written by the build at every build (cmake/build_info.cmake): PATHINC_VERSION_STRING,
// PATHINC_GIT_DESCRIBE (empty outside a git checkout) and PATHINC_BUILD_TYPE.
#include "pathinc_build_info.h"

namespace pathinc {

std::string VersionText() {
  std::string text = "pathinc " PATHINC_VERSION_STRING "\n";
  const std::string commit = PATHINC_GIT_DESCRIBE;
  if (!commit.empty()) text += "commit " + commit + "\n";
  const std::string build_type = PATHINC_BUILD_TYPE;
  text += "build type " + (build_type.empty() ? std::string("unspecified") : build_type) + "\n";
  return text;
}

}  // namespace pathinc
