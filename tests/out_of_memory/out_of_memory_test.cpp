// What the program does when memory runs out on the threads that work beside the caller: a
// report that cannot be held is still shown, and nothing ends the process.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codegen/generator.h"
#include "conversion/converter.h"
#include "driver/driver.h"
#include "handoff/piece_queue.h"
#include "out_of_memory/failing_allocations.h"
#include "runtime/errors.h"
#include "support/program_run.h"
#include "support/scripted_reporter.h"
#include "svgimport/svg_folder.h"

namespace pathinc {
namespace {

using testing::FailingAllocations;

TEST(OutOfMemory, ACaptureTellsOfAReportItCouldNotHold) {
  ReportCapture lost_when_raised;
  {
    FailingAllocations fail(FailingAllocations::On::kThisThread);
    RaiseRuntimeError(kDiskFull);
  }
  EXPECT_FALSE(lost_when_raised.empty());
  std::vector<ReportCapture::Held> into;
  EXPECT_FALSE(lost_when_raised.AppendTo(into));

  ReportCapture held;
  RaiseRuntimeError(kDiskFull);
  {
    FailingAllocations fail(FailingAllocations::On::kThisThread);
    EXPECT_FALSE(held.AppendTo(into));  // no room to add it to
  }
  EXPECT_TRUE(held.AppendTo(into));
  ASSERT_EQ(into.size(), 1u);
  EXPECT_EQ(into[0].number, kDiskFull);
}

// What the handler throws on the queue's thread reaches the thread that pushes (at a later push
// or at the drain), as when the pieces are handled there; the pieces after it are dropped.
TEST(OutOfMemory, WhatAPieceHandlerThrowsReachesTheCaller) {
  std::string seen;
  PieceQueue queue([&seen](std::string_view piece) {
    if (piece == "b") throw std::bad_alloc();
    seen += piece;
  });
  queue.Start();
  bool thrown = false;
  try {
    std::string buffer;
    for (const char* piece : {"a", "b", "c", "d", "e", "f", "g"}) {
      buffer = piece;
      queue.Push(buffer);
    }
    queue.Drain();
  } catch (const std::bad_alloc&) {
    thrown = true;
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(seen, "a");
  queue.Drain();  // once only
}

// A large path's text is formatted on a second thread. When that thread's text cannot grow and
// the report of it cannot be held either, the conversion still says that memory ran out (before,
// the text went out short with no report).
TEST(OutOfMemory, ATextThatCouldNotGrowBesideTheWalkIsReported) {
  struct DroppedPieces final : TextPieces {
    // Gives back a buffer with no room, so the next text must allocate on the thread that formats.
    void TakePiece(std::string& text) override {
      bytes += text.size();
      std::string none;
      text.swap(none);
    }
    std::size_t bytes = 0;
  };
  std::string large;
  for (int i = 0; i < 1500; ++i) {
    const std::string k = std::to_string(i % 97);
    large += "M " + k + " 0 L 10 10 20 5 H 3 V 7 C 1 2 3 4 5 6 S 7 8 9 " + k +
             " Q 1 1 2 2 T 3 3 4 4 A 5 30 1 0 9 9 Z L 4 4 ";
  }
  Converter whole_converter;
  const std::size_t whole = whole_converter.Convert(large, "big").text.size();

  testing::RecordingScope reports;
  Converter converter;
  DroppedPieces pieces;
  {
    FailingAllocations fail(FailingAllocations::On::kOtherThreads);
    converter.ConvertInPieces(large, "big", pieces, 4096);
    EXPECT_GT(fail.failed(), 0);
  }
  EXPECT_LT(pieces.bytes, whole);
  ASSERT_GE(reports.reporter.shown, 1);
  EXPECT_EQ(reports.reporter.Headlines().back(), "Untrapped Error #7 (Out of memory)");
  EXPECT_EQ(reports.reporter.Tags().back(), "SVGTOCOD");
}

// Runs `step` in `folder` and gives the reports it showed.
template <class Step>
std::vector<std::string> RunIn(const testing::ScratchFolder& folder, Step step) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  testing::RecordingScope reports;
  step();
  std::filesystem::current_path(previous);
  return reports.reporter.reports;
}

std::vector<std::string> RunBatch(const testing::ScratchFolder& folder) {
  return RunIn(folder, [] { WinMain(nullptr, nullptr, "", 0); });
}

// The batch converts files ahead and writes large outputs on threads of its own. When nothing
// but the loop's own thread gets memory, the run still ends as one with all it asked for: each
// file the thread could not convert is converted by the loop in its turn, and a large path's
// text, which is formatted beside the walk, either goes out whole or is reported.
TEST(OutOfMemory, ABatchWhoseOtherThreadsGetNoMemoryWritesWhatAWholeRunWrites) {
  testing::ScratchFolder whole;
  testing::ScratchFolder starved;
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    const std::string k = std::to_string(i);
    const std::string path =
        "M " + k + " 0 L 10 10 20 5 C 1 2 3 " + k + " 5 6 Q 1 1 2 " + k + " A 5 30 1 0 9 9 Z\r\n";
    names.push_back("icon" + std::string(i < 10 ? "0" : "") + k);
    whole.Write("input/" + names.back() + ".txt", path);
    starved.Write("input/" + names.back() + ".txt", path);
  }
  std::string large;
  for (int i = 0; i < 3000; ++i) {
    const std::string k = std::to_string(i % 97);
    large += "M " + k + " 0 L 10 10 20 5 H 3 V 7 C 1 2 3 4 5 6 S 7 8 9 " + k +
             " Q 1 1 2 2 T 3 3 4 4 A 5 30 1 0 9 9 Z L 4 4 ";
  }
  whole.Write("input/large.txt", large + "\r\n");
  starved.Write("input/large.txt", large + "\r\n");

