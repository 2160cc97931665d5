#include "codegen/emitters.h"

#include <gtest/gtest.h>

namespace pathinc {
namespace {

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
    SVG_AddPoint(text, c.point, c.name);
    EXPECT_EQ(text, std::string("kept") + c.expected) << "name '" << c.name << "'";
  }
}

TEST(EmittersTest, ValueLines) {
  std::string text;
  SVG_AddValue(text, -30.0f, "darc.rotationAngle");
  SVG_AddValue(text, 0.25f, "darc.size.width");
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
      SVG_AddLine(text, c.line);
    } else {
      const std::int32_t indent = c.indent;
      SVG_AddLine(text, c.line, indent);
    }
    EXPECT_EQ(text, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace pathinc
