/*
 * Runs path data through SvgToCode and checks the source text that comes back: whole against
 * golden texts, by line position, and against the sink calls the path builder makes for the same
 * data. The checks by position rest on one layout, eleven head lines, the statements of the Sub,
 * then sixteen tail lines, which Lines and Body cut apart. One test drives TextConsumer directly
 * to vary the room in its string, and the last evaluates the arc assignments as the Sub would at a
 * given size. A RecordingScope has to exist before the call whose reports it catches.
 */
#include "codegen/generator.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/recording_d2d.h"
#include "support/scripted_reporter.h"
#include "support/svg_to_code.h"

namespace pathinc {
namespace {

using testing::Golden;

// The lines of a text without their "\r\n" ends.
std::vector<std::string> Lines(const std::string& text) {
  // A text ending in "\r\n" gives no extra entry, so "a\r\n" is one line, and an empty last entry
  // means that the text ends in a blank line. An empty text gives no lines.
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The statements of the Sub: the lines between the head's eleven lines and "End Sub".
std::vector<std::string> Body(const std::string& text) {
  std::vector<std::string> lines = Lines(text);
  EXPECT_GE(lines.size(), 11u + 16u);
  // EXPECT_GE records a failure but does not stop, so this return keeps the two iterators below
  // from crossing. With exactly 27 lines they meet and the body is empty.
  if (lines.size() < 27) return {};
  return std::vector<std::string>(lines.begin() + 11, lines.end() - 16);
}

const std::string kWedgeText = [] {
  std::string file = Golden("wedge.inc");
  return file.substr(0, file.size() - 2);  // the driver adds the last "\r\n"
}();

// The triangle spans 0 to 10, and offset -5 followed by scale 0.1 centres it in a unit square: (0
// - 5) * 0.1 = -0.5 and (10 - 5) * 0.1 = 0.5. The size is checked apart from the bytes, so a wrong
// length shows as a number.
TEST(GeneratorTest, WedgeExampleByteForByte) {
  testing::RecordingScope no_reports;
  std::string text = SvgToCode("M 0 0 L 10 0 L 10 10 Z", 0.1f, -5.0f, -5.0f, "wedge");
  EXPECT_EQ(text.size(), 1478u);
  EXPECT_EQ(text, kWedgeText);
  EXPECT_TRUE(no_reports.reporter.reports.empty());
}

TEST(GeneratorTest, SpellingsOfTheWedgeGiveTheSameText) {
  // Lower-case letters count as absolute in this dialect: a relative second "l 10 10" would end at
  // (20, 10) and change the text.
  for (const char* path : {"m 0 0 l 10 0 l 10 10 z", "F0 M 0 0 L 10 0 L 10 10 Z",
                           "M0,0L10,0,10,10Z", "\tM 0 0 L 10 0 L 10 10 Z  "}) {
    EXPECT_EQ(SvgToCode(path, 0.1f, -5.0f, -5.0f, "wedge"), kWedgeText) << path;
  }
}

// The first F token decides: F1 writes one statement (and an empty line) before the first
// figure, wherever it stands; F0 or no F writes nothing new.
TEST(GeneratorTest, FirstFillTokenDecidesTheFillModeStatement) {
  const std::string kFill = "\tsink.SetFillMode %D2D1_FILL_MODE_WINDING\r\n\r\n";
  const std::string head = "If fSize.height = 0! Then fSize.height = 1!\r\n";
  const std::size_t after_head = kWedgeText.find(head) + head.size();
  // The expected text is the wedge with the statement spliced in behind the line that guards a
  // zero height, so a change anywhere else fails too.
  const std::string with_fill =
      kWedgeText.substr(0, after_head) + kFill + kWedgeText.substr(after_head);
  const struct {
    const char* path;
    bool winding;
  } cases[] = {
      {"F1 M 0 0 L 10 0 L 10 10 Z", true},
      {"M 0 0 L 10 0 F1 L 10 10 Z", true},  // set before the figure all the same
      {"F1 M 0 0 L 10 0 L 10 10 Z F0", true},
      {"F0 M 0 0 L 10 0 L 10 10 Z F1", false},
      {"F0 M 0 0 L 10 0 L 10 10 Z", false},
      {"M 0 0 L 10 0 L 10 10 Z", false},
      {"f1 M 0 0 L 10 0 L 10 10 Z", true},
  };
  for (const auto& c : cases) {
    testing::RecordingScope no_reports;
    EXPECT_EQ(SvgToCode(c.path, 0.1f, -5.0f, -5.0f, "wedge"), c.winding ? with_fill : kWedgeText)
        << c.path;
    EXPECT_TRUE(no_reports.reporter.reports.empty()) << c.path;
  }
}

// The 46 body lines add up from the statements: 8 to begin the figure, 8 each for C and S, 6 each
// for Q and T, 9 for the arc and 1 for the end. The Function line is the third of the tail, so its
// index is 11 + 46 + 2 = 59, and the call to the Sub stands at 11 + 46 + 10 = 67.
TEST(GeneratorTest, CurveExampleShowsEverySegmentKind) {
  std::string text =
      SvgToCode("M 0 10 C 0 0 10 0 10 10 S 20 20 20 10 Q 15 0 10 0 T 5 5 0 0 A 5 30 1 0 10 10 Z",
                0.1f, -5.0f, -5.0f, "curve");
  std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 11u + 46u + 16u);
  EXPECT_EQ(Body(text), Lines(Golden("curve_body.txt")));
  EXPECT_EQ(lines[3].substr(0, 16), "Sub CurveFigure(");
  EXPECT_EQ(lines[59].substr(0, 25), "Function CreateCurvePath(");
  EXPECT_EQ(lines[67], "\tCurveFigure sink, center, fSize, isHollow");
}

TEST(GeneratorTest, PathsThatGiveTheEmptyText) {
  struct Case {
    const char* name;
    const char* path_data;
  };
  // The whole text is given up in these cases, even where good commands came before the bad token,
  // as in "M 0 0 X 1 1". A command that merely runs out of numbers still gives a text: see
  // MissingNumbersAreReportedAndTheTailStillFollows.
  const Case cases[] = {
      {"empty data", ""},
      {"blanks only", " \t, "},
      {"number after Z", "M 0 0 Z 5 5"},
      {"three blanks between commands leave an empty token", "M 0 0 L 10 10 Z   M 5 5 L 20 20"},
      {"+ ends the repetition", "L 1 2 +3 4"},
      {"number after F1", "F1 5"},
      {"carriage return where a command is expected", "M 0 0 \r L 1 1"},
      {"unknown letter", "M 0 0 X 1 1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SvgToCode(c.path_data, 1.0f, 0.0f, 0.0f, "x"), "") << c.name;
  }
}

TEST(GeneratorTest, FigureStructure) {
  const std::string kEnd = "\tsink.EndFigure( %D2D1_FIGURE_END_CLOSED )";
  // Follows the two assignments to pa that set the start point. Both branches are in the text
  // because isHollow is known only when the Sub runs.
  const std::vector<std::string> kBegin = {"\tIf isHollow Then",
                                           "\t  sink.BeginFigure pa, %D2D1_FIGURE_BEGIN_HOLLOW",
                                           "\tElse",
                                           "\t  sink.BeginFigure pa, %D2D1_FIGURE_BEGIN_FILLED",
                                           "\tEnd If",
                                           ""};
  // x and y bring their own sign position, a blank or a minus, so " 10" leaves two blanks in a
  // row: "center.x +  10 * fSize.width".
  auto point = [](const char* name, const char* x, const char* y) {
    return std::vector<std::string>{
        std::string("\t") + name + ".x = center.x + " + x + " * fSize.width",
        std::string("\t") + name + ".y = center.y + " + y + " * fSize.height"};
  };
  auto join = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  struct Case {
    const char* name;
    const char* path_data;
    std::vector<std::string> body;
  };
  // An end brought on by a second M has an empty line after it; one brought on by Z or by the end
  // of the data has none. After Z the current point stays at the last point drawn, (5, 5) in "M 1
  // 1 L 5 5 Z Z L 7 7", whereas SVG goes back to the figure's start. An arc has one radius in the
  // data, which fills both width and height.
  const Case cases[] = {
      {"M with two pairs: a figure and a line", "M 0 0 10 10",
       join({point("pa", " 0", " 0"),
             kBegin,
             point("pa", " 10", " 10"),
             {"\tsink.AddLine pa", "", kEnd}})},
      {"second M ends the first figure with an empty line after", "M 0 0 L 1 1 M 2 2",
       join({point("pa", " 0", " 0"),
             kBegin,
             point("pa", " 1", " 1"),
             {"\tsink.AddLine pa", ""},
             {kEnd, ""},
             point("pa", " 2", " 2"),
             kBegin,
             {kEnd}})},
      {"L alone begins a figure at the current point first", "L 10 10",
       join({point("pa", " 0", " 0"),
             kBegin,
             point("pa", " 10", " 10"),
             {"\tsink.AddLine pa", "", kEnd}})},
      {"Z without a figure writes nothing", "Z Z", {}},
      {"a line after Z begins a figure where the closed one ended", "M 1 1 L 5 5 Z Z L 7 7",
       join({point("pa", " 1", " 1"),
             kBegin,
             point("pa", " 5", " 5"),
             {"\tsink.AddLine pa", "", kEnd},
             point("pa", " 5", " 5"),
             kBegin,
             point("pa", " 7", " 7"),
             {"\tsink.AddLine pa", "", kEnd}})},
      {"H first takes the initial y 0", "H 5",
       join({point("pa", " 0", " 0"),
             kBegin,
             point("pa", " 5", " 0"),
             {"\tsink.AddLine pa", "", kEnd}})},
      {"T is written as Q", "T 1 2 3 4",
       join({point("pa", " 0", " 0"),
             kBegin,
             point("qbez.point1", " 1", " 2"),
             point("qbez.point2", " 3", " 4"),
             {"\tsink.AddQuadraticBezier qbez", "", kEnd}})},
      {"arc flags 1 1", "A 5 30 1 1 10 10",
       join({point("pa", " 0", " 0"),
             kBegin,
             {"\tdarc.size.width = 5 * fSize.width", "\tdarc.size.height = 5 * fSize.height",
              "\tdarc.rotationAngle = 30", "\tdarc.arcSize = %D2D1_ARC_SIZE_LARGE",
              "\tdarc.sweepDirection = %D2D1_SWEEP_DIRECTION_COUNTER_CLOCKWISE"},
             point("darc.point", " 10", " 10"),
             {"\tsink.AddArc darc", "", kEnd}})},
      {"arc flags 0.4 0.6 read as 0 and 1", "A 5 -30 0.4 0.6 10 10",
       join({point("pa", " 0", " 0"),
             kBegin,
             {"\tdarc.size.width = 5 * fSize.width", "\tdarc.size.height = 5 * fSize.height",
              "\tdarc.rotationAngle =-30", "\tdarc.arcSize = %D2D1_ARC_SIZE_SMALL",
              "\tdarc.sweepDirection = %D2D1_SWEEP_DIRECTION_COUNTER_CLOCKWISE"},
             point("darc.point", " 10", " 10"),
             {"\tsink.AddArc darc", "", kEnd}})},
      {"arc flags 0 0", "A 5 0 0 0 1 1",
       join({point("pa", " 0", " 0"),
             kBegin,
             {"\tdarc.size.width = 5 * fSize.width", "\tdarc.size.height = 5 * fSize.height",
              "\tdarc.rotationAngle = 0", "\tdarc.arcSize = %D2D1_ARC_SIZE_SMALL",
              "\tdarc.sweepDirection = %D2D1_SWEEP_DIRECTION_CLOCKWISE"},
             point("darc.point", " 1", " 1"),
             {"\tsink.AddArc darc", "", kEnd}})},
  };
  // The "Z Z" case expects an empty body. Body itself fails for a text shorter than head and tail,
  // so an empty text cannot pass for it.
  for (const Case& c : cases) {
    EXPECT_EQ(Body(SvgToCode(c.path_data, 1.0f, 0.0f, 0.0f, "x")), c.body) << c.name;
  }
}

TEST(GeneratorTest, NamesOfSubAndFunction) {
  struct Case {
    const char* figure;
    const char* sub_line_start;
    const char* function_line_start;
    const char* call_line;
  };
  // A byte that is no letter or digit becomes "_", a leading letter is raised, and a name that
  // would start with a digit or "_" gets an "F" in front: "-x" turns to "_x", then to "F_x".
  // Replacement goes byte by byte, so the single byte "\xe9" gives one "_". An empty name leaves
  // the bare "Figure" and "CreatePath".
  const Case cases[] = {
      {"wedge", "Sub WedgeFigure(", "Function CreateWedgePath(", "\tWedgeFigure sink,"},
      {"", "Sub Figure(", "Function CreatePath(", "\tFigure sink,"},
      {"check-circle", "Sub Check_circleFigure(", "Function CreateCheck_circlePath(",
       "\tCheck_circleFigure sink,"},
      {"my icon", "Sub My_iconFigure(", "Function CreateMy_iconPath(", "\tMy_iconFigure sink,"},
      {"2fa", "Sub F2faFigure(", "Function CreateF2faPath(", "\tF2faFigure sink,"},
      {"_x", "Sub F_xFigure(", "Function CreateF_xPath(", "\tF_xFigure sink,"},
      {"-x", "Sub F_xFigure(", "Function CreateF_xPath(", "\tF_xFigure sink,"},
      {"\xe9t\xe9", "Sub F_t_Figure(", "Function CreateF_t_Path(", "\tF_t_Figure sink,"},
      {"caf\xe9", "Sub Caf_Figure(", "Function CreateCaf_Path(", "\tCaf_Figure sink,"},
  };
  for (const Case& c : cases) {
    // A lone Z draws nothing, so the body is empty and the indices are fixed: 3 for the Sub, 11 +
    // 2 = 13 for the Function and 11 + 10 = 21 for the call.
    std::vector<std::string> lines = Lines(SvgToCode("Z", 1.0f, 0.0f, 0.0f, c.figure));
    ASSERT_EQ(lines.size(), 11u + 16u);
    EXPECT_EQ(lines[3].rfind(c.sub_line_start, 0), 0u) << lines[3];
    EXPECT_EQ(lines[13].rfind(c.function_line_start, 0), 0u) << lines[13];
    EXPECT_EQ(lines[21].rfind(c.call_line, 0), 0u) << lines[21];
  }
}

TEST(GeneratorTest, MissingNumbersAreReportedAndTheTailStillFollows) {
  testing::RecordingScope rec;
  std::string text = SvgToCode("M 1 2 L 3", 1.0f, 0.0f, 0.0f, "x");
  // The lacking y of L is reported once and read as 0, and the line is still written.
  EXPECT_EQ(rec.reporter.Tags(), (std::vector<std::string>{"SVG_GETS"}));
  std::vector<std::string> body = Body(text);
  ASSERT_GE(body.size(), 3u);
  // Counted from the end: two assignments, AddLine, an empty line and EndFigure make the last five
  // lines.
  EXPECT_EQ(body[body.size() - 5], "\tpa.x = center.x +  3 * fSize.width");
  EXPECT_EQ(body[body.size() - 4], "\tpa.y = center.y +  0 * fSize.height");
  EXPECT_EQ(Lines(text).back(), "");
}

// The sink calls that the text spells out are those the builder sends under the same
// normalisation.
TEST(GeneratorTest, TextReplaysTheBuildersSinkCalls) {
  const char* paths[] = {
      "M 0 10 C 0 0 10 0 10 10 S 20 20 20 10 Q 15 0 10 0 T 5 5 0 0 A 5 30 1 0 10 10 Z",
      "M 1 2 3 4 L 5 6 7 8 H 9 10 V 11 12 Z Z L 1 1",
      "S 5 5 6 6 C 0 0 1 1 2 2 S 1e3 -2.5 .5 7 Z M 3 3 A -4 370 2 -1 0 0 0 0 0 0 1 1",
      "m 0.1 0.2 q 0.3 0.4 0.5 0.6 t 1e-3 2E-3 7 8 z m 1 1 h 2 v 3 z",
      "F0 M 123456789 -0.000001 L 3.4028235e38 1e-45 L 1e39 -1e39",
  };
  const float normalisations[][3] = {{1, 0, 0}, {0.1f, -5, -5}, {0.00390625f, 12.5f, -1e3f}};
  for (const char* path : paths) {
    for (const auto& n : normalisations) {
      std::string text = SvgToCode(path, n[0], n[1], n[2], "x");
      testing::BuildResult built =
          testing::BuildAndLog(path, n[0], n[1], n[2], testing::LogNumbers::kNumberText);
      // The builder closes its sink at the end. The calls read back from the text have no
      // counterpart for that, so it is checked and dropped before the two lists are compared.
      ASSERT_EQ(built.calls.back(), "Close");
      built.calls.pop_back();
      EXPECT_EQ(testing::ReadBackSinkCalls(text), built.calls) << path << " scale " << n[0];
    }
  }
}

// Each statement goes into a text with room for all of it in one step, and line by line into a
// full one; the bytes must not depend on which.
TEST(GeneratorTest, StatementsAreTheSameWhateverRoomTheTextHas) {
  const D2D1_POINT_2F p{-0.5f, 0.25f};
  const D2D1_BEZIER_SEGMENT bez{{0.125f, -0.5f}, {1e-7f, 3.4028235e38f}, {-1.4e-45f, 0.5f}};
  const D2D1_QUADRATIC_BEZIER_SEGMENT qbez{{0.375f, 0.0f}, {-0.0f, 0.4f}};
  const D2D1_ARC_SEGMENT arc{{0.5f, -0.25f},
                             {0.125f, 0.125f},
                             -30.0f,
                             D2D1_SWEEP_DIRECTION_COUNTER_CLOCKWISE,
                             D2D1_ARC_SIZE_LARGE};
  const std::function<void(TextConsumer&)> statements[] = {
      [&](TextConsumer& c) { c.BeginFigure(p); },
      [&](TextConsumer& c) { c.AddLine(p); },
      [&](TextConsumer& c) { c.AddBezier(bez); },
      [&](TextConsumer& c) { c.AddQuadraticBezier(qbez); },
      [&](TextConsumer& c) { c.AddArc(arc); },
      [&](TextConsumer& c) { c.EndFigure(FigureEnd::kBeforeMove); },
      [&](TextConsumer& c) { c.EndFigure(FigureEnd::kClose); },
  };
  for (std::size_t i = 0; i < std::size(statements); ++i) {
    std::string roomy;
    roomy.reserve(4096);
    Reports reports;
    TextConsumer roomy_consumer(reports, roomy);
    statements[i](roomy_consumer);

    std::string full;  // not one byte of room: every line grows it
    full.assign(full.capacity(), '.');
    const std::size_t kept = full.size();
    TextConsumer full_consumer(reports, full);
    statements[i](full_consumer);
    // What stood in the text before must survive the growth; only what follows it is compared with
    // the roomy text.
    EXPECT_EQ(full.substr(0, kept), std::string(kept, '.'));
    EXPECT_EQ(full.substr(kept), roomy) << "statement " << i;
    // Without this, two consumers that wrote nothing would agree.
    EXPECT_FALSE(roomy.empty());
  }
}

// The arc sizes that the Sub hands to AddArc, as its assignments compute them for `size`.
std::vector<D2D1_SIZE_F> ArcSizesDrawnAt(const std::string& text, D2D1_SIZE_F size) {
  std::vector<D2D1_SIZE_F> sizes;
  // Kept from line to line, so an arc that assigned no new size would take the last one.
  D2D1_SIZE_F current{0.0f, 0.0f};
  // "\tdarc.size.width = <number> * fSize.width": the number times that side of fSize.
  const auto assigned = [](const std::string& line, const std::string& lead,
                           const std::string& factor, float side, float& to) {
    if (line.rfind(lead, 0) != 0 || !line.ends_with(factor)) return;
    // The lead stops at "=", which leaves the sign position to stof: " 5" or "-5". For side 48 the
    // line "\tdarc.size.width = 5 * fSize.width" gives 5 * 48 = 240.
    to = std::stof(line.substr(lead.size(), line.size() - lead.size() - factor.size())) * side;
  };
  for (const std::string& line : Lines(text)) {
    assigned(line, "\tdarc.size.width =", " * fSize.width", size.width, current.width);
    assigned(line, "\tdarc.size.height =", " * fSize.height", size.height, current.height);
    if (line == "\tsink.AddArc darc") sizes.push_back(current);
  }
  return sizes;
}

TEST(GeneratorTest, ArcRadiiScaleWithTheSizeTheFigureIsDrawnAt) {
  std::string gear =
      testing::ReadFileBytes(std::string(PATHINC_SOURCE_DIR) + "/examples/input/gear.txt");
  // Keeps the first line of the file. It needs a '\r' to cut at: without one, find gives npos and
  // resize throws.
  gear.resize(gear.find('\r'));
  const std::string text = SvgToCode(gear, 0.01f, -50.0f, -50.0f, "gear");
  const std::vector<D2D1_SIZE_F> at_1 = ArcSizesDrawnAt(text, {1.0f, 1.0f});
  const std::vector<D2D1_SIZE_F> at_48 = ArcSizesDrawnAt(text, {48.0f, 48.0f});
  const std::vector<D2D1_SIZE_F> wide = ArcSizesDrawnAt(text, {48.0f, 24.0f});
  ASSERT_EQ(at_1.size(), 16u);
  ASSERT_EQ(at_48.size(), at_1.size());
  for (std::size_t i = 0; i < at_1.size(); ++i) {
    // Rules out radii of zero, for which the products below would agree at any size.
    EXPECT_GT(at_1[i].width, 0.3f);
    EXPECT_EQ(at_1[i].height, at_1[i].width);
    // Exact equality holds because at_1 is the parsed number times 1, so both sides do the same
    // single multiplication.
    EXPECT_EQ(at_48[i].width, 48.0f * at_1[i].width);
    EXPECT_EQ(at_48[i].height, 48.0f * at_1[i].height);
    // A figure drawn wider than high gets the matching ellipse.
    EXPECT_EQ(wide[i].height, 24.0f * at_1[i].height);
  }
}

}  // namespace
}  // namespace pathinc
