// The text of --version, put together from what the build recorded:
//
//   pathinc 1.0.0                  the version of the project
//   commit v1.0.0-3-gf9fa67b       `git describe` of the checkout it was built from (a line
//                                  left out when built outside a git checkout, e.g. a tarball)
//   build type Release             the CMake build type (configuration)
#pragma once

#include <string>

namespace pathinc {

// "pathinc <version>" and the lines above, each ended by a line feed.
std::string VersionText();

}  // namespace pathinc
