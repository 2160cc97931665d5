/*
 * Runs path data through the builder against a recording Direct2D sink and compares the calls the
 * sink received, the result code and the reports raised. Most cases sit in one table at scale 1
 * with no offset, so the expected numbers can be read straight from the path text. Separate tests
 * cover the scaling and shifting of coordinates, numbers missing at the end of the data, and a
 * factory that fails before a sink is open.
 */
#include "pathdata/path_builder.h"

#include <gtest/gtest.h>

#include "support/recording_d2d.h"
#include "support/scripted_reporter.h"

namespace pathinc {
namespace {

using testing::BuildAndLog;
using testing::Log;

// One row of the table: path data and what building it must give.
struct SinkCase {
  const char* name;
  // Spacing matters here: three spaces after Z leave an empty token, which stops the walk, and the
  // five in the last row make the L repeat once with 0 0. Tidying the blanks would change what a
  // row tests.
  const char* path_data;
  // -1 when the data was read to its end, 0 when the walk stopped at a token that is no command.
  std::int32_t result;
  // The complete log, so an extra call fails the row as surely as a missing one.
  Log calls;
};

// Close is expected in every row, also when the walk stops early. EndFigure is not: in "L 1 2 +3
// 4" the figure is still open at the stop, and Close follows AddLine directly.
TEST(PathBuilderTest, SinkCallsPerCommand) {
  // Reflected control points are twice the current point less the prior control point: after "C 0
  // 0 1 1 2 2", S starts with 2*2-1 = 3, giving 3 3. An arc takes six numbers, with one radius for
  // both axes: radius, angle, large flag, sweep, x, y. In "A 10 20 30 0 1 50 ..." the 20 is
  // therefore the angle, the 30 a non-zero large flag, and 1 50 the end point.
  const SinkCase cases[] = {
      {"empty data: the empty token is no command", "", 0, {"Close"}},
      {"lines, figure ended at the end of data",
       "M 0 0 L 10 0 L 10 10",
       -1,
       {"BeginFigure 0 0 FILLED", "AddLine 10 0", "AddLine 10 10", "EndFigure CLOSED", "Close"}},
      {"second M ends the open figure",
       "M 0 0 L 1 1 M 5 5 L 6 6",
       -1,
       {"BeginFigure 0 0 FILLED", "AddLine 1 1", "EndFigure CLOSED", "BeginFigure 5 5 FILLED",
        "AddLine 6 6", "EndFigure CLOSED", "Close"}},
      {"lower case is absolute",
       "m 1 2 l 3 4",
       -1,
       {"BeginFigure 1 2 FILLED", "AddLine 3 4", "EndFigure CLOSED", "Close"}},
      {"L first begins a figure at the origin, and repeats",
       "L 1 2 3 4",
       -1,
       {"BeginFigure 0 0 FILLED", "AddLine 1 2", "AddLine 3 4", "EndFigure CLOSED", "Close"}},
      {"later M pairs are lines",
       "M 1 2 3 4 5 6",
       -1,
       {"BeginFigure 1 2 FILLED", "AddLine 3 4", "AddLine 5 6", "EndFigure CLOSED", "Close"}},
      {"H repetitions share the y of the start",
       "M 1 2 H 5 6",
       -1,
       {"BeginFigure 1 2 FILLED", "AddLine 5 2", "AddLine 6 2", "EndFigure CLOSED", "Close"}},
      {"V repetitions share the x of the start",
       "M 1 2 V 5 6",
       -1,
       {"BeginFigure 1 2 FILLED", "AddLine 1 5", "AddLine 1 6", "EndFigure CLOSED", "Close"}},
      {"Z without a figure makes no call", "Z Z", -1, {"Close"}},
      {"Z keeps the current point for the next H, which begins a figure there",
       "M 1 2 L 3 4 Z Z H 9",
       -1,
       {"BeginFigure 1 2 FILLED", "AddLine 3 4", "EndFigure CLOSED", "BeginFigure 3 4 FILLED",
        "AddLine 9 4", "EndFigure CLOSED", "Close"}},
      {"+3 ends the repetition and is no command",
       "L 1 2 +3 4",
       0,
       {"BeginFigure 0 0 FILLED", "AddLine 1 2", "Close"}},
      {"S after M reflects the current point",
       "M 10 10 S 20 20 30 30",
       -1,
       {"BeginFigure 10 10 FILLED", "AddBezier 10 10 20 20 30 30", "EndFigure CLOSED", "Close"}},
      {"S reflects the prior control point of C",
       "C 0 0 1 1 2 2 S 5 5 6 6",
       -1,
       {"BeginFigure 0 0 FILLED", "AddBezier 0 0 1 1 2 2", "AddBezier 3 3 5 5 6 6",
        "EndFigure CLOSED", "Close"}},
      {"S first: prior (0, 0) becomes the current point",
       "S 5 5 6 6",
       -1,
       {"BeginFigure 0 0 FILLED", "AddBezier 0 0 5 5 6 6", "EndFigure CLOSED", "Close"}},
      {"S repeats, reflecting its own control point",
       "M 0 0 S 1 1 2 0 3 1 4 0",
       -1,
       {"BeginFigure 0 0 FILLED", "AddBezier 0 0 1 1 2 0", "AddBezier 3 -1 3 1 4 0",
        "EndFigure CLOSED", "Close"}},
      {"T is read like Q",
       "T 1 1 2 2",
       -1,
       {"BeginFigure 0 0 FILLED", "AddQuadraticBezier 1 1 2 2", "EndFigure CLOSED", "Close"}},
      {"A: large flag, sweep 0 is clockwise",
       "A 10 0 1 0 50 50",
       -1,
       {"BeginFigure 0 0 FILLED", "AddArc 50 50 10 10 0 CW LARGE", "EndFigure CLOSED", "Close"}},
      {"A: sweep 1 is counter-clockwise",
       "A 10 30 0 1 5 6",
       -1,
       {"BeginFigure 0 0 FILLED", "AddArc 5 6 10 10 30 CCW SMALL", "EndFigure CLOSED", "Close"}},
      {"A with two radii is read shifted",
       "A 10 20 30 0 1 50 50 0 0 0 7 8",
       -1,
       {"BeginFigure 0 0 FILLED", "AddArc 1 50 10 10 20 CW LARGE", "AddArc 7 8 50 50 0 CW SMALL",
        "EndFigure CLOSED", "Close"}},
      // The first F token decides the fill mode, set before the first figure wherever the F
      // stands; F0 is the sink's default and is not sent.
      {"F1 first sets WINDING",
       "F1 M 0 0 L 1 1",
       -1,
       {"SetFillMode WINDING", "BeginFigure 0 0 FILLED", "AddLine 1 1", "EndFigure CLOSED",
        "Close"}},
      {"F1 after a figure still comes before the first",
       "M 0 0 L 1 1 Z F1 M 2 2 L 3 3",
       -1,
       {"SetFillMode WINDING", "BeginFigure 0 0 FILLED", "AddLine 1 1", "EndFigure CLOSED",
        "BeginFigure 2 2 FILLED", "AddLine 3 3", "EndFigure CLOSED", "Close"}},
      {"F1 then F0: the first decides",
       "F1 M 0 0 F0 L 1 1",
       -1,
       {"SetFillMode WINDING", "BeginFigure 0 0 FILLED", "AddLine 1 1", "EndFigure CLOSED",
        "Close"}},
      {"F0 first, then F1: nothing is sent",
       "F0 M 0 0 F1 L 1 1",
       -1,
       {"BeginFigure 0 0 FILLED", "AddLine 1 1", "EndFigure CLOSED", "Close"}},
      {"no F: nothing is sent",
       "M 0 0 L 1 1",
       -1,
       {"BeginFigure 0 0 FILLED", "AddLine 1 1", "EndFigure CLOSED", "Close"}},
      {"a number after Z is no command: closed without ending the figure",
       "M 0 0 Z 5 5",
       0,
       {"BeginFigure 0 0 FILLED", "EndFigure CLOSED", "Close"}},
      {"empty token between commands is no command",
       "M 0 0 L 1 1 Z   M 5 5",
       0,
       {"BeginFigure 0 0 FILLED", "AddLine 1 1", "EndFigure CLOSED", "Close"}},
      {"an empty token continues a repetition as 0",
       "L 1 2     L",
       -1,
       {"BeginFigure 0 0 FILLED", "AddLine 1 2", "AddLine 0 0", "EndFigure CLOSED", "Close"}},
  };
  for (const SinkCase& c : cases) {
    // Opened before the build and anew for each row, so a report counts against the row that
    // raised it.
    testing::RecordingScope no_reports;
    testing::BuildResult got = BuildAndLog(c.path_data);
    EXPECT_EQ(got.result, c.result) << c.name;
    EXPECT_EQ(got.calls, c.calls) << c.name;
    // Holds for the rows with result 0 too: stopping at an unknown token raises no report.
    EXPECT_TRUE(no_reports.reporter.reports.empty()) << c.name;
  }
}

// The offset is added first, then the scale applied: x 10 gives (10 - 20) * 0.5 = -5, and y 60
// gives (60 - 40) * 0.5 = 10. The radius is only scaled, 4 to 2, and the angle stays 30.
TEST(PathBuilderTest, NormalisationAppliesToCoordinatesAndRadius) {
  testing::BuildResult got = BuildAndLog("M 10 20 A 4 30 0 0 30 60", 0.5f, -20.0f, -40.0f);
  EXPECT_EQ(got.calls, (Log{"BeginFigure -5 -10 FILLED", "AddArc 5 10 2 2 30 CW SMALL",
                            "EndFigure CLOSED", "Close"}));
}

// Taken literally, a scale of 0 would collapse every point onto the origin.
TEST(PathBuilderTest, ScaleZeroStandsForOne) {
  EXPECT_EQ(BuildAndLog("L 3 4", 0.0f).calls, BuildAndLog("L 3 4", 1.0f).calls);
}

// The absent y is read as 0 before normalisation, so it comes out as (0 + 1) * 2 = 2, beside x =
// (3 + 1) * 2 = 8. The line is still drawn and the result is still -1; only the single report
// tells that a number was missing.
TEST(PathBuilderTest, MissingNumbersAreReportedAndReadAsZero) {
  testing::RecordingScope rec;
  testing::BuildResult got = BuildAndLog("M 1 2 L 3", 2.0f, 1.0f, 1.0f);
  EXPECT_EQ(got.result, -1);
  EXPECT_EQ(got.calls, (Log{"BeginFigure 4 6 FILLED", "AddLine 8 2", "EndFigure CLOSED", "Close"}));
  EXPECT_EQ(rec.reporter.Tags(), (std::vector<std::string>{"SVG_GETS"}));
  EXPECT_EQ(rec.reporter.Headlines(),
            (std::vector<std::string>{"Untrapped Error #9 (Subscript/Pointer out of range)"}));
}

// The same path data gives -1 and four sink calls when the factory works, so a result of 0 with an
// empty log comes from the failure alone.
TEST(PathBuilderTest, GivesUpWhenTheFactoryFails) {
  struct Case {
    const char* name;
    testing::RecordingOptions options;
  };
  // Each case changes one option from its default, so that only one step fails at a time.
  Case cases[3];
  cases[0] = {"no factory interface", {}};
  cases[0].options.answer_interface = false;
  cases[1] = {"geometry not created", {}};
  cases[1].options.fail_create = true;
  cases[2] = {"sink not opened", {}};
  cases[2].options.fail_open = true;
  for (const Case& c : cases) {
    // Shared with the recording factory, a temporary that is gone by the time the log is checked.
    auto log = std::make_shared<Log>();
    ComPtr<ID2D1PathGeometry> geometry;
    Reports reports;
    EXPECT_EQ(SvgToPath(geometry, testing::MakeRecordingFactory(log, c.options), "M 0 0 L 1 1",
                        1.0f, 0.0f, 0.0f, reports),
              0)
        << c.name;
    // Not even Close may be logged, unlike a walk that stops early, because no sink was ever
    // opened.
    EXPECT_TRUE(log->empty()) << c.name;
  }
}

}  // namespace
}  // namespace pathinc
