// `pathinc --preview` on hostile folders: originals the import does not accept (a link to a
// file outside the folder, an entity bomb, a pipe, a file over the limit), an original in
// UTF-16, names and notes holding terminal controls, a 20 MiB token and a flood of notes. Each
// folder's page is checked for what it shows and for its size; each run for its time and
// memory (generous bounds: a hostile file must cost what an ordinary one does, not minutes or
// gigabytes) and for leaving everything outside its output folder as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/sha256.h"
#include "support/program_run.h"

namespace pathinc {
namespace {

namespace fs = std::filesystem;
using testing::RunPathinc;
using testing::RunResult;
using testing::ScratchFolder;

constexpr double kMostSeconds = 10.0;
constexpr long kMostKilobytes = 500 * 1024;

const std::string kSquare = "M 0 0 L 10 0 L 10 10 L 0 10 Z";
const std::string kSecret =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 9 9\">"
    "<path id=\"SECRET-c0ffee\" d=\"M0 0h9v9z\"/></svg>";
const std::string kSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M2 2h20v20H2z\"/>"
    "</svg>";

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Every file below `root` (links as links) with its bytes, or where it points.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = entry.path().string();
    if (entry.is_symlink()) {
      files[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      std::string bytes;
      if (FILE* f = std::fopen(name.c_str(), "rb")) {
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
      }
      files[name] = bytes;
    } else {
      files[name] = entry.is_directory() ? "(folder)" : "(special)";
    }
  }
  return files;
}

// UTF-16LE with a byte order mark, from ASCII.
std::string Utf16(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

struct HostileCase {
  const char* name;
  const char* args;
  // Fills the folder; `outside` is a folder beside it that the run must not touch.
  std::function<void(const ScratchFolder& dir, const ScratchFolder& outside)> make;
  // What the page must hold, and must not.
  std::vector<std::string> shown;
  std::vector<std::string> not_shown;
  std::size_t most_page_bytes;
};

TEST(PreviewHostileTest, HostileFoldersGiveABoundedPageThatShowsOnlyAcceptedOriginals) {
  const std::string esc_name = "\x1B]0;pwned\x07\x1B[2J";
  const HostileCase kCases[] = {
      {"a link to a file outside the folder, with notes naming it",
       "--preview",
       [](const ScratchFolder& dir, const ScratchFolder& outside) {
         outside.Write("secret.svg", kSecret);
         fs::create_symlink(outside.At("secret.svg"), dir.At("input/leak.svg"));
         dir.Write("input/leak.txt", kSquare + "\r\n# imported from leak.svg\r\n");
       },
       {"\"o\":{\"w\":\"input/leak.svg is a link: the page shows no file through a link\"}",
        "\"t\":[\"imported from leak.svg\"]"},
       {"SECRET-c0ffee", Base64(kSecret).substr(0, 40)},
       64 * 1024},
      {"an entity used 200,000 times, which the import refuses",
       "--preview",
       [](const ScratchFolder& dir, const ScratchFolder&) {
         dir.Write("input/bomb.svg",
                   "<!DOCTYPE svg [<!ENTITY e \"" + Repeat("BOMB ", 40) +
                       "\">]>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                       "<path d=\"M2 2h20v20H2z\"/><g>" +
                       Repeat("&e;", 200000) + "</g></svg>");
         dir.Write("input/bomb.txt", kSquare + "\r\n# imported from bomb.svg\r\n");
       },
       {"\"o\":{\"w\":\"the import does not accept input/bomb.svg: "},
       {"BOMB", "ENTITY"},
       64 * 1024},
      {"a pipe named as the original",
       "--preview",
       [](const ScratchFolder& dir, const ScratchFolder&) {
         ASSERT_EQ(::mkfifo(dir.At("input/pipe.svg").c_str(), 0600), 0);
         dir.Write("input/pipe.txt", kSquare + "\r\n# imported from pipe.svg\r\n");
       },
       {"\"n\":\"pipe\""},
       {"\"m\":"},
       64 * 1024},
      {"an original over the limit",
       "--preview",
       [](const ScratchFolder& dir, const ScratchFolder&) {
         dir.Write("input/big.svg",
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 9 9\">" +
                       Repeat("<path d=\"M0 0h9v9z\"/>", 60000) + "</svg>");
         dir.Write("input/big.txt", kSquare + "\r\n# imported from big.svg\r\n");
       },
       {"\"o\":{\"w\":\"input/big.svg is larger than 1,048,576 bytes\"}"},
       {"\"m\":"},
       64 * 1024},
      {"an original in UTF-16, imported in this run",
       "--import-svg --preview",
       [](const ScratchFolder& dir, const ScratchFolder&) {
         dir.Write("input/wide.svg", Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + kSvg));
       },
       // The file's own bytes, which Chromium reads after their byte order mark.
       {"\"o\":{\"u\":\"" + Base64(Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + kSvg)) +
        "\"}"},
       {},
       64 * 1024},
      {"terminal controls in a file name, a note and an original's name",
       "--preview",
       [esc_name](const ScratchFolder& dir, const ScratchFolder&) {
         dir.Write("input/" + esc_name + ".txt",
                   kSquare + "\r\n# from " + esc_name + ".svg\x1B[1A\r\n");
         dir.Write("input/" + esc_name + ".svg", kSvg);
       },
       {"\"n\":\"\\\\x1B]0;pwned\\\\x07\\\\x1B[2J\"",
        "\"f\":\"\\\\x1B]0;pwned\\\\x07\\\\x1B[2J.txt\"",
        "\"t\":[\"from \\\\x1B]0;pwned\\\\x07\\\\x1B[2J.svg\\\\x1B[1A\"]", "\"o\":{\"u\":"},
       {"\x1B", "\\u001b", "\\u0007"},
       64 * 1024},
      {"a 20 MiB token that is no command, with thousands of notes",
       "--preview",
       [](const ScratchFolder& dir, const ScratchFolder&) {
         dir.Write("input/huge.txt", "M 0 0 L 10 10 " + std::string(20 << 20, 'X') + "\r\n" +
                                         Repeat("# note " + std::string(200, 'N') + "\r\n", 20000));
         dir.Write("input/huge.svg", kSvg);
       },
       {"\"pc\":1", "\"c\":0", " notes in all; the first 64 are shown\"]",
        "\"o\":{\"u\":", "'XXXX"},
       {},
       256 * 1024},
  };
  for (const HostileCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir, outside;
    c.make(dir, outside);
    const auto outside_before = Snapshot(outside.path());
    const auto input_before = Snapshot(dir.At("input"));

    const auto started = std::chrono::steady_clock::now();
    const RunResult run = RunPathinc(dir, "", std::string(c.args) + " --keep-going");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(seconds, kMostSeconds);
    EXPECT_LT(usage.ru_maxrss, kMostKilobytes);
    EXPECT_TRUE(run.exit_code == 0 || run.exit_code == 1) << run.exit_code << run.err;

    ASSERT_TRUE(dir.Exists("output/preview.html"));
    const std::string page = dir.Read("output/preview.html");
    EXPECT_LT(page.size(), c.most_page_bytes);
    for (const std::string& part : c.shown) EXPECT_TRUE(Has(page, part)) << part;
    for (const std::string& part : c.not_shown) EXPECT_FALSE(Has(page, part)) << part;

    // Nothing outside the output folder changed; the output folder holds the page and the
    // include files alone.
    EXPECT_TRUE(Snapshot(outside.path()) == outside_before);
    if (std::string(c.args).find("--import-svg") == std::string::npos) {
      EXPECT_TRUE(Snapshot(dir.At("input")) == input_before);
    }
    for (const std::string& name : dir.List("output")) {
      EXPECT_TRUE(name == "preview.html" || name.ends_with(".inc")) << name;
    }
  }
}

}  // namespace
}  // namespace pathinc
