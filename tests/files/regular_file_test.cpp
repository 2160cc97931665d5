/*
 * Runs the two readers of regular files against a scratch folder of awkward entries and checks the
 * outcome, the bytes and, for the part reader, the size. Each test builds its own folder, then
 * walks a table of cases. The outputs start with stale values, so a reader that leaves them
 * untouched on failure is caught.
 */
#include "files/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/program_run.h"

namespace pathinc {
namespace {

namespace fs = std::filesystem;

// A folder with a file, links to it and to nowhere, a pipe with no writer and a folder.
struct Places {
  Places() {
    dir.Write("input/a.svg", "0123456789");
    fs::create_symlink(dir.At("input/a.svg"), dir.At("input/link.svg"));
    // The target is never created, so the link exists but following it finds nothing.
    fs::create_symlink(dir.At("input/gone.svg"), dir.At("input/dangling.svg"));
    // A blocking open of this pipe for reading would hang the test.
    EXPECT_EQ(::mkfifo(dir.At("input/pipe.svg").c_str(), 0600), 0);
    fs::create_directory(dir.At("input/folder.svg"));
  }
  std::string At(const char* name) const { return dir.At(std::string("input/") + name); }
  testing::ScratchFolder dir;
};

TEST(RegularFileTest, APartIsReadOnlyFromARegularFileOfItsOwn) {
  const Places places;
  const struct {
    const char* name;
    std::uint64_t offset;
    std::size_t most;
    FileRead read;
    const char* bytes;
  } kCases[] = {
      {"a.svg", 0, 100, FileRead::kRead, "0123456789"},
      {"a.svg", 3, 4, FileRead::kRead, "3456"},
      {"a.svg", 20, 4, FileRead::kRead, ""},
      {"link.svg", 0, 100, FileRead::kLink, ""},
      {"dangling.svg", 0, 100, FileRead::kLink, ""},
      {"pipe.svg", 0, 100, FileRead::kNotRegular, ""},  // opened without waiting
      {"folder.svg", 0, 100, FileRead::kNotRegular, ""},
      {"missing.svg", 0, 100, FileRead::kMissing, ""},
  };
  for (const auto& c : kCases) {
    std::string bytes = "old";
    std::uint64_t size = 99;
    EXPECT_EQ(ReadRegularFilePart(places.At(c.name), c.offset, c.most, bytes, size), c.read)
        << c.name;
    EXPECT_EQ(bytes, c.bytes) << c.name;
    // The size is the whole file's, not the part's: offset 3 with most 4 gives "3456" but size 10,
    // and offset 20, past the end, still counts as read, with no bytes.
    EXPECT_EQ(size, c.read == FileRead::kRead ? 10u : 0u) << c.name;
  }
}

TEST(RegularFileTest, AWholeFileWithinItsLimit) {
  const Places places;
  const struct {
    const char* name;
    // The limit is inclusive: ten bytes pass at 10, while at 9 nothing is handed back, not a
    // cut-off start.
    std::size_t limit;
    Links links;
    FileRead read;
  } kCases[] = {
      {"a.svg", 10, Links::kFollow, FileRead::kRead},
      {"a.svg", 9, Links::kFollow, FileRead::kTooLarge},
      {"link.svg", 10, Links::kFollow, FileRead::kRead},
      {"link.svg", 10, Links::kNoLinks, FileRead::kLink},
      {"dangling.svg", 10, Links::kFollow, FileRead::kMissing},
      {"dangling.svg", 10, Links::kNoLinks, FileRead::kLink},
      {"pipe.svg", 10, Links::kFollow, FileRead::kNotRegular},
      {"folder.svg", 10, Links::kFollow, FileRead::kNotRegular},
  };
  for (const auto& c : kCases) {
    std::string bytes = "old";
    EXPECT_EQ(ReadRegularFile(places.At(c.name), c.limit, bytes, c.links), c.read) << c.name;
    EXPECT_EQ(bytes, c.read == FileRead::kRead ? "0123456789" : "") << c.name;
  }
}

}  // namespace
}  // namespace pathinc
