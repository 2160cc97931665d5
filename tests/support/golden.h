// Golden files: expected bytes kept under tests/data/golden.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace pathinc::testing {

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline std::string Golden(const std::string& name) {
  return ReadFileBytes(std::string(PATHINC_TEST_DATA) + "/golden/" + name);
}

// The wedge's include file as written for another figure name, e.g. "Open" for open.txt.
inline std::string WedgeFileNamed(const std::string& capitalised) {
  std::string text = Golden("wedge.inc");
  for (std::size_t at = text.find("Wedge"); at != std::string::npos;
       at = text.find("Wedge", at + capitalised.size())) {
    text.replace(at, 5, capitalised);
  }
  return text;
}

}  // namespace pathinc::testing
