// Hostile inputs: sizes and bytes that no figure needs but any file may hold. Each must give the
// same outcome as a small input of its kind (the text, the calls, the number of reports),
// whatever its size.
// How the time grows with the size is shown by bench/hostile_bench.cpp, not here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "conversion/converter.h"
#include "files/host_files.h"
#include "pathdata/scanner.h"
#include "runtime/errors.h"
#include "support/program_run.h"
#include "support/recording_d2d.h"
#include "support/scripted_reporter.h"
#include "support/text_count.h"

namespace pathinc {
namespace {

using testing::CountOf;
using testing::ScriptedReporter;

template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// One file's road as the driver takes it: the Converter.
struct Road {
  bool complete = false;
  bool measured = false;  // the stand-in took the sink calls in order and measured them
  std::string text;
  long reports = 0;  // the builder's and the generator's
  Normalisation normalisation;
};

Road TakeRoad(const std::string& path_data, const std::string& figure = "h") {
  ScriptedReporter reporter;
  ScopedReporter scope(reporter);
  Converter converter;
  EXPECT_TRUE(converter.ready());
  Reports reports;
  Conversion converted = converter.Convert(path_data, figure, reports);
  ShowReports(reports);
  Road road;
  road.complete = converted.complete;
  road.measured = converted.measured;
  road.text = std::move(converted.text);
  road.reports = reporter.shown;
  road.normalisation = converted.normalisation;
  return road;
}

// The sink calls of the text equal the builder's under the same normalisation.
void ExpectTextReplaysTheBuilder(const std::string& path_data, const Road& road) {
  ScriptedReporter quiet;
  ScopedReporter scope(quiet);
  const Normalisation& n = road.normalisation;
  testing::BuildResult built = testing::BuildAndLog(path_data, n.scale, n.offset_x, n.offset_y,
                                                    testing::LogNumbers::kNumberText);
  ASSERT_EQ(built.calls.back(), "Close");
  built.calls.pop_back();
  EXPECT_TRUE(testing::ReadBackSinkCalls(road.text) == built.calls);
}

const std::string kBegin = "\t  sink.BeginFigure pa, %D2D1_FIGURE_BEGIN_FILLED\r\n";
const std::string kLine = "\tsink.AddLine pa\r\n";
const std::string kBezier = "\tsink.AddBezier bez\r\n";
const std::string kQuadratic = "\tsink.AddQuadraticBezier qbez\r\n";
const std::string kArc = "\tsink.AddArc darc\r\n";
const std::string kEnd = "\tsink.EndFigure( %D2D1_FIGURE_END_CLOSED )\r\n";

// ---------------------------------------------------------------------------------------------
// The first line of a file

struct FirstLineCase {
  const char* name;
  std::string bytes;
  std::string line;
  long reports;  // error 62 each
};

TEST(HostileInputsTest, FirstLineOfAnySizeAndBytes) {
  const std::size_t kChunk = 1 << 16;  // the reader's own block size, whose edges matter
  const std::string big(8u << 20, '7');
  const FirstLineCase cases[] = {
      {"eight megabytes, then CR LF and more", big + "\r\nM 0 0\r\n", big, 0},
      {"CR as the last byte of a block", std::string(kChunk - 1, '1') + "\r" + big,
       std::string(kChunk - 1, '1'), 0},
      {"CR as the first byte of a block", std::string(kChunk, '1') + "\rxyz",
       std::string(kChunk, '1'), 0},
      {"byte 26 as the first byte of a block", std::string(kChunk, '1') + "\x1axyz",
       std::string(kChunk, '1'), 0},
      {"no line end in three blocks", std::string(3 * kChunk + 5, '2'),
       std::string(3 * kChunk + 5, '2'), 0},
      {"NUL and high bytes are bytes of the line", Bytes("M 0\0 1\x80\xff\xfe L\x1b 2\n3") + "\r\n",
       Bytes("M 0\0 1\x80\xff\xfe L\x1b 2\n3"), 0},
      {"a file of one byte 26", "\x1a", "", 1},
      {"a line of only CR", "\r", "", 0},
      {"a million CRs", std::string(1000000, '\r'), "", 0},
      {"line feeds then CR", std::string(300000, '\n') + "\r", std::string(300000, '\n'), 0},
  };
  testing::ScratchFolder dir;
  for (const FirstLineCase& c : cases) {
    dir.Write("input/f.txt", c.bytes);
    ScriptedReporter reporter;
    ScopedReporter scope(reporter);
    Reports raised;
    DataFile file(raised);
    file.OpenForReading(dir.At("input/f.txt"));
    std::string line = "left over";
    file.ReadLine(line);
    file.Close();
    ShowReports(raised);
    EXPECT_TRUE(line == c.line) << c.name << ": " << line.size() << " bytes";
    EXPECT_EQ(reporter.shown, c.reports) << c.name;
    if (c.reports > 0) {
      EXPECT_EQ(reporter.Headlines().back(), "Untrapped Error #62 (Input past end)") << c.name;
    }
  }
}

TEST(HostileInputsTest, LongFirstLineThroughTheProgram) {
  // 1.3 MB of line segments, then a second line that must not be read.
  const std::string path = "M 0 0" + Repeat(" L 10 0 L 10 10 L 0 10", 60000) + " Z";
  testing::ScratchFolder dir;
  dir.Write("input/long.txt", path + "\r\nL 99 99\r\n");
  const testing::RunResult run = testing::RunPathinc(dir, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  const Road road = TakeRoad(path, "long");
  EXPECT_EQ(CountOf(road.text, kLine), 3u * 60000);
  EXPECT_TRUE(dir.Read("output/long.inc") == road.text + "\r\n");
}

// ---------------------------------------------------------------------------------------------
// Whole roads on large or strange path data

struct RoadCase {
  const char* name;
  std::string path_data;
  bool text_expected;  // false: the walk stops at a token that is no command
  std::size_t begins, lines, beziers, quadratics, arcs, ends;
  long reports;  // on each side, builder and generator
};

TEST(HostileInputsTest, RoadsOfLargeAndStrangePathData) {
  const std::size_t kMillion = 1000000;
  const std::size_t kLetters = 300000;  // command letters without numbers
  const RoadCase cases[] = {
      {"ten million blanks", std::string(10 * kMillion, ' '), false, 0, 0, 0, 0, 0, 0, 0},
      {"ten million blanks and commas around a command",
       Repeat(" ,", 5 * kMillion) + "Z" + Repeat("\t ", 5 * kMillion), true, 0, 0, 0, 0, 0, 0, 0},
      // A run of 400001 blanks (the L adds one) leaves 100000 empty tokens, which continue
      // the M's repetition as zeros: 50000 more lines.
      {"400000 blanks inside a repetition", "M 0 0" + std::string(400000, ' ') + "L 1 1", true,
       1, 50001, 0, 0, 0, 1, 0},
      {"300000 Z", std::string(kLetters, 'Z'), true, 0, 0, 0, 0, 0, 0, 0},
      // Every L reads the next two letters as its numbers (both 0); the last one runs two
      // numbers past the end; the first begins a figure at the origin. Every M but the first
      // ends the figure of the one before.
      {"300001 L", std::string(kLetters + 1, 'L'), true, 1, kLetters / 3 + 1, 0, 0, 0, 1, 2},
      {"300000 lower-case h", std::string(kLetters, 'h'), true, 1, kLetters / 2, 0, 0, 0, 1, 0},
      {"300000 M", std::string(kLetters, 'M'), true, kLetters / 3, 0, 0, 0, 0, kLetters / 3, 0},
      // M takes L H, V takes C, S takes Q T A Z: a figure, a line and a curve per ten letters.
      {"300000 letters of every command", Repeat("MLHVCSQTAZ", kLetters / 10), true, kLetters / 10,
       kLetters / 10, kLetters / 10, 0, 0, kLetters / 10, 0},
      {"commands glued to numbers without blanks", Repeat("M1,2L3,4Q5,6,7,8Z", 20000), true, 20000,
       20000, 0, 20000, 0, 20000, 0},
      {"one L repeated 100000 times", "M 0 0 L" + Repeat(" 1 2", 100000), true, 1, 100000, 0, 0, 0,
       1, 0},
      {"one C repeated 20000 times", "M 0 0 C" + Repeat(" 1 2 3 4 5 6", 20000), true, 1, 0, 20000,
       0, 0, 1, 0},
      {"one S repeated 20000 times", "M 0 0 S" + Repeat(" 1 2 3 4", 20000), true, 1, 0, 20000, 0, 0,
       1, 0},
      {"one T repeated 20000 times", "M 0 0 T" + Repeat(" 1 2 3 4", 20000), true, 1, 0, 0, 20000, 0,
       1, 0},
      {"one A repeated 20000 times", "M 0 0 A" + Repeat(" 5 30 1 0 10 10 5 0 0 1 0 0", 10000), true,
       1, 0, 0, 0, 20000, 1, 0},
      {"one M repeated 50000 times", "M" + Repeat(" 1 2", 50000), true, 1, 49999, 0, 0, 0, 1, 0},
      // 500001 blanks after the L leave 125000 empty tokens, read as zeros.
      {"empty tokens as values", "M 0 0 L" + Repeat("     ", 100000) + "1 2", true, 1, 62501, 0, 0,
       0, 1, 0},
      {"NUL bytes inside numbers", Bytes("M 0\0009 0 L 10\0 10"), true, 1, 1, 0, 0, 0, 1, 0},
      {"high bytes inside numbers", "M 0\xff 0\x80\x81 L 10\xe9 10", true, 1, 1, 0, 0, 0, 1, 0},
      {"high bytes as numbers", "M \xe9 \xff L \x80 5", true, 1, 1, 0, 0, 0, 1, 0},
      {"NUL bytes where a command stands", Bytes("M 0 0 \0\0"), false, 0, 0, 0, 0, 0, 0, 0},
      {"only CR as path data", std::string(1000, '\r'), false, 0, 0, 0, 0, 0, 0, 0},
      {"ten-thousand-digit coordinates",
       "M " + std::string(10000, '9') + " 0 L 0 1" + std::string(10000, '0') + " L -0." +
           std::string(10000, '0') + "1 1E" + std::string(10000, '9'),
       true, 1, 2, 0, 0, 0, 1, 0},
  };
  for (const RoadCase& c : cases) {
    const Road road = TakeRoad(c.path_data);
    EXPECT_EQ(road.complete, c.text_expected) << c.name;
    EXPECT_TRUE(road.measured) << c.name;
    EXPECT_EQ(road.text.empty(), !c.text_expected) << c.name;
    EXPECT_EQ(road.reports, 2 * c.reports) << c.name;
    if (road.text.empty()) continue;
    EXPECT_EQ(CountOf(road.text, kBegin), c.begins) << c.name;
    EXPECT_EQ(CountOf(road.text, kLine), c.lines) << c.name;
    EXPECT_EQ(CountOf(road.text, kBezier), c.beziers) << c.name;
    EXPECT_EQ(CountOf(road.text, kQuadratic), c.quadratics) << c.name;
    EXPECT_EQ(CountOf(road.text, kArc), c.arcs) << c.name;
    EXPECT_EQ(CountOf(road.text, kEnd), c.ends) << c.name;
    // The read-back of the text is slow; the counts above cover the largest texts.
    if (road.text.size() <= (8u << 20)) ExpectTextReplaysTheBuilder(c.path_data, road);
  }
}

TEST(HostileInputsTest, BytesInsideTokensReadAsThePlainPath) {
  // The bytes after a number's last digit end it, whatever they are.
  const std::string plain = TakeRoad("M 0 0 L 10 0 L 10 10 Z").text;
  ASSERT_FALSE(plain.empty());
  const std::string variants[] = {
      Bytes("M 0\0 0 L 10\0\0 0 L 10\00099 10 Z"),
      "M 0\xff 0\x80 L 10\xfe\xfd 0\x9b L 10\xe9\xc0 10\xa0 Z",
      "M 0\x7f 0\x1b L 10\x01 0\x1f L 10\x0b 10\x0c Z",
  };
  for (const std::string& v : variants) EXPECT_EQ(TakeRoad(v).text, plain);
}

// ---------------------------------------------------------------------------------------------
// Numbers of ten thousand digits

struct LongNumberCase {
  const char* name;
  std::string token;
  long double value;
};

TEST(HostileInputsTest, NumbersOfTenThousandDigits) {
  const std::string zeros(9999, '0'), nines(10000, '9');
  const long double kCap = 0x1p127L;
  const LongNumberCase cases[] = {
      {"ten thousand digits overflow", "1" + zeros, kCap},
      {"ten thousand nines overflow", nines, kCap},
      {"ten thousand leading zeros", "-" + zeros + "5", -5.0L},
      {"ten thousand zeros after the point", "0." + zeros + "1", 0.0L},
      {"point and exponent cancel", "0." + std::string(9990, '0') + "1E9999", 1e8L},
      {"dropped digits and exponent cancel", "1" + zeros + "E-9999", 1.0L},
      {"dropped digits are not rounded", "123456789012345678" + std::string(9982, '9') + "E-9990",
       123456789012345678.0L / 100000000.0L},
      {"exponent of ten thousand digits", "1E" + nines, kCap},
      {"negative exponent of ten thousand digits", "1E-" + nines, 0.0L},
      {"exponent of ten thousand zeros", "25E" + zeros + "1", 250.0L},
      {"octal of ten thousand digits", "&O" + std::string(10000, '7'), 0.0L},
      {"binary of ten thousand digits", "&B" + std::string(10000, '1'), 0.0L},
      {"octal behind ten thousand zeros", "&O" + zeros + "17", 15.0L},
      {"a hundred thousand points", std::string(100000, '.'), 0.0L},
      {"a hundred thousand signs", std::string(100000, '-'), -0.0L},
  };
  for (const LongNumberCase& c : cases) {
    const long double v = TokenNumber(c.token);
    EXPECT_EQ(v, c.value) << c.name;
    EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.name;
  }
}

}  // namespace
}  // namespace pathinc
