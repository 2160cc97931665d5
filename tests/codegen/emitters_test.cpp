#include "codegen/emitters.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace pathinc {
namespace {

// What the emitters raise (a text that cannot grow): nothing here.
Reports reports;

TEST(EmittersTest, PointLines) {
  struct Case {
    const char* name;
    D2D1_POINT_2F point;
    const char* expected;
  };
  const Case cases[] = {
      {"",
       {-0.5f, 0.25f},
       "\tpa.x = center.x + -.5 * fSize.width\r\n\tpa.y = center.y +  .25 * fSize.height\r\n"},
      {"bez.point3",
       {0.0f, -0.125f},
       "\tbez.point3.x = center.x +  0 * fSize.width\r\n"
       "\tbez.point3.y = center.y + -.125 * fSize.height\r\n"},
      {" ",
       {1.0f, 1.0f},  // only an exactly empty name stands for "pa"
       "\t .x = center.x +  1 * fSize.width\r\n\t .y = center.y +  1 * fSize.height\r\n"},
  };
  for (const Case& c : cases) {
    std::string text = "kept";
    SVG_AddPoint(reports, text, c.point, c.name);
    EXPECT_EQ(text, std::string("kept") + c.expected) << "name '" << c.name << "'";
  }
}

TEST(EmittersTest, ValueLines) {
  std::string text;
  SVG_AddValue(reports, text, -30.0f, "darc.rotationAngle");
  SVG_AddValue(reports, text, 0.25f, "darc.size.width");
  EXPECT_EQ(text, "\tdarc.rotationAngle =-30\r\n\tdarc.size.width = .25\r\n");
}

TEST(EmittersTest, PlainLinesAndIndent) {
  struct Case {
    const char* name;
    const char* line;
    int indent;  // -100: not given
    const char* expected;
  };
  const Case cases[] = {
      {"empty, indent 0", "", 0, "\r\n"},
      {"empty, indent not given", "", -100, "\t\r\n"},
      {"two tabs", "End If", 2, "\t\tEnd If\r\n"},
      {"negative count", "x", -1, "x\r\n"},
      {"more tabs than one piece", "x", 10, "\t\t\t\t\t\t\t\t\t\tx\r\n"},
  };
  for (const Case& c : cases) {
    std::string text;
    if (c.indent == -100) {
      SVG_AddLine(reports, text, c.line);
    } else {
      const std::int32_t indent = c.indent;
      SVG_AddLine(reports, text, c.line, indent);
    }
    EXPECT_EQ(text, c.expected) << c.name;
  }
}

// A line goes into a text with room for all of it in one step, and piece by piece into one
// without; the bytes must not depend on which. The widest numbers test the room kept for one.
TEST(EmittersTest, LinesAreTheSameWhateverRoomTheTextHas) {
  const float values[] = {-0.5f,
                          0.0f,
                          -1.17549435e-38f,
                          -3.40282347e+38f,
                          -1.4e-45f,
                          -1.2345678e-5f,
                          123456.7f,
                          std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  const auto emit = [](std::string& text, float v) {
    SVG_AddPoint(reports, text, {v, -v}, "");
    SVG_AddPoint(reports, text, {v, v}, "qbez.point1");
    SVG_AddPoint(reports, text, {-v, v}, "a.name.longer.than.the.most.taken.at.once");
    SVG_AddValue(reports, text, v, "darc.rotationAngle");
    SVG_AddValue(reports, text, v, "darc.size.width", "fSize.width");
    SVG_AddLine(reports, text, "sink.EndFigure", 1);
  };
  for (const float v : values) {
    std::string piecewise;  // no spare room: every line grows the text
    emit(piecewise, v);
    std::string roomy;
    roomy.reserve(4096);
    emit(roomy, v);
    EXPECT_EQ(roomy, piecewise) << v;

    // Room for the line itself but not for the widest number: the piecewise way again.
    std::string tight;
    SVG_AddValue(reports, tight, v, "w");
    const std::string line = tight;
    tight.clear();
    tight.shrink_to_fit();
    tight.reserve(line.size());
    tight.assign(tight.capacity() - line.size(), '.');
    SVG_AddValue(reports, tight, v, "w");
    EXPECT_EQ(tight, std::string(tight.size() - line.size(), '.') + line) << v;

    // The same for a point: room for its two lines, but not for the widest two.
    std::string point_lines;
    SVG_AddPoint(reports, point_lines, {v, -v}, "");
    std::string tight_point;
    tight_point.reserve(point_lines.size());
    tight_point.assign(tight_point.capacity() - point_lines.size(), '.');
    const std::size_t dots = tight_point.size();
    SVG_AddPoint(reports, tight_point, {v, -v}, "");
    EXPECT_EQ(tight_point, std::string(dots, '.') + point_lines) << v;
  }
  std::string text;
  text.reserve(256);
  SVG_AddValue(reports, text, -1.17549435e-38f, "v");
  EXPECT_EQ(text, "\tv =-1.175494E-38\r\n");
}

}  // namespace
}  // namespace pathinc
