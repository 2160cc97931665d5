#include "files/file_identity.h"

namespace pathinc {

// On Windows the run keeps to one thread and nothing is made ahead of its turn: no file needs
// telling apart from its earlier state.
FileIdentity FileIdentity::Of(const std::string&) {
  return {};
}

bool FileIdentity::Same(const FileIdentity&) const {
  return false;
}

}  // namespace pathinc
