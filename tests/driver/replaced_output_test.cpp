// An output replaces the file of its name only once it is whole: a full disk or a killed run
// leave the previous file as it was, and no temporary stays behind after the next run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "files/host_files.h"
#include "support/golden.h"
#include "support/program_run.h"
#include "support/small_file_system.h"

namespace pathinc {
namespace {

using testing::RunPathinc;
using testing::ScratchFolder;
using testing::SmallFileSystem;
using Headlines = std::vector<std::string>;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

const std::string kWedge = "M 0 0 L 10 0 L 10 10 Z";
const std::string kDiskFull = "Untrapped Error #61 (Disk full)";
const std::string kPrevious = "the previous run's output\r\n";

// Whether `file` still holds the previous run's output (without printing megabytes otherwise).
::testing::AssertionResult HoldsThePreviousOutput(const ScratchFolder& dir, const char* file) {
  const std::string bytes = dir.Read(file);
  if (bytes == kPrevious) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << file << " holds " << bytes.size() << " other bytes";
}

// Path data whose include file is several megabytes per thousand segments.
std::string LongPath(int segments) {
  std::string data = "M 0 0";
  for (int i = 0; i < segments; ++i) {
    data += " L " + std::to_string(i % 997) + "." + std::to_string(i % 7) + " " +
            std::to_string((i * 31) % 1009);
  }
  return data;
}

TEST(ReplacedOutputTest, PiecesAppearTogetherAtCloseAndNotAtAll) {
  enum class End { kClose, kAbandon, kDestroy };
  struct Case {
    const char* name;
    End end;
    const char* expected;
  };
  const Case cases[] = {
      {"closed", End::kClose, "one, two, three\r\n"},
      {"abandoned", End::kAbandon, "the previous run's output\r\n"},
      {"destroyed while open", End::kDestroy, "the previous run's output\r\n"},
  };
  for (const Case& c : cases) {
    ScratchFolder dir;
    dir.Write("output/a.inc", kPrevious);
    {
      Reports reports;
      DataFile file(reports);
      file.OpenForWriting(dir.At("output/a.inc"));
      for (const char* piece : {"one, ", "two, ", "three", "\r\n"}) {
        file.Write(piece);
        EXPECT_EQ(dir.Read("output/a.inc"), kPrevious) << c.name;
      }
      if (c.end == End::kClose) file.Close();
      if (c.end == End::kAbandon) file.Abandon();
    }
    EXPECT_EQ(dir.Read("output/a.inc"), c.expected) << c.name;
    EXPECT_EQ(dir.List("output"), (Names{"a.inc"})) << c.name;
  }
}

TEST(ReplacedOutputTest, FullDiskKeepsThePreviousFileAndLeavesNoTemporary) {
  ScratchFolder dir;
  SmallFileSystem disk(dir.At("output"), "256k");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
  dir.Write("input/big.txt", LongPath(3000));    // over a megabyte of text
  dir.Write("input/fresh.txt", LongPath(3000));  // no file of that name before
  dir.Write("input/small.txt", kWedge);
  dir.Write("output/big.inc", kPrevious);
  const unsigned long long free_before = disk.FreeBytes();

  testing::RunResult run = RunPathinc(dir, std::string(8, '\n'));
  EXPECT_EQ(run.exit_code, 0);
  // The text, then the line end, each refused by the full disk, for both large files.
  EXPECT_EQ(run.Headlines(), (Headlines{kDiskFull, kDiskFull, kDiskFull, kDiskFull}));
  EXPECT_TRUE(HoldsThePreviousOutput(dir, "output/big.inc"));
  EXPECT_EQ(dir.Read("output/small.inc"), testing::WedgeFileNamed("Small"));
  EXPECT_EQ(dir.List("output"), (Names{"big.inc", "small.inc"}));
  // The failed temporaries gave their space back.
  EXPECT_GE(disk.FreeBytes() + 64 * 1024, free_before);

  // Cancel at the first report: the run ends there, the previous file intact.
  dir.Write("output/big.inc", kPrevious);
  fs::remove(dir.At("output/small.inc"));
  run = RunPathinc(dir, "c\n");
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.Headlines(), (Headlines{kDiskFull}));
  EXPECT_TRUE(HoldsThePreviousOutput(dir, "output/big.inc"));
  EXPECT_EQ(dir.List("output"), (Names{"big.inc"}));
}

// A read-only output that already holds its text is no error, also one whose text would go to
// its file in pieces; one that does not hold it is refused, as ever, and kept.
TEST(ReplacedOutputTest, AReadOnlyOutputThatHoldsItsTextIsLeftAlone) {
  ScratchFolder dir;
  dir.Write("input/big.txt", LongPath(3000));  // a text of more than one piece
  dir.Write("input/small.txt", kWedge);
  ASSERT_EQ(RunPathinc(dir, "").exit_code, 0);
  const std::string big = dir.Read("output/big.inc");
  ASSERT_GT(big.size(), std::size_t{256} << 10);
  ::chmod(dir.At("output/big.inc").c_str(), 0444);
  ::chmod(dir.At("output/small.inc").c_str(), 0444);
  const auto written = fs::last_write_time(dir.At("output/big.inc"));
  // In its turn (where a large text goes out in pieces) and converted ahead.
  for (const char* jobs : {"--jobs 1", "--jobs 2"}) {
    testing::RunResult run = RunPathinc(dir, "", jobs, true);
    EXPECT_EQ(run.exit_code, 0) << jobs << run.err;
    EXPECT_TRUE(run.Headlines().empty()) << jobs << run.err;
    EXPECT_TRUE(dir.Read("output/big.inc") == big) << jobs;
    EXPECT_EQ(fs::last_write_time(dir.At("output/big.inc")), written) << jobs;
  }
  if (::geteuid() != 0) GTEST_SKIP() << "the refusal needs another user than the files' owner";
  dir.Write("input/big.txt", LongPath(2999));
  const testing::RunResult run = RunPathinc(dir, std::string(8, '\n'), "--jobs 1", true);
  EXPECT_EQ(run.Headlines(), (Headlines{"Untrapped Error #70 (Permission denied)",
                                        "Untrapped Error #52 (Bad file name or number)",
                                        "Untrapped Error #52 (Bad file name or number)"}));
  EXPECT_TRUE(dir.Read("output/big.inc") == big);
}

// The names of the files that process `pid` has open under `folder`.
std::vector<std::string> OpenFilesUnder(pid_t pid, const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ignored;
  for (const auto& entry :
       fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored)) {
    const std::string target = fs::read_symlink(entry.path(), ignored).string();
    if (target.rfind(folder + "/", 0) == 0) found.push_back(entry.path().string());
  }
  return found;
}

