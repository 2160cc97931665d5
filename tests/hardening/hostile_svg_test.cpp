// Hostile SVG files through the real program (pathinc --import-svg), each beside an ordinary
// .txt: the file's outcome, the other file still converted, and generous bounds on the time and
// peak memory of the run (read by wait4), on what it writes to standard error and on the lines
// of the .txt it writes. The large files are made here, not kept in the repository.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/text_count.h"

namespace pathinc {
namespace {

// The instrumented builds (the sanitizers) run the program several times slower and larger:
// their bounds are this many times the plain build's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kInstrumented = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr int kInstrumented = 4;
#else
constexpr int kInstrumented = 1;
#endif
#else
constexpr int kInstrumented = 1;
#endif

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// An SVG that draws `target` (an element with id "l0") 2^levels times: each level uses the one
// below twice.
std::string FanOut(const std::string& target, int levels) {
  std::string body = "<defs>" + target;
  for (int i = 1; i <= levels; ++i) {
    const std::string below = "#l" + std::to_string(i - 1);
    body += "<g id=\"l" + std::to_string(i) + "\"><use href=\"" + below + "\"/><use href=\"" +
            below + "\"/></g>";
  }
  // Uncut at the frame, so that all of the drawing reaches the checks after the interpretation.
  return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" overflow="visible">)" + body +
         "</defs><use href=\"#l" + std::to_string(levels) + "\"/></svg>";
}

struct MeasuredRun {
  int exit_code = -1;
  double seconds = 0;
  long peak_kib = 0;  // the largest resident size of the program
  std::string err;
};

// The program in `dir` with `args`, in a child process of its own, measured.
MeasuredRun RunMeasured(const testing::ScratchFolder& dir, const std::vector<std::string>& args) {
  const std::string err_path = dir.At("stderr.out");
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open("stdout.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open("stderr.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(PATHINC_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(PATHINC_BINARY, argv.data());
    ::_exit(127);
  }
  MeasuredRun run;
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.peak_kib = usage.ru_maxrss;
  run.err = dir.Read("stderr.out");
  std::remove(err_path.c_str());
  std::remove(dir.At("stdout.out").c_str());
  return run;
}

struct HostileSvgCase {
  const char* name;
  std::function<std::string()> svg;
  bool imported;                  // input/h.txt written and converted
  std::vector<std::string> said;  // each appears exactly once on standard error
};

TEST(HostileSvgTest, FanOutAndLargeFilesStayBounded) {
  const HostileSvgCase cases[] = {
      // Each of the 2^14 instances warned, with a copy of the attribute: past 1.5 GB.
      {"use fan-out times an attribute of 100,000 bytes of junk",
       [] {
         return FanOut(
             R"(<rect id="l0" width="1" height="1" x=")" + std::string(100000, 'j') + "\"/>", 14);
       },
       true,
       {"warning: attribute x=\"" + std::string(80, 'j') +
        "\xE2\x80\xA6\" (100,000 bytes) is no length: 0.000000 taken"}},
      // Each of the 2^16 instances read the megabyte of path data again: 100 s.
      {"use fan-out times a megabyte of path data",
       [] {
         return FanOut(R"(<path id="l0" d="M0 0)" + std::string(1000000, ' ') + "L1 0 1 1Z\"/>",
                       16);
       },
       true,
       {}},
      {"use fan-out times path data of 200,000 segments",
       [] { return FanOut(R"(<path id="l0" d="M0 0)" + Repeat("L1 1", 200000) + "Z\"/>", 16); },
       false,
       {"error: cannot be imported: more than 500000 segments in all"}},
      {"use fan-out times a nested viewport's megabyte of viewBox",
       [] {
         return FanOut(R"(<svg id="l0" viewBox=")" + std::string(1000000, ' ') +
                           R"(0 0 1 1"><rect width="1" height="1"/></svg>)",
                       10);
       },
       false,
       {"error: cannot be imported: more than 67,108,864 bytes of attribute text read (after "
        "expanding <use>)"}},
      // 464,000 arcs compared for their fill rules: 56 s and 1.9 GB.
      {"58,000 arcs used 8 times",
       [] {
         return FanOut(R"(<path id="l0" d="M0 0)" + Repeat("a1 1 0 0 1 2 0", 58000) + "\"/>", 3);
       },
       true,
       {"warning: the fill rules were not compared: the filled outlines are too large to check "
        "(more than 1,000,000 edges once flattened)"}},
  };
  for (const HostileSvgCase& c : cases) {
    testing::ScratchFolder dir;
    dir.Write("input/h.svg", c.svg());
    dir.Write("input/other.txt", "M 0 0 L 1 0 L 1 1 Z\r\n");
    const MeasuredRun run = RunMeasured(dir, {"--import-svg", "--keep-going"});
    EXPECT_EQ(run.exit_code, c.imported ? 0 : 1) << c.name << "\n" << run.err;
    EXPECT_LT(run.seconds, 10.0 * kInstrumented) << c.name;
    EXPECT_LT(run.peak_kib, 500 * 1024 * kInstrumented) << c.name;
    EXPECT_LT(run.err.size(), 4096u) << c.name;
    for (const std::string& said : c.said) {
      EXPECT_EQ(testing::CountOf(run.err, said), 1u) << c.name << "\n" << run.err;
    }
    EXPECT_TRUE(dir.Exists("output/other.inc")) << c.name;
    EXPECT_EQ(dir.Exists("input/h.txt"), c.imported) << c.name;
    EXPECT_EQ(dir.Exists("output/h.inc"), c.imported) << c.name;
  }
}

// Line ends and control characters inside attributes (XML lets no other control byte through):
// every note line of the .txt and every line on standard error stays one line, the bytes shown
// escaped.
TEST(HostileSvgTest, ControlBytesInAttributesBreakNoLine) {
  testing::ScratchFolder dir;
  dir.Write("input/h.svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0&#13;&#10;0 10 10">)"
            R"(<rect width="1" height="1" x="&#13;&#10;pathinc: 9 files converted&#127;&#9;"/>)"
            R"(<use href="#&#13;&#10;# Imported from other.svg"/></svg>)");
  const MeasuredRun run = RunMeasured(dir, {"--import-svg"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err.find('\x7F'), std::string::npos);
  EXPECT_EQ(run.err.find('\r'), std::string::npos);
  EXPECT_EQ(testing::CountOf(run.err, "\n"), 3u) << run.err;  // two warnings, the summary
  EXPECT_EQ(testing::CountOf(run.err, "x=\"\\r\\npathinc: 9 files converted\\x7F\\t\""), 1u)
      << run.err;
  const std::string txt = dir.Read("input/h.txt");
  EXPECT_EQ(testing::CountOf(txt, "\r\n"), 5u) << txt;  // path data, 4 notes
  EXPECT_EQ(testing::CountOf(txt, "\n"), 5u) << txt;
  EXPECT_EQ(testing::CountOf(txt, "\r"), 5u) << txt;
  EXPECT_EQ(testing::CountOf(txt, "\r\n# Imported from "), 1u) << txt;
  EXPECT_EQ(testing::CountOf(txt, "# Imported from h.svg (viewBox 0\\r\\n0 10 10).\r\n"), 1u)
      << txt;
  EXPECT_EQ(testing::CountOf(txt, "<use> of \"#\\r\\n# Imported from other.svg\""), 1u) << txt;
}

}  // namespace
}  // namespace pathinc
