// Folders made by someone else: links and special files where the program reads or writes,
// names that no file system keeps twice, control bytes in names, reports whose explanation must
// reach a user who cannot answer. Each ends in a clear answer, with nothing written outside the
// folder and nothing waiting for ever.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace pathinc {
namespace {

namespace fs = std::filesystem;
using testing::RunPathinc;
using testing::RunResult;
using testing::ScratchFolder;

const std::string kSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='10' "
    "height='5'/></svg>";
const std::string kWedge = "M 0 0 L 10 0 L 10 10 Z";

// A place outside the scratch folder, unique to the test, removed afterwards.
struct Outside {
  Outside() : path(fs::temp_directory_path() / ("pathinc-outside-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Outside() { fs::remove_all(path); }
  fs::path path;
};

TEST(UntrustedFolderTest, TheImportNeverWritesThroughALinkOrIntoASpecialFile) {
  struct Case {
    const char* name;
    void (*place)(const ScratchFolder& dir, const fs::path& outside);
    std::string error;
  };
  const Case cases[] = {
      {"a link to nowhere outside the folder",
       [](const ScratchFolder& dir, const fs::path& outside) {
         fs::create_symlink(outside / "authorized_keys", dir.At("input/icon.txt"));
       },
       "input/icon.txt: error: not replaced: a symbolic link"},
      {"a link to a file outside that carries the import's note",
       [](const ScratchFolder& dir, const fs::path& outside) {
         std::FILE* f = std::fopen((outside / "authorized_keys").c_str(), "wb");
         std::fputs("M 0 0\r\n# Imported from icon.svg by pathinc --import-svg; replaced when "
                    "imported again\r\n", f);
         std::fclose(f);
         fs::create_symlink(outside / "authorized_keys", dir.At("input/icon.txt"));
       },
       "input/icon.txt: error: not replaced: a symbolic link"},
      {"a FIFO",
       [](const ScratchFolder& dir, const fs::path&) {
         ASSERT_EQ(::mkfifo(dir.At("input/icon.txt").c_str(), 0644), 0);
       },
       "input/icon.txt: error: not replaced: not a regular file"},
      {"a folder",
       [](const ScratchFolder& dir, const fs::path&) {
         fs::create_directory(dir.At("input/icon.txt"));
       },
       "input/icon.txt: error: not replaced: not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outside outside;
    const auto before = [&] {
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(outside.path)) {
        names.push_back(entry.path().filename().string() + ":" +
                        std::to_string(fs::file_size(entry.path())));
      }
      return names;
    };
    ScratchFolder dir;
    dir.Write("input/icon.svg", kSvg);
    dir.Write("input/other.svg", kSvg);
    c.place(dir, outside.path);
    const std::vector<std::string> outside_before = before();
    const fs::file_status placed = fs::symlink_status(dir.At("input/icon.txt"));
    const RunResult run = RunPathinc(dir, "", "--import-svg");
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_NE(run.err.find(c.error + "\n"), std::string::npos) << run.err;
    // The other SVG file is imported and converted all the same.
    EXPECT_TRUE(dir.Exists("output/other.inc"));
    // Nothing changed outside, nor at the refused name.
    EXPECT_EQ(before(), outside_before);
    EXPECT_EQ(fs::symlink_status(dir.At("input/icon.txt")).type(), placed.type());
  }
}

TEST(UntrustedFolderTest, SpecialFilesWhereTheBatchReadsOrWritesNeverStopTheRun) {
  // A FIFO with no writer among the inputs is passed over as any special file; a FIFO with no
  // reader in place of an output is refused at once (error 75) instead of waited on.
  ScratchFolder dir;
  dir.Write("input/a.txt", kWedge);
  dir.Write("input/c.txt", kWedge);
  ASSERT_EQ(::mkfifo(dir.At("input/b.txt").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(dir.At("output/c.inc").c_str(), 0644), 0);
  const RunResult run = RunPathinc(dir, "\n\n\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // As after any refused open, the writes that follow report error 52.
  const std::vector<std::string> refused = {"Untrapped Error #75 (Path/file access error)",
                                            "Untrapped Error #52 (Bad file name or number)",
                                            "Untrapped Error #52 (Bad file name or number)"};
  EXPECT_EQ(run.Headlines(), refused) << run.err;
  EXPECT_NE(run.err.find("input/b.txt: warning: passed over: not a regular file\n"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(dir.Exists("output/a.inc"));
  EXPECT_EQ(fs::symlink_status(dir.At("output/c.inc")).type(), fs::file_type::fifo);
}

TEST(UntrustedFolderTest, LongNamesConvertOnEveryRun) {
  // Names up to the file system's 255 bytes: a temporary's name never grows with the target's.
  const std::string figure(251, 'n');  // 251 + ".txt" = 255 bytes
  const std::string svg(243, 's');     // 243 + ".svg" = 247, the .txt 247 bytes
  ScratchFolder dir;
  dir.Write("input/" + figure + ".txt", kWedge);
  dir.Write("input/" + svg + ".svg", kSvg);
  for (int run_number = 0; run_number < 2; ++run_number) {
    SCOPED_TRACE(run_number);
    const RunResult run = RunPathinc(dir, "", "--import-svg");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(run.Headlines().empty()) << run.err;
    EXPECT_TRUE(dir.Exists("output/" + figure + ".inc"));
    EXPECT_TRUE(dir.Exists("output/" + svg + ".inc"));
  }
  for (const std::string& name : dir.List("output")) {
    EXPECT_EQ(name.find(".pathinc-tmp."), std::string::npos) << name;
  }
}

TEST(UntrustedFolderTest, AReportsExplanationComesBeforeIt) {
  // Run with no one to answer: the first report ends the run, so its explanation must be
  // said before it, or never.
  ScratchFolder dir;
  dir.Write("input/p.txt", "M 10-5");
  const RunResult run = RunPathinc(dir, "");
  EXPECT_EQ(run.exit_code, 255);
  const std::size_t warning = run.err.find(
      "input/p.txt:1:3: warning: only the beginning '10' of '10-5' is read as a number");
  const std::size_t report = run.err.find("Untrapped Error #9");
  ASSERT_NE(warning, std::string::npos) << run.err;
  ASSERT_NE(report, std::string::npos) << run.err;
  EXPECT_LT(warning, report);

  // Answered, the warning is said once, before the first report.
  const RunResult answered = RunPathinc(dir, "\n\n\n");
  EXPECT_EQ(answered.exit_code, 0);
  EXPECT_EQ(answered.Headlines().size(), 2u);
  const std::size_t first = answered.err.find("warning: only the beginning");
  EXPECT_LT(first, answered.err.find("Untrapped Error #9"));
  EXPECT_EQ(answered.err.find("warning: only the beginning", first + 1), std::string::npos);
  EXPECT_NE(answered.err.find("pathinc: 1 file converted, 1 with reports, 1 warning"),
            std::string::npos);
}

TEST(UntrustedFolderTest, WhatAFileSaysIsBoundedWhateverItsSize) {
  // A token of 20 MiB that is no command: one short warning, quoting 80 bytes of it.
  ScratchFolder dir;
  dir.Write("input/big.txt", "M 0 0 L 1 1 " + std::string(20 << 20, '@') + " Z");
  const RunResult run = RunPathinc(dir, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_LT(run.err.size(), 1000u) << run.err.substr(0, 1000);
  EXPECT_NE(run.err.find("'" + std::string(80, '@') + "\xE2\x80\xA6' (20,971,520 bytes) is no command"),
            std::string::npos);
}

}  // namespace
}  // namespace pathinc
