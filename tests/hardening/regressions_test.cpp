// Faults found by fuzzing, the sanitizers and the hostile inputs, one named row each, so that
// they stay fixed. A row says what went wrong in its name and checks the outcome it should have
// had.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "files/host_files.h"
#include "support/program_run.h"
#include "support/scripted_reporter.h"

namespace pathinc {
namespace {

struct Regression {
  const char* name;
  std::function<void()> check;
};

void PrintTo(const Regression& r, std::ostream* os) {
  *os << r.name;
}

class Regressions : public ::testing::TestWithParam<Regression> {};

TEST_P(Regressions, StayFixed) {
  GetParam().check();
}

// The reader made room for a long first line as large as the whole file: a 1 TiB file whose
// first line is 100 KB asked the allocator for 1 TiB, which ended the sanitizer build and, on
// hosts that commit what they give, held memory out of all proportion to the line. A sparse
// file of a terabyte shows it: only the line is read, without a report, into bounded room.
void HugeFileReservesOnlyBoundedRoom() {
  const std::string first(100000, '3');
  testing::ScratchFolder dir;
  dir.Write("input/f.txt", first + "\r\nrest");
  ASSERT_EQ(::truncate(dir.At("input/f.txt").c_str(), off_t{1} << 40), 0);
  testing::RecordingScope reports;
  Reports raised;
  DataFile file(raised);
  file.OpenForReading(dir.At("input/f.txt"));
  std::string line;
  file.ReadLine(line);
  file.Close();
  ShowReports(raised);
  EXPECT_TRUE(line == first) << line.size() << " bytes";
  EXPECT_TRUE(reports.reporter.reports.empty());
  EXPECT_LE(line.capacity(), std::size_t{256} << 20);
}

INSTANTIATE_TEST_SUITE_P(
    Found, Regressions,
    ::testing::Values(Regression{"HugeSparseFileReservesBoundedRoomForItsFirstLine",
                                 HugeFileReservesOnlyBoundedRoom}),
    [](const ::testing::TestParamInfo<Regression>& info) { return info.param.name; });

}  // namespace
}  // namespace pathinc
