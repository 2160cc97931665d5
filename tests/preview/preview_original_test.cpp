// The original of an imported figure: the file read only when it is a regular file of its own
// and the import accepts it, and then embedded as it is.
#include "preview/preview_original.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/program_run.h"

namespace pathinc {
namespace {

namespace fs = std::filesystem;

TEST(PreviewOriginalTest, ShownOnlyWhenTheImportAcceptsIt) {
  testing::ScratchFolder dir;
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  dir.Write("input/ok.svg", "<svg viewBox=\"0 0 9 9\"><rect width=\"9\" height=\"9\"/></svg>");
  dir.Write("input/bad.svg", "<svg><rect");
  dir.Write("input/empty.svg", "<svg viewBox=\"0 0 9 9\"><text>hi</text></svg>");
  dir.Write("input/html.svg", "<html><body/></html>");
  // UTF-16 without a byte order mark, which a browser reads only with one.
  std::string wide;
  const std::string narrow = "<svg viewBox=\"0 0 9 9\"><rect width=\"9\" height=\"9\"/></svg>";
  for (const char c : narrow) {
    wide += c;
    wide += '\0';
  }
  dir.Write("input/wide.svg", wide);
  const struct {
    const char* name;
    std::string bytes;
    const char* withheld;
  } kCases[] = {
      {"ok.svg", "<svg viewBox=\"0 0 9 9\"><rect width=\"9\" height=\"9\"/></svg>", ""},
      {"wide.svg", "\xFF\xFE" + wide, ""},
      {"bad.svg", "", "the import does not accept input/bad.svg: "},
      {"empty.svg", "", "the import does not accept input/empty.svg: nothing drawable"},
      {"html.svg", "", "the import does not accept input/html.svg: "},
      {"missing.svg", "", "input/missing.svg cannot be read"},
  };
  for (const auto& c : kCases) {
    const PreviewOriginal original = LoadPreviewOriginal(c.name);
    EXPECT_EQ(original.bytes, c.bytes) << c.name;
    EXPECT_TRUE(original.withheld.starts_with(c.withheld)) << original.withheld;
    EXPECT_EQ(original.withheld.empty(), *c.withheld == '\0') << c.name;
  }
  fs::current_path(previous);
}

}  // namespace
}  // namespace pathinc