  const std::vector<std::string> whole_reports = RunBatch(whole);
  std::vector<std::string> starved_reports;
  {
    FailingAllocations fail(FailingAllocations::On::kOtherThreads);
    starved_reports = RunBatch(starved);
    EXPECT_GT(fail.failed(), 0);
  }
  EXPECT_TRUE(whole_reports.empty());
  for (const std::string& name : names) {
    EXPECT_EQ(starved.Read("output/" + name + ".inc"), whole.Read("output/" + name + ".inc"))
        << name;
  }
  const std::string large_whole = whole.Read("output/large.inc");
  ASSERT_GT(large_whole.size(), std::size_t{1} << 20);
  if (starved_reports.empty()) {
    EXPECT_TRUE(starved.Read("output/large.inc") == large_whole);  // (no 1 MB diff on failure)
  } else {
    EXPECT_NE(starved_reports.front().find("Out of memory"), std::string::npos)
        << starved_reports.front();
  }
  EXPECT_EQ(starved.List("output"), whole.List("output"));
}

// The SVG import reads and imports files ahead on a second thread. When that thread gets no
// memory, the loop imports each file in its turn: the same files, and the same findings.
TEST(OutOfMemory, AnSvgImportWhoseOtherThreadGetsNoMemoryWritesWhatAWholeImportWrites) {
  testing::ScratchFolder whole;
  testing::ScratchFolder starved;
  std::vector<std::string> names;
  for (int i = 0; i < 200; ++i) {  // enough for the thread to start well before the last
    const std::string k = std::to_string(1000 + i);
    names.push_back("shape" + k);
    const std::string svg = i % 7 == 3 ? std::string("<svg><rect width='4'")  // broken XML
                                       : "<svg xmlns='http://www.w3.org/2000/svg' "
                                         "viewBox='0 0 40 40'><rect x='" +
                                             k +
                                             "' width='8' height='9'/><circle cx='20' "
                                             "cy='20' r='" +
                                             std::to_string(i % 20) + "'/></svg>";
    whole.Write("input/" + names.back() + ".svg", svg);
    starved.Write("input/" + names.back() + ".svg", svg);
  }
  const auto import = [](std::vector<std::string>& said) {
    return [&said] {
      svgimport::ImportSvgFolder(
          {}, [&said](const svgimport::FileDiagnostic& d) { said.push_back(d.Text()); });
    };
  };
  std::vector<std::string> whole_said;
  std::vector<std::string> starved_said;
  EXPECT_TRUE(RunIn(whole, import(whole_said)).empty());
  {
    FailingAllocations fail(FailingAllocations::On::kOtherThreads);
    EXPECT_TRUE(RunIn(starved, import(starved_said)).empty());
    EXPECT_GT(fail.failed(), 0);
  }
  EXPECT_FALSE(whole_said.empty());
  EXPECT_EQ(starved_said, whole_said);
  EXPECT_EQ(starved.List("input"), whole.List("input"));
  for (const std::string& name : names) {
    EXPECT_EQ(starved.Read("input/" + name + ".txt"), whole.Read("input/" + name + ".txt")) << name;
  }
}

}  // namespace
}  // namespace pathinc
