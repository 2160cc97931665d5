#include "conversion/conversion_recording.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "conversion/converter.h"
#include "support/scripted_reporter.h"

namespace pathinc {
namespace {

// Writes down every call the hooks receive, with every value, in the order of the calls.
class Transcript final : public CommandEvents, public NumberObserver, public ConversionObserver {
 public:
  ConversionHooks Hooks() { return ConversionHooks{this, this, this}; }
  const std::string& text() const { return text_; }

  void SetFillMode(D2D1_FILL_MODE mode) override { Say("fill", {static_cast<float>(mode)}); }
  void BeginFigure(const D2D1_POINT_2F& p) override { Say("begin", {p.x, p.y}); }
  void EndFigure(FigureEnd why) override { Say("end", {static_cast<float>(why)}); }
  void AddLine(const D2D1_POINT_2F& p) override { Say("line", {p.x, p.y}); }
  void AddBezier(const D2D1_BEZIER_SEGMENT& b) override {
    Say("cubic", {b.point1.x, b.point1.y, b.point2.x, b.point2.y, b.point3.x, b.point3.y});
  }
  void AddQuadraticBezier(const D2D1_QUADRATIC_BEZIER_SEGMENT& q) override {
    Say("quadratic", {q.point1.x, q.point1.y, q.point2.x, q.point2.y});
  }
  void AddArc(const D2D1_ARC_SEGMENT& a) override {
    Say("arc", {a.point.x, a.point.y, a.size.width, a.size.height, a.rotationAngle,
                static_cast<float>(a.sweepDirection), static_cast<float>(a.arcSize)});
  }
  void OnNumber(std::int32_t token_index, long double value) override {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "number %d %La;", token_index, value);
    text_ += buffer;
  }
  void OnOverruledFill(std::int32_t token_index) override {
    text_ += "overruled " + std::to_string(token_index) + ";";
  }
  void Scanned(const TokenList& tokens) override {
    text_ += "scanned";
    for (std::int32_t i = 0; i < tokens.count(); ++i) {
      text_ += " [" + std::string(tokens[i]) + "]@" + std::to_string(tokens.Offset(i));
    }
    text_ += ";";
  }
  void Converted(const TokenList& tokens, const Conversion& result) override {
    text_ += "converted " + std::to_string(tokens.count()) + " " +
             std::to_string(result.stop_index) + (result.complete ? " complete;" : ";");
  }

 private:
  void Say(const char* what, std::initializer_list<float> values) {
    text_ += what;
    for (float v : values) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, " %a", static_cast<double>(v));
      text_ += buffer;
    }
    text_ += ";";
  }
  std::string text_;
};

// A conversion made with its calls recorded and replayed later tells the listeners exactly
// what the same conversion tells them directly: every call, every value, in the same order.
TEST(ConversionRecordingTest, ReplayTellsTheListenersWhatTheConversionToldThem) {
  const char* const paths[] = {
      "M 0 0 L 10 0 L 10 10 Z",
      "M 1 2 3 4 5 6 Z M 7 8 C 1 2 3 4 5 6 S 7 8 9 10 Q 1 1 2 2 T 3 3 A 5 1 0 9 9 Z",
      "M 0 0 L 10-5 7 l 3 3 A 5 2 1 4 4",  // doubtful numbers, a lower-case command, a bad flag
      "M 0 0 Z 5 5",                       // stopped at a token that is no command
      "M 0 0 L 10",                        // short of a number: reported
      "F1 L 5 5 H 2 V 9",                  // a figure begun by a drawing command
      "M 0 0 L 1 1 F1 Z F0 M 2 2 L 3 3",   // the fill mode set first, a later F overruled
      "M 0.12345678901234567891 1e-3 L 3.0000000000000000001 4",  // beyond double precision
      "",
  };
  for (const char* path : paths) {
    testing::RecordingScope reports;  // answers every report with "continue"
    Transcript direct;
    Converter first;
    const Conversion expected = first.Convert(path, "fig", direct.Hooks());

    ConversionRecording recording;
    Converter second;
    const Conversion made = second.Convert(path, "fig", recording.Hooks());
    EXPECT_EQ(made.text, expected.text) << path;
    Transcript replayed;
    recording.Replay(replayed.Hooks(), made);
    EXPECT_EQ(replayed.text(), direct.text()) << path;
    EXPECT_NE(direct.text().find("converted"), std::string::npos);
  }
}

TEST(ConversionRecordingTest, ReplayIntoNoListenersAndIntoSomeOfThem) {
  ConversionRecording recording;
  Converter converter;
  const Conversion made = converter.Convert("M 0 0 L 10 0 L 10 10 Z", "w", recording.Hooks());
  recording.Replay(ConversionHooks{}, made);  // nothing to tell: nothing happens
  Transcript numbers_only;
  recording.Replay(ConversionHooks{nullptr, &numbers_only, nullptr}, made);
  EXPECT_EQ(numbers_only.text().find("line"), std::string::npos);
  EXPECT_NE(numbers_only.text().find("number 8 "), std::string::npos);
}

}  // namespace
}  // namespace pathinc
