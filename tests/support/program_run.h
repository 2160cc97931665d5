// Runs the pathinc binary in a scratch folder of its own, with scripted standard input.
#pragma once

#include <string>
#include <vector>

namespace pathinc::testing {

class ScratchFolder {
 public:
  ScratchFolder();  // a new empty folder, with input/ and output/ inside
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string At(const std::string& relative) const { return path_ + "/" + relative; }
  void Write(const std::string& relative, const std::string& bytes) const;
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // The names in a sub-folder, sorted.
  std::vector<std::string> List(const std::string& relative) const;

 private:
  std::string path_;
};

struct RunResult {
  int exit_code = -1;
  std::string out;  // standard output
  std::string err;  // standard error: the reports and prompts
  // The first line of each report, e.g. "Untrapped Error #62 (Input past end)".
  std::vector<std::string> Headlines() const;
  // The tag each report names, e.g. "WINMAIN ".
  std::vector<std::string> Tags() const;
};

// Runs the binary in `folder` with `answers` as standard input and `args` as arguments. When
// `as_nobody` is set and the test runs as root, the program runs as user nobody, so that file
// permissions apply.
RunResult RunPathinc(const ScratchFolder& folder, const std::string& answers,
                     const std::string& args = "", bool as_nobody = false);

}  // namespace pathinc::testing
