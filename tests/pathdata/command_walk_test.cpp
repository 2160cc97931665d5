#include "pathdata/command_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_reporter.h"

namespace pathinc {
namespace {

// Writes each event as a line, every point as "x y".
class EventLog final : public CommandEvents {
 public:
  void SetFillMode(D2D1_FILL_MODE mode) override {
    lines.push_back(mode == D2D1_FILL_MODE_WINDING ? "F winding" : "F alternate");
  }
  void BeginFigure(const D2D1_POINT_2F& p) override { lines.push_back("M " + Point(p)); }
  void EndFigure(FigureEnd why) override {
    lines.push_back(why == FigureEnd::kClose        ? "Z"
                    : why == FigureEnd::kBeforeMove ? "Z before M"
                                                    : "Z at end");
  }
  void AddLine(const D2D1_POINT_2F& p) override { lines.push_back("L " + Point(p)); }
  void AddBezier(const D2D1_BEZIER_SEGMENT& b) override {
    lines.push_back("C " + Point(b.point1) + " " + Point(b.point2) + " " + Point(b.point3));
  }
  void AddQuadraticBezier(const D2D1_QUADRATIC_BEZIER_SEGMENT& q) override {
    lines.push_back("Q " + Point(q.point1) + " " + Point(q.point2));
  }
  void AddArc(const D2D1_ARC_SEGMENT& a) override {
    lines.push_back("A " + Point(a.point) + " r " + Number(a.size.width) + " " +
                    Number(a.size.height));
  }

  std::vector<std::string> lines;

 private:
  static std::string Number(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  }
  static std::string Point(const D2D1_POINT_2F& p) { return Number(p.x) + " " + Number(p.y); }
};

std::vector<std::string> Walk(std::string_view path_data, const Normalisation& n,
                              WalkResult* result = nullptr) {
  TokenList tokens;
  ScanPathTokens(path_data, tokens);
  EventLog log;
  Reports reports;
  const WalkResult walked = WalkCommands(tokens, n, log, reports);
  if (result != nullptr) *result = walked;
  return log.lines;
}

TEST(CommandWalkTest, SmoothCurveRuleOnThePriorPointAtTheOriginIsDecidedPerFrame) {
  // The quadratic leaves its control point (0, 0) as the prior point. Read as it stands, that
  // prior point is exactly (0, 0) and counts as none: the S reflects the current point, (20, 10)
  // itself. Under the normalisation (the box (0, 0)-(40, 10) mapped to the unit box) the same
  // control point is (-.5, -.125), a prior point like any other, and the S reflects it about
  // the current point (0, .125).
  const std::string path = "M 10 10 Q 0 0 20 10 S 30 0 40 10";
  EXPECT_EQ(Walk(path, Normalisation{})[2], "C 20 10 30 0 40 10");
  const Normalisation unit{0.025f, -20.0f, -5.0f};
  EXPECT_EQ(Walk(path, unit)[2], "C 0.5 0.375 0.25 -0.125 0.5 0.125");
}

TEST(CommandWalkTest, WhereTheWalkStops) {
  WalkResult walked;
  Walk("M 0 0 Z 5 5", Normalisation{}, &walked);
  EXPECT_FALSE(walked.complete);
  EXPECT_EQ(walked.stop_index, 4);
  Walk("M 0 0 L 1 1", Normalisation{}, &walked);
  EXPECT_TRUE(walked.complete);
  EXPECT_EQ(walked.stop_index, 6);
}

TEST(CommandWalkTest, TeeHandsEveryEventToBothConsumersInOrder) {
  TokenList tokens;
  ScanPathTokens("M 0 0 L 1 2 C 1 2 3 4 5 6 Q 1 1 2 2 A 5 0 0 1 9 9 M 3 3 Z", tokens);
  EventLog first, second, alone;
  TeeConsumer<EventLog> tee(first, second);
  Reports reports;
  WalkCommands(tokens, Normalisation{}, tee, reports);
  WalkCommands(tokens, Normalisation{}, alone, reports);
  EXPECT_EQ(first.lines, alone.lines);
  EXPECT_EQ(second.lines, alone.lines);
  EXPECT_EQ(alone.lines.size(), 8u);
}

}  // namespace
}  // namespace pathinc