TEST(ReplacedOutputTest, RunKilledWhileWritingKeepsThePreviousFile) {
  ScratchFolder dir;
  dir.Write("input/big.txt", LongPath(1000000));  // an output of over 100 MB
  dir.Write("output/big.inc", kPrevious);
  const std::string output = fs::canonical(dir.At("output")).string();

  // Killed once its output has bytes but is not whole yet. A loaded machine may let a run
  // write its whole output between two looks: then the run is tried again.
  bool caught_writing = false;
  for (int attempt = 0; attempt < 5 && !caught_writing; ++attempt) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
      ::execl(PATHINC_BINARY, PATHINC_BINARY, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!caught_writing && std::chrono::steady_clock::now() < give_up) {
      for (const std::string& fd : OpenFilesUnder(pid, output)) {
        struct stat info {};
        if (::stat(fd.c_str(), &info) == 0 && info.st_size > (1 << 20)) caught_writing = true;
      }
      if (!caught_writing && ::waitpid(pid, nullptr, WNOHANG) == pid) break;
      std::this_thread::yield();
    }
    if (caught_writing) {
      ::kill(pid, SIGKILL);
      int status = 0;
      ::waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status));
    } else {
      // The run finished: put the previous file back for the next try.
      dir.Write("output/big.inc", kPrevious);
    }
  }
  ASSERT_TRUE(caught_writing) << "the program was never seen in the middle of its write";

  EXPECT_TRUE(HoldsThePreviousOutput(dir, "output/big.inc"));
  // The next run, on other data, leaves only whole outputs.
  fs::remove(dir.At("input/big.txt"));
  dir.Write("input/small.txt", kWedge);
  ASSERT_EQ(RunPathinc(dir, "").exit_code, 0);
  EXPECT_EQ(dir.List("output"), (Names{"big.inc", "small.inc"}));
  EXPECT_TRUE(HoldsThePreviousOutput(dir, "output/big.inc"));
}

TEST(ReplacedOutputTest, TemporariesLeftByAKilledRunAreRemovedButNotThoseInUse) {
  ScratchFolder dir;
  dir.Write("input/small.txt", kWedge);
  dir.Write("output/.pathinc-tmp.small.inc.4242.0.17", "half of a");
  dir.Write("output/.pathinc-tmp.gone.inc.4242.1.17", "half of b");
  dir.Write("output/.pathinc-tmp.busy.inc.4243.0.17", "being written");
  dir.Write("output/pathinc-tmp.kept.inc", "not one of ours");
  // Another run, still writing, holds its temporary locked.
  const int busy = ::open(dir.At("output/.pathinc-tmp.busy.inc.4243.0.17").c_str(), O_RDONLY);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(::flock(busy, LOCK_EX), 0);

  ASSERT_EQ(RunPathinc(dir, "").exit_code, 0);
  ::close(busy);
  EXPECT_EQ(dir.List("output"),
            (Names{".pathinc-tmp.busy.inc.4243.0.17", "pathinc-tmp.kept.inc", "small.inc"}));
  EXPECT_EQ(dir.Read("output/small.inc"), testing::WedgeFileNamed("Small"));
}

