/*
 * Runs the program under test through the shell in a temporary folder and collects its exit code
 * and both output streams. A test fills a ScratchFolder, passes it to RunPathinc, then inspects
 * the RunResult and the files left behind. The folder object must outlive those checks, since its
 * destructor deletes the tree.
 */
#include "support/program_run.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/golden.h"

namespace pathinc::testing {

namespace fs = std::filesystem;

// mkdtemp replaces the X's in the string itself and gives access to the owner alone. The modes are
// widened afterwards so that a run as user 65534 can enter and write.
ScratchFolder::ScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "pathinc-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  ::chmod(path_.c_str(), 0777);
  fs::create_directory(At("input"));
  fs::create_directory(At("output"));
  ::chmod(At("input").c_str(), 0777);
  ::chmod(At("output").c_str(), 0777);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Permissions a test took away would stop the removal.
  for (auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
    // chmod follows links, so a symlink is skipped to keep its target's permissions unchanged.
    if (!entry.is_symlink()) ::chmod(entry.path().c_str(), 0777);
  }
  fs::remove_all(path_, ignored);
}

void ScratchFolder::Write(const std::string& relative, const std::string& bytes) const {
  std::ofstream out(At(relative), std::ios::binary);
  out << bytes;
}

std::string ScratchFolder::Read(const std::string& relative) const {
  return ReadFileBytes(At(relative));
}

bool ScratchFolder::Exists(const std::string& relative) const {
  std::error_code ignored;
  // symlink_status looks at the link itself, so a dangling link counts as existing.
  return fs::exists(fs::symlink_status(At(relative), ignored));
}

std::vector<std::string> ScratchFolder::List(const std::string& relative) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(At(relative))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> RunResult::Headlines() const {
  std::vector<std::string> lines;
  std::istringstream in(err);
  std::string line;
  while (std::getline(in, line)) {
    // A report follows the prompt of the one before on the same line.
    std::size_t at = line.find("Untrapped Error #");
    if (at != std::string::npos) lines.push_back(line.substr(at));
  }
  return lines;
}

std::vector<std::string> RunResult::Tags() const {
  constexpr std::string_view kFollowing = "has occurred following execution of ";
  std::vector<std::string> tags;
  for (std::size_t at = err.find(kFollowing); at != std::string::npos;
       at = err.find(kFollowing, at + 1)) {
    // A tag is a fixed 8 characters, padding included, as in "WINMAIN "; text that ends sooner
    // gives a shorter one.
    tags.push_back(err.substr(at + kFollowing.size(), 8));
  }
  return tags;
}

RunResult RunPathinc(const ScratchFolder& folder, const std::string& answers,
                     const std::string& args, bool as_nobody) {
  folder.Write("answers.in", answers);
  // A run that hangs (waiting on a pipe, say) is ended after two minutes: exit code 137.
  std::string command = "cd '" + folder.path() + "' && timeout -s KILL 120 ";
  // Only root can switch users; otherwise the program runs as the current user.
  if (as_nobody && ::geteuid() == 0) {
    command += "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }
  // args goes in unquoted, so the shell splits it and the caller must quote blanks. The shell
  // opens the redirected files itself, before setpriv changes the user.
  command +=
      "'" + std::string(PATHINC_BINARY) + "' " + args + " <answers.in >stdout.out 2>stderr.out";
  int status = std::system(command.c_str());
  RunResult result;
  // WIFEXITED is false when the shell was ended by a signal, and the result is then -1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = folder.Read("stdout.out");
  result.err = folder.Read("stderr.out");
  std::error_code ignored;
  // Removed after reading, so that a listing of the folder shows only what the test and the
  // program put there.
  fs::remove(folder.At("answers.in"), ignored);
  fs::remove(folder.At("stdout.out"), ignored);
  fs::remove(folder.At("stderr.out"), ignored);
  return result;
}

}  // namespace pathinc::testing
