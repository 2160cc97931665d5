// File faults met by the whole program, run as a process with scripted answers: files that
// vanish, outputs that cannot be written, a run ended from a report, and a long run answered
// by `yes`. What must hold in every case: the reports name the right errors, in the right
// number, and no file is written that the run did not mean to write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/golden.h"
#include "support/program_run.h"
#include "support/text_count.h"

namespace pathinc {
namespace {

using testing::RunPathinc;
using testing::ScratchFolder;
using Headlines = std::vector<std::string>;
namespace fs = std::filesystem;

const std::string kWedge = "M 0 0 L 10 0 L 10 10 Z";
const std::string kCurves =
    "M 0 10 C 0 0 10 0 10 10 S 20 20 20 10 Q 15 0 10 0 T 5 5 0 0 A 5 30 1 0 10 10 Z";
const std::string kPrompt = "[OK/Cancel]? ";
const std::string kNotFound = "Untrapped Error #53 (File not found)";
const std::string kBadFile = "Untrapped Error #52 (Bad file name or number)";
const std::string kDenied = "Untrapped Error #70 (Permission denied)";
const std::string kPastEnd = "Untrapped Error #62 (Input past end)";
const std::string kSubscript = "Untrapped Error #9 (Subscript/Pointer out of range)";

using testing::CountOf;

// The program running in a folder, with its standard input written by the test while it runs:
// the test waits for a prompt, changes the folder, then answers.
class InteractiveRun {
 public:
  explicit InteractiveRun(const ScratchFolder& folder) {
    int to_child[2], from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(to_child[0], 0);
      ::dup2(from_child[1], 2);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::close(to_child[1]);
      ::close(from_child[0]);
      if (::chdir(folder.path().c_str()) != 0) ::_exit(126);
      ::execl(PATHINC_BINARY, PATHINC_BINARY, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    in_ = to_child[1];
    err_fd_ = from_child[0];
  }
  ~InteractiveRun() {
    if (pid_ > 0) Finish();
  }

  // Reads standard error until it holds `prompts` prompts in all. False when the program ended
  // first, or wrote nothing for a minute (it would be hanging).
  bool WaitForPrompts(std::size_t prompts) {
    while (CountOf(err_, kPrompt) < prompts) {
      pollfd p{err_fd_, POLLIN, 0};
      if (::poll(&p, 1, 60000) <= 0) return false;
      char buffer[4096];
      const ssize_t got = ::read(err_fd_, buffer, sizeof buffer);
      if (got <= 0) return false;
      err_.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
  }

  void Answer(const std::string& line) {
    ASSERT_EQ(::write(in_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }

  // Ends standard input, reads what is left of standard error and returns the exit code.
  int Finish() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(err_fd_, buffer, sizeof buffer)) > 0) {
      err_.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(err_fd_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  Headlines headlines() const {
    testing::RunResult r;
    r.err = err_;
    return r.Headlines();
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int err_fd_ = -1;
  std::string err_;
};

TEST(FileFaultsTest, InputRemovedAfterTheSearchIsConvertedFromEmptyData) {
  // The search lists every name before the first file is opened; a.txt, being empty, stops
  // the run at a report, and b.txt goes while the program waits for the answer.
  ScratchFolder dir;
  dir.Write("input/a.txt", "");
  dir.Write("input/b.txt", kWedge);
  InteractiveRun run(dir);
  ASSERT_TRUE(run.WaitForPrompts(1));
  ASSERT_TRUE(fs::remove(dir.At("input/b.txt")));
  run.Answer("\n");
  ASSERT_TRUE(run.WaitForPrompts(2));
  run.Answer("y\n");
  ASSERT_TRUE(run.WaitForPrompts(3));
  run.Answer("o\n");
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(run.headlines(), (Headlines{kPastEnd, kNotFound, kBadFile}));
  EXPECT_EQ(dir.List("output"), (std::vector<std::string>{"a.inc", "b.inc"}));
  EXPECT_EQ(dir.Read("output/b.inc"), "\r\n");
}

// Faults of files that the run meets and continues past: what is reported, in order, and
// what the output folder holds afterwards.
struct FaultCase {
  const char* name;
  std::function<void(const ScratchFolder&)> fault;  // applied after a.txt and b.txt are written
  bool as_nobody;                                   // so that file permissions apply
  Headlines reports;
  std::vector<std::pair<std::string, std::string>> outputs;  // file, bytes
  std::vector<std::string> listing;                          // of output/, when not empty
};

TEST(FileFaultsTest, FaultsThatTheRunContinuesPast) {
  const std::string kMissing = "Untrapped Error #76 (Path not found)";
  const std::string kFull = "Untrapped Error #61 (Disk full)";
  const FaultCase cases[] = {
      // Per file: the failed open, then the two writes (text, line end) to a file not open.
      {"no output folder",
       [](const ScratchFolder& dir) { fs::remove(dir.At("output")); },
       false,
       {kMissing, kBadFile, kBadFile, kMissing, kBadFile, kBadFile},
       {},
       {}},
      {"output path that is a folder",
       [](const ScratchFolder& dir) { fs::create_directory(dir.At("output/a.inc")); },
       false,
       {kDenied, kBadFile, kBadFile},
       {{"output/b.inc", testing::WedgeFileNamed("B")}},
       {"a.inc", "b.inc"}},
      {"read-only output folder keeps its old files",
       [](const ScratchFolder& dir) {
         dir.Write("output/a.inc", "from an earlier run");
         ::chmod(dir.At("output/a.inc").c_str(), 0444);
         ::chmod(dir.At("output").c_str(), 0555);
       },
       true,
       {kDenied, kBadFile, kBadFile, kDenied, kBadFile, kBadFile},
       {{"output/a.inc", "from an earlier run"}},
       {"a.inc"}},
      // A read-only output that already holds its text is no error; one that does not is
      // refused at its open, as in a read-only folder.
      {"read-only outputs: the one that holds its text is left alone",
       [](const ScratchFolder& dir) {
         dir.Write("output/a.inc", testing::WedgeFileNamed("A"));
         dir.Write("output/b.inc", "from an earlier run");
         ::chmod(dir.At("output/a.inc").c_str(), 0444);
         ::chmod(dir.At("output/b.inc").c_str(), 0444);
       },
       true,
       {kDenied, kBadFile, kBadFile},
       {{"output/a.inc", testing::WedgeFileNamed("A")}, {"output/b.inc", "from an earlier run"}},
       {"a.inc", "b.inc"}},
      // The open is refused and the read finds no file; empty path data gives only the line end.
      {"unreadable input is converted from empty data",
       [](const ScratchFolder& dir) { ::chmod(dir.At("input/a.txt").c_str(), 0); },
       true,
       {kDenied, kBadFile},
       {{"output/a.inc", "\r\n"}, {"output/b.inc", testing::WedgeFileNamed("B")}},
       {"a.inc", "b.inc"}},
      {"output on a full device is disk full",
       [](const ScratchFolder& dir) { fs::create_symlink("/dev/full", dir.At("output/a.inc")); },
       false,
       {kFull, kFull},
       {{"output/b.inc", testing::WedgeFileNamed("B")}},
       {"a.inc", "b.inc"}},
  };
  for (const FaultCase& c : cases) {
    ScratchFolder dir;
    dir.Write("input/a.txt", kWedge);
    dir.Write("input/b.txt", kWedge);
    c.fault(dir);
    testing::RunResult run = RunPathinc(dir, std::string(8, '\n'), "", c.as_nobody);
    EXPECT_EQ(run.exit_code, 0) << c.name;
    EXPECT_EQ(run.Headlines(), c.reports) << c.name;
    // Every file is opened, read and written by the batch loop, whichever thread converted it.
    EXPECT_EQ(run.Tags(), std::vector<std::string>(c.reports.size(), "WINMAIN ")) << c.name;
    for (const auto& [file, bytes] : c.outputs) EXPECT_EQ(dir.Read(file), bytes) << c.name;
    if (!c.listing.empty()) {
      EXPECT_EQ(dir.List("output"), c.listing) << c.name;
    }
  }
}

TEST(FileFaultsTest, CancelInTheMiddleKeepsEarlierFilesExactAndLaterOnesUntouched) {
  struct Case {
    const char* name;
    std::function<void(const ScratchFolder&)> fault;  // applied to c.txt's road
    Headlines reports;
  };
  const Case cases[] = {
      {"path data of c runs short",
       [](const ScratchFolder& dir) { dir.Write("input/c.txt", "M 0 0 L 10"); },
       {kSubscript}},
      {"output of c is a folder",
       [](const ScratchFolder& dir) { fs::create_directory(dir.At("output/c.inc")); },
       {kDenied}},
  };
  const auto fill = [](const ScratchFolder& dir) {
    dir.Write("input/a.txt", kWedge);
    dir.Write("input/b.txt", kCurves);
    dir.Write("input/c.txt", "M 0 0 L 10 10");
    dir.Write("input/d.txt", kWedge);
  };
  ScratchFolder reference;
  fill(reference);
  ASSERT_EQ(RunPathinc(reference, "").exit_code, 0);

  for (const Case& c : cases) {
    ScratchFolder dir;
    fill(dir);
    dir.Write("output/d.inc", "stale");
    c.fault(dir);
    testing::RunResult run = RunPathinc(dir, "c\n");
    EXPECT_EQ(run.exit_code, 255) << c.name;
    EXPECT_EQ(run.Headlines(), c.reports) << c.name;
    EXPECT_EQ(dir.Read("output/a.inc"), reference.Read("output/a.inc")) << c.name;
    EXPECT_EQ(dir.Read("output/b.inc"), reference.Read("output/b.inc")) << c.name;
    EXPECT_EQ(dir.Read("output/d.inc"), "stale") << c.name;
    EXPECT_FALSE(fs::is_regular_file(dir.At("output/c.inc"))) << c.name;
  }
}

TEST(FileFaultsTest, TenThousandReportsAnsweredByYes) {
  // Every file is a number short, so the builder and the generator report once each.
  constexpr int kFiles = 10000;
  ScratchFolder dir;
  char name[32];
  for (int i = 0; i < kFiles; ++i) {
    std::snprintf(name, sizeof name, "input/f%05d.txt", i);
    dir.Write(name, "M 0 0 L 10 5 L 10");
  }
  ScratchFolder one;
  one.Write("input/f00000.txt", "M 0 0 L 10 5 L 10");
  ASSERT_EQ(RunPathinc(one, "\n\n").exit_code, 0);
  const std::string template_text = one.Read("output/f00000.inc");
  ASSERT_NE(template_text.find("Sub F00000Figure"), std::string::npos);

  const std::string command =
      "cd '" + dir.path() + "' && yes | '" + PATHINC_BINARY + "' >/dev/null 2>stderr.out";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string err = dir.Read("stderr.out");
  EXPECT_EQ(CountOf(err, kSubscript), 2u * kFiles);
  EXPECT_EQ(CountOf(err, "Untrapped Error #"), 2u * kFiles);

  ASSERT_EQ(dir.List("output").size(), static_cast<std::size_t>(kFiles));
  for (int i = 0; i < kFiles; ++i) {
    char figure[16];
    std::snprintf(figure, sizeof figure, "F%05d", i);
    std::string expected = template_text;
    for (std::size_t at = expected.find("F00000"); at != std::string::npos;
         at = expected.find("F00000", at + 6)) {
      expected.replace(at, 6, figure);
    }
    std::snprintf(name, sizeof name, "output/f%05d.inc", i);
    ASSERT_EQ(dir.Read(name), expected) << name;
  }
}

}  // namespace
}  // namespace pathinc