TEST(ReplacedOutputTest, ReplacementKeepsModeAndWritesThroughLinks) {
  struct Case {
    const char* name;
    void (*prepare)(const ScratchFolder&);  // sets up output/a.inc
    const char* other;                      // a second name of the same file, or null
  };
  const Case cases[] = {
      {"plain file, mode 0640",
       [](const ScratchFolder& dir) {
         dir.Write("output/a.inc", kPrevious);
         ::chmod(dir.At("output/a.inc").c_str(), 0640);
       },
       nullptr},
      {"symbolic link to a file elsewhere",
       [](const ScratchFolder& dir) {
         dir.Write("elsewhere.inc", kPrevious);
         fs::create_symlink(dir.At("elsewhere.inc"), dir.At("output/a.inc"));
       },
       "elsewhere.inc"},
      {"second hard link",
       [](const ScratchFolder& dir) {
         dir.Write("output/a.inc", kPrevious);
         fs::create_hard_link(dir.At("output/a.inc"), dir.At("linked.inc"));
       },
       "linked.inc"},
  };
  for (const Case& c : cases) {
    ScratchFolder dir;
    dir.Write("input/a.txt", kWedge);
    c.prepare(dir);
    const fs::file_status before = fs::symlink_status(dir.At("output/a.inc"));
    ASSERT_EQ(RunPathinc(dir, "").exit_code, 0) << c.name;
    const std::string expected = testing::WedgeFileNamed("A");
    EXPECT_EQ(dir.Read("output/a.inc"), expected) << c.name;
    const fs::file_status after = fs::symlink_status(dir.At("output/a.inc"));
    EXPECT_EQ(after.type(), before.type()) << c.name;
    EXPECT_EQ(after.permissions(), before.permissions()) << c.name;
    if (c.other != nullptr) {
      EXPECT_EQ(dir.Read(c.other), expected) << c.name;
    }
    EXPECT_EQ(dir.List("output"), (Names{"a.inc"})) << c.name;
  }
}

}  // namespace
}  // namespace pathinc

namespace pathinc {
namespace {

// The file under a name and the time it was last written: a replacement gives another inode.
std::pair<ino_t, long long> WrittenAt(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return {0, -1};
  return {info.st_ino,
          static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
}

// Sets a file's time stamp a day back, so that a rewrite cannot keep it by chance.
void Backdate(const std::string& path) {
  const timespec day_ago[2] = {{::time(nullptr) - 86400, 0}, {::time(nullptr) - 86400, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), day_ago, 0), 0);
}

TEST(ReplacedOutputTest, OutputsThatWouldNotChangeAreLeftAlone) {
  // Small and large outputs, and the .txt an import writes: a second run with the same inputs
  // writes none of them (time stamps kept); a changed input rewrites its output alone.
  ScratchFolder dir;
  dir.Write("input/a.txt", kWedge);
  dir.Write("input/b.txt", LongPath(20000));  // written in pieces
  dir.Write("input/c.svg",
            "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='10' "
            "height='5'/></svg>");
  ASSERT_EQ(RunPathinc(dir, "", "--import-svg").exit_code, 0);
  const Names files = {"output/a.inc", "output/b.inc", "output/c.inc", "input/c.txt"};
  std::vector<std::string> bytes;
  for (const std::string& file : files) {
    bytes.push_back(dir.Read(file));
    // (The .txt stays newer than its SVG file, as an import leaves it.)
    if (file.starts_with("output/")) Backdate(dir.At(file));
  }
  std::vector<std::pair<ino_t, long long>> stamps;
  for (const std::string& file : files) stamps.push_back(WrittenAt(dir.At(file)));

  testing::RunResult again = RunPathinc(dir, "", "--import-svg");
  EXPECT_EQ(again.exit_code, 0);
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(dir.Read(files[i]), bytes[i]) << files[i];
    EXPECT_EQ(WrittenAt(dir.At(files[i])), stamps[i]) << files[i];
  }

  // One input changed, and a path that warns, so that the summary is said.
  dir.Write("input/a.txt", "M 0 0 L 20 0 L 20 10 Z");
  dir.Write("input/w.txt", "M 0 0 L 1 1 l 2 2");
  testing::RunResult changed = RunPathinc(dir, "");
  EXPECT_EQ(changed.exit_code, 0);
  EXPECT_NE(WrittenAt(dir.At("output/a.inc")), stamps[0]);
  EXPECT_EQ(WrittenAt(dir.At("output/b.inc")), stamps[1]);
  EXPECT_NE(changed.err.find("pathinc: 4 files converted, 0 with reports, 1 warning, "
                             "2 outputs unchanged\n"),
            std::string::npos)
      << changed.err;
  for (const std::string& name : dir.List("output")) {
    EXPECT_EQ(name.find(".pathinc-tmp."), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace pathinc
