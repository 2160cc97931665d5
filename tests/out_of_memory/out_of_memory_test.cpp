// What the program does when memory runs out on the threads that work ahead of the batch loop:
// a report that cannot be held is still shown, and nothing ends the process.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/driver.h"
#include "out_of_memory/failing_allocations.h"
#include "runtime/errors.h"
#include "support/program_run.h"
#include "support/scripted_reporter.h"
#include "driver/svg_import_batch.h"

namespace pathinc {
namespace {

using testing::FailingAllocations;

// Path data of `figures` figures that mix every command: 3,000 of them make a text of a few
// megabytes, which goes to its file in pieces.
std::string LargePath(int figures) {
  std::string large;
  for (int i = 0; i < figures; ++i) {
    const std::string k = std::to_string(i % 97);
    large += "M " + k + " 0 L 10 10 20 5 H 3 V 7 C 1 2 3 4 5 6 S 7 8 9 " + k +
             " Q 1 1 2 2 T 3 3 4 4 A 5 30 1 0 9 9 Z L 4 4 ";
  }
  return large;
}

// Reports are shown in the order raised. The first that could not be kept for want of memory is
// shown as error 7 in its place, under the tag it was raised under; it stands for any later one
// that could not be kept either.
TEST(OutOfMemory, AReportThatCouldNotBeHeldIsShownAsOutOfMemoryInItsPlace) {
  struct Raise {
    int number;
    bool starved;  // raised with no memory to hold it
  };
  struct Case {
    const char* name;
    std::vector<Raise> raised;
    std::vector<std::string> headlines;
  };
  const std::string k61 = "Untrapped Error #61 (Disk full)";
  const std::string k7 = "Untrapped Error #7 (Out of memory)";
  const std::string k99 = "Untrapped Error #99 (Object error)";
  const Case cases[] = {
      {"lost when raised", {{61, false}, {70, true}, {99, false}}, {k61, k7, k99}},
      {"lost after a kept one", {{61, false}, {99, false}, {70, true}}, {k61, k99, k7}},
      {"only the first loss", {{70, true}, {61, false}, {52, true}}, {k7, k61}},
  };
  for (const Case& c : cases) {
    Reports held;
    NameTag adding(held, "SVGTOCOD");
    {
      NameTag raising(held, "SVG_ADDP");
      for (const Raise& r : c.raised) {
        if (r.starved) {
          FailingAllocations fail(FailingAllocations::On::kThisThread);
          held.Raise(r.number);
        } else {
          held.Raise(r.number);
        }
      }
    }
    testing::RecordingScope reports;
    ShowReports(held);
    EXPECT_EQ(reports.reporter.Headlines(), c.headlines) << c.name;
    EXPECT_EQ(reports.reporter.Tags(), std::vector<std::string>(c.headlines.size(), "SVG_ADDP"))
        << c.name;
  }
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

// The batch converts files ahead on a thread of its own. When nothing but the loop's own thread
// gets memory, each file the thread could not convert is converted by the loop in its turn, and
// a large path's text either goes out whole or is reported as wanting memory, with no short file
// left behind. The large path comes last, after the files converted ahead, and first.
TEST(OutOfMemory, ABatchWhoseOtherThreadsGetNoMemoryWritesWholeFilesOrReportsIt) {
  const std::string large = LargePath(3000);
  for (const std::string large_name : {"large", "a_large_figure_that_sorts_first"}) {
    testing::ScratchFolder whole;
    testing::ScratchFolder starved;
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
      const std::string k = std::to_string(i);
      // Long enough that the loop, busy with one, leaves others to the threads ahead.
      std::string path = "M " + k + " 0";
      for (int s = 0; s < 300; ++s) {
        path += " L 10 10 20 5 C 1 2 3 " + k + " 5 6 Q 1 1 2 " + k + " A 5 30 1 0 9 9";
      }
      path += " Z\r\n";
      names.push_back("icon" + std::string(i < 10 ? "0" : "") + k);
      whole.Write("input/" + names.back() + ".txt", path);
      starved.Write("input/" + names.back() + ".txt", path);
    }
    whole.Write("input/" + large_name + ".txt", large + "\r\n");
    starved.Write("input/" + large_name + ".txt", large + "\r\n");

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
    const std::string large_output = "output/" + large_name + ".inc";
    const std::string large_whole = whole.Read(large_output);
    ASSERT_GT(large_whole.size(), std::size_t{1} << 20);
    if (!starved_reports.empty()) {
      EXPECT_EQ(starved_reports.front().substr(0, starved_reports.front().find('\r')),
                "Untrapped Error #7 (Out of memory)")
          << large_name;
    }
    if (starved_reports.empty() || starved.Exists(large_output)) {
      EXPECT_TRUE(starved.Read(large_output) == large_whole) << large_name;  // (no 1 MB diff)
    }
    std::vector<std::string> listed = starved.List("output");
    std::erase(listed, large_name + ".inc");
    std::vector<std::string> expected = whole.List("output");
    std::erase(expected, large_name + ".inc");
    EXPECT_EQ(listed, expected) << large_name;  // no temporary left behind
  }
}

// The SVG import reads and imports files ahead on a second thread. When that thread gets no
// memory, the loop imports each file in its turn: the same files, and the same findings.
TEST(OutOfMemory, AnSvgImportWhoseOtherThreadGetsNoMemoryWritesWhatAWholeImportWrites) {
  testing::ScratchFolder whole;
  testing::ScratchFolder starved;
  std::vector<std::string> names;
  for (int i = 0; i < 200; ++i) {
    const std::string k = std::to_string(1000 + i);
    names.push_back("shape" + k);
    // The first file keeps whoever imports it busy for a while: the thread has started by the
    // time it is done, and imports some of the files.
    std::string many;
    for (int e = 0; i == 0 && e < 3000; ++e) {
      many += "<rect x='" + std::to_string(e % 37) + "' y='" + std::to_string(e % 29) +
              "' width='3' height='2'/>";
    }
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 40'><rect x='" + k +
                      "' width='8' height='9'/><circle cx='20' cy='20' r='" +
                      std::to_string(i % 20) + "'/>" + many + "</svg>";
    if (i % 7 == 3) svg = "<svg><rect width='4'";  // broken XML
    whole.Write("input/" + names.back() + ".svg", svg);
    starved.Write("input/" + names.back() + ".svg", svg);
  }
  const auto import = [](std::vector<std::string>& said) {
    return [&said] {
      ImportSvgFolder(
          {}, [&said](const svgimport::FileDiagnostic& d) { said.push_back(d.Text()); }, 2);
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
