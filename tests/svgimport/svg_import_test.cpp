#include "svgimport/svg_import.h"

#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

#include "d2d/d2d_helper.h"
#include "pathdata/path_builder.h"
#include "svgimport/svg_test_support.h"

namespace pathinc::svgimport {
namespace {

using testing::HasWarning;
using testing::CentreLines;
using testing::Svg;
using testing::Tight;
using testing::kUncut;

// The value is narrowed to float before it is written, so 1.0 / 3 gives 0.33333334, the fewest
// digits that read back as that float, and not the longer text of the double. Negative zero loses
// its sign. 12345678 lies below 2^24, where a float still holds every integer, so its digits all
// survive.
TEST(FloatText, ShortestRoundTripOfAFloat) {
  const std::pair<double, const char*> cases[] = {
      {0.1, "0.1"},        {-0.0, "0"},          {1e-7, "1e-07"},     {12345678, "12345678"},
      {2.5, "2.5"},        {-3.75, "-3.75"},     {1.0 / 3, "0.33333334"}, {1e30, "1e+30"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FloatText(value), text) << value;
}

// Every token of the path data is a command, F0/F1, or a number that reads back as the float
// it came from: blanks separate everything, no "-" joins two numbers.
void ExpectCleanTokens(const std::string& data) {
  // Extraction with >> splits at white space, so two numbers joined without a blank arrive as one
  // token and fail the number check below.
  std::istringstream in(data);
  std::string token;
  while (in >> token) {
    // The length test is needed because find() looks for substrings: without it a joined "ML"
    // would pass as a command. The list holds capitals only, so a relative command such as "l"
    // falls through and fails as a number.
    if (token.size() == 1 && std::string("MLCQAZ").find(token) != std::string::npos) continue;
    if (token == "F0" || token == "F1") continue;
    float value = 0;
    // from_chars stops at the first character that cannot belong to the number, so "1-2" gives 1
    // and no error. Comparing ptr with the end of the token is what catches it.
    const auto r = std::from_chars(token.data(), token.data() + token.size(), value);
    EXPECT_TRUE(r.ec == std::errc() && r.ptr == token.data() + token.size()) << token;
    // Being readable is not enough: "0.10" is a number too, but FloatText writes "0.1", so a
    // longer spelling fails here.
    EXPECT_EQ(token, FloatText(value)) << token;
  }
}

TEST(Writer, TokensAreSeparatedAndShortest) {
  // The path is packed as tightly as SVG allows: "-3-4" after the first point is an implied line,
  // and ".1.2" is two numbers, 0.1 and 0.2. The skewed circle adds coordinates with long
  // fractions.
  const auto r = ImportSvgText(
      Svg(R"x(<path d="M-1-2-3-4L.1.2 1e-3-5e-3" stroke="red" fill="none"/>
             <circle cx="-3.3" cy="-7.7" r="0.123456789" transform="skewX(-13)"/>)x"),
      "t.svg");
  ASSERT_TRUE(r.ok);
  ExpectCleanTokens(r.path_data);
}

TEST(Frame, TwoFiguresThatDrawNothingAtTheViewBoxCorners) {
  // The far corner is the origin plus the size: -4 + 24 = 20 and -2 + 16 = 14. Each corner gets a
  // figure whose line ends where it starts.
  const auto r = ImportSvgText(Svg(R"x(<rect x="2" y="2" width="1" height="1"/>)x",
                                   R"x(viewBox="-4 -2 24 16")x"),
                               "t.svg");
  ASSERT_TRUE(r.ok);
  // rfind with position 0 can match only at the very beginning, so this asks whether the data
  // starts with the text and leaves open how the rectangle goes on.
  EXPECT_EQ(r.path_data.rfind("M -4 -2 L -4 -2 Z M 20 14 L 20 14 Z F1 M 2 2", 0), 0u)
      << r.path_data;
  EXPECT_TRUE(r.frame.present);
  EXPECT_EQ(r.frame.text, "viewBox -4 -2 24 16");
}

TEST(Frame, WidthAndHeightWithoutViewBox) {
  // With no viewBox the frame starts at 0 0 and takes its size from width and height; "32px" and
  // the bare "16" are both read as plain units.
  const auto r = ImportSvgText(Svg(R"x(<rect width="1" height="1"/>)x",
                                   R"x(width="32px" height="16")x"),
                               "t.svg");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.path_data.rfind("M 0 0 L 0 0 Z M 32 16 L 32 16 Z F1", 0), 0u) << r.path_data;
}

TEST(Frame, NoneGivenIsWarned) {
  // The empty second argument replaces the default viewBox, so the root carries no size at all.
  // The import still succeeds, and the data begins straight with F1 because there are no corner
  // figures.
  const auto r = ImportSvgText(Svg(R"x(<rect width="1" height="1"/>)x", ""), "t.svg");
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(HasWarning(r, "without a frame"));
  EXPECT_EQ(r.path_data, "F1 M 0 0 L 1 0 L 1 1 L 0 1 Z");
}

// The bounds that the program measures are those of the frame; tight, those of the drawing.
TEST(Frame, DecidesTheBoundsTheProgramMeasures) {
  const std::string svg =
      Svg(R"x(<circle cx="30" cy="40" r="10"/>)x", R"x(viewBox="0 0 100 100")x");
  const auto measure = [](const std::string& data) {
    ComPtr<ID2D1Factory> factory;
    EXPECT_EQ(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, factory), S_OK);
    ComPtr<ID2D1PathGeometry> geometry;
    Reports reports;
    EXPECT_EQ(SvgToPath(geometry, factory, data, 0, 0, 0, reports), -1);
    EXPECT_TRUE(reports.empty());
    D2D1_RECT_F bounds{};
    D2D1_MATRIX_3X2_F identity = CD2D1Helper().Identity();
    geometry->GetBounds(&identity, &bounds);
    return bounds;
  };
  const D2D1_RECT_F framed = measure(ImportSvgText(svg, "t.svg").path_data);
  EXPECT_EQ(framed.left, 0);
  EXPECT_EQ(framed.top, 0);
  EXPECT_EQ(framed.right, 100);
  EXPECT_EQ(framed.bottom, 100);
  ImportOptions tight;
  tight.tight = true;
  const D2D1_RECT_F drawn = measure(ImportSvgText(svg, "t.svg", tight).path_data);
  EXPECT_FLOAT_EQ(drawn.left, 20);
  EXPECT_FLOAT_EQ(drawn.top, 30);
  EXPECT_FLOAT_EQ(drawn.right, 40);
  EXPECT_FLOAT_EQ(drawn.bottom, 50);
}

// `body` in a group filled even-odd.
std::string EvenOdd(std::string_view body) {
  return "<g fill-rule=\"evenodd\">" + std::string(body) + "</g>";
}

struct RuleCase {
  const char* name;
  const char* body;
  // True where the two rules paint different areas, so that the warning is expected.
  bool differs;
};

// Each body is filled even-odd (in a group that says so), as the figure then is: what differs
// is where elements overlap.
const RuleCase kRules[] = {
    {"inner square the same way round",
     R"x(<path d="M0 0 H10 V10 H0 Z M3 3 H7 V7 H3 Z"/>)x", false},
    {"inner square the other way round",
     R"x(<path d="M0 0 H10 V10 H0 Z M3 3 V7 H7 V3 Z"/>)x", false},
    {"evenodd hole", R"x(<path fill-rule="evenodd" d="M0 0 H10 V10 H0 Z M3 3 H7 V7 H3 Z"/>)x",
     false},
    {"two overlapping elements", R"x(<rect width="10" height="10"/><rect x="5" width="10" height="10"/>)x",
     true},
    {"two touching elements", R"x(<rect width="10" height="10"/><rect x="10" width="10" height="10"/>)x",
     false},
    {"a self-crossing star", R"x(<polygon points="50,0 79,90 2,35 98,35 21,90"/>)x", false},
    {"the same star even-odd", R"x(<polygon fill-rule="evenodd" points="50,0 79,90 2,35 98,35 21,90"/>)x",
     false},
    {"two circles, the ring of bootstrap's icons",
     R"x(<path d="M8 15A7 7 0 1 1 8 1a7 7 0 0 1 0 14m0 1A8 8 0 1 0 8 0a8 8 0 0 0 0 16"/>)x", false},
    // Elements that begin and end at different heights: each must be looked at on every line
    // it crosses and on no other.
    {"an overlap below an element that has ended",
     R"x(<rect width="4" height="2"/><rect y="5" width="10" height="5"/>
         <rect x="5" y="8" width="10" height="2"/>)x", true},
    {"the same elements side by side",
     R"x(<rect width="4" height="2"/><rect y="5" width="10" height="5"/>
         <rect x="12" y="8" width="3" height="2"/>)x", false},
    // 1000 high: 512 lines at (r + 0.5) * 1.953125; a band 2 high at either end crosses one.
    {"an overlap on the lowest line only",
     R"x(<rect width="10" height="1000"/><rect x="5" y="998" width="10" height="2"/>)x", true},
    {"an overlap on the highest line only",
     R"x(<rect width="10" height="1000"/><rect x="5" width="10" height="2"/>)x", true},
    {"an overlap on one line only, where an element begins exactly",
     R"x(<rect width="10" height="1000"/><rect x="5" y="997.0703125" width="10" height="0.9"/>)x",
     true},
    {"an element that ends exactly on a line and one that begins there",
     R"x(<rect width="10" height="2.9296875"/><rect x="5" y="2.9296875" width="10" height="997.0703125"/>)x",
     false},
};

TEST(FillRule, OverlappingEvenOddFillsAreRewound) {
  for (const RuleCase& c : kRules) {
    const auto r = ImportSvgText(Svg(EvenOdd(c.body), kUncut), "t.svg");
    ASSERT_TRUE(r.ok) << c.name;
    // Where even-odd would fill otherwise, every fill is rewound for one nonzero figure, which
    // fills as the SVG paints: no difference is left to warn about.
    EXPECT_EQ(r.path_data.starts_with("F1 "), c.differs) << c.name << ": " << r.path_data;
    EXPECT_FALSE(HasWarning(r, "differ")) << c.name;
  }
}

// A figure of nonzero fills is filled nonzero (F1): elements wound against each other would
// cancel where they overlap, and are rewound.
TEST(FillRule, NonzeroFillsWoundAgainstEachOtherAreRewound) {
  const RuleCase cases[] = {
      {"wound alike", R"x(<path d="M0 0 H10 V10 H0 Z"/><path d="M5 0 H15 V10 H5 Z"/>)x", false},
      {"wound against each other", R"x(<path d="M0 0 H10 V10 H0 Z"/><path d="M5 0 V10 H15 V0 Z"/>)x",
       true},
      {"a self-crossing star", R"x(<polygon points="50,0 79,90 2,35 98,35 21,90"/>)x", false},
  };
  for (const RuleCase& c : cases) {
    const auto r = ImportSvgText(Svg(c.body), "t.svg");
    ASSERT_TRUE(r.ok) << c.name;
    // Written by their own rule after the frame, or, where that would cancel, rewound for one
    // F1 before everything.
    EXPECT_EQ(r.path_data.starts_with("F1 M 0 0 L 0 0 Z"), c.differs) << c.name << r.path_data;
    EXPECT_EQ(r.path_data.starts_with("M 0 0 L 0 0 Z M 100 100 L 100 100 Z F1 "), !c.differs)
        << c.name;
    EXPECT_FALSE(HasWarning(r, "differ")) << c.name;
  }
}

// The warning points at the element whose edge the difference is found after, each element
// on a line of its own.
TEST(FillRule, WarningPointsAtTheElementWhereTheDifferenceShows) {
  struct Case {
    const char* name;
    const char* body;
    std::int32_t line;
  };
  const Case cases[] = {
      {"the second of two overlapping elements, whichever the drawing begins with",
       "<rect y=\"90\" width=\"10\" height=\"10\"/>\n<rect y=\"20\" width=\"50\" height=\"50\"/>\n"
       "<rect x=\"5\" y=\"40\" width=\"50\" height=\"50\"/>",
       3},
      // Crossings at one place are counted in the order of the elements, whichever begins
      // higher: the second element begins first, and its left edge, counted after the first's,
      // is where the difference shows.
      {"crossings at one place",
       "<rect y=\"55\" width=\"10\" height=\"5\"/>\n<rect y=\"50\" width=\"10\" height=\"10\"/>", 2},
  };
  // Beside them an even-odd star, whose crossing contours no winding fills as even-odd does:
  // the rewound figure would differ there, so the figure keeps its even-odd rule and the
  // difference is warned about.
  const std::string star = "\n<polygon points=\"80,0 94,40 60,15 100,15 66,40\"/>";
  for (const Case& c : cases) {
    const auto r = ImportSvgText(Svg(EvenOdd(c.body + star)), "t.svg");
    ASSERT_TRUE(r.ok) << c.name;
    ASSERT_TRUE(HasWarning(r, "even-odd")) << c.name;
    for (const auto& w : r.warnings) {
      if (w.message.find("even-odd") != std::string::npos) {
        EXPECT_EQ(w.line, c.line) << c.name;
      }
    }
  }
}

TEST(CentreLines, WidthIsGivenAsAFactorOfTheSize) {
  const auto r = ImportSvgText(
      Svg(R"x(<g fill="none" stroke="red" stroke-width="2" stroke-linecap="round"
                 stroke-linejoin="bevel"><path d="M0 0 L10 10"/>
              <path d="M0 10 L10 0" transform="scale(2)"/></g>)x",
          R"x(viewBox="0 0 24 24")x"),
      "t.svg", CentreLines());
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(HasWarning(r, "stroke width of 0.083333336 * fSize.width, bevel joins, round caps"));
  EXPECT_TRUE(HasWarning(r, "stroke width of 0.16666667 * fSize.width"));
  EXPECT_FALSE(HasWarning(r, "mixes"));
}

// A centre line carries no dashes: the warning says so, and the line is whole.
TEST(CentreLines, DashesAreSaidNotToBeReproduced) {
  const auto r = ImportSvgText(
      Svg(R"x(<path d="M0 0 L10 0" fill="none" stroke="red" stroke-dasharray="2 1"/>)x"), "t.svg",
      CentreLines());
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(HasWarning(r, "its stroke-dasharray is not reproduced"));
  EXPECT_NE(r.path_data.find("M 0 0 L 10 0 L 0 0 Z"), std::string::npos) << r.path_data;
  const auto solid = ImportSvgText(
      Svg(R"x(<path d="M0 0 L10 0" fill="none" stroke="red"/>)x"), "t.svg", CentreLines());
  EXPECT_FALSE(HasWarning(solid, "stroke-dasharray"));
}

TEST(CentreLines, MixingFilledAndStrokedIsWarned) {
  const auto r = ImportSvgText(
      Svg(R"x(<rect width="5" height="5"/><path d="M0 0 L10 10" stroke="red" fill="none"/>)x"),
      "t.svg", CentreLines());
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(HasWarning(r, "mixes filled and stroke-only"));
}

TEST(CentreLines, FilledAndStrokedKeepsTheFill) {
  const auto r = ImportSvgText(Svg(R"x(<rect width="5" height="5" stroke="red"/>)x"), "t.svg",
                               CentreLines());
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(HasWarning(r, "only its fill"));
}

// ---- strokes outlined --------------------------------------------------------------------

TEST(OutlinedStrokes, AStrokeBecomesAFilledFigure) {
  const auto r = ImportSvgText(
      Svg(R"x(<path d="M0 5 H10" stroke="black" fill="none"/>)x", R"x(viewBox="0 0 10 10")x"),
      "t.svg");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.path_data,
            "F1 M 0 0 L 0 0 Z M 10 10 L 10 10 Z M 0 5.5 L 10 5.5 L 10 4.5 L 0 4.5 L 0 5.5 Z");
  EXPECT_NE(r.text.find("# Strokes outlined as filled figures (the figure is filled nonzero, F1): "
                        "width 0.1 of the unit box, miter joins (miter limit 4), butt caps.\r\n"),
            std::string::npos)
      << r.text;
  EXPECT_TRUE(r.warnings.empty()) << r.warnings.front().message;
}

TEST(OutlinedStrokes, PropertiesAreReadAndInherited) {
  struct Case {
    const char* name;
    const char* body;
    const char* note;  // part of the stroke note
  };
  const Case cases[] = {
      {"attributes, inherited", R"x(<g stroke-linecap="round" stroke-linejoin="bevel"
         stroke="red" fill="none"><path d="M0 0 L10 10 L20 0"/></g>)x",
       "bevel joins, round caps"},
      {"style wins over attributes", R"x(<path d="M0 0 L10 10" stroke="red"
         stroke-linecap="round" style="stroke-linecap: square; stroke-miterlimit: 2"/>)x",
       "miter joins (miter limit 2), square caps"},
      {"percentage of the diagonal / sqrt 2", R"x(<path d="M0 0 L10 10" stroke="red"
         stroke-width="10%"/>)x",
       "width 0.1 of the unit box"},
      {"dashed", R"x(<path d="M0 0 L10 10" stroke="red" stroke-dasharray="1 1"/>)x",
       ", dashed"},
      {"a dash list with a negative value is ignored", R"x(<g stroke-dasharray="1 1">
         <path d="M0 0 L10 10" stroke="red" stroke-dasharray="1 -1"/></g>)x",
       ", dashed"},
      {"scaled", R"x(<path d="M0 0 L10 10" stroke="red" stroke-width="2"
         transform="scale(3)"/>)x",
       "width 0.25 of the unit box"},
      {"non-scaling-stroke", R"x(<path d="M0 0 L10 10" stroke="red" stroke-width="2"
         transform="scale(3)" vector-effect="non-scaling-stroke"/>)x",
       "width 0.083333336 of the unit box"},
  };
  for (const Case& c : cases) {
    const auto r = ImportSvgText(Svg(c.body, R"x(viewBox="0 0 24 24")x"), "t.svg");
    ASSERT_TRUE(r.ok) << c.name;
    EXPECT_NE(r.text.find(c.note), std::string::npos) << c.name << "\n" << r.text;
  }
}

TEST(OutlinedStrokes, NonScalingStrokeKeepsItsWidthAfterTheMap) {
  const auto r = ImportSvgText(
      Svg(R"x(<path d="M0 5 H10" stroke="black" vector-effect="non-scaling-stroke"
                transform="scale(1 4)"/>)x"),
      "t.svg");
  ASSERT_TRUE(r.ok);
  EXPECT_NE(r.path_data.find("M 0 20.5 L 10 20.5 L 10 19.5 L 0 19.5"), std::string::npos)
      << r.path_data;
}

TEST(OutlinedStrokes, FilledAndStrokedImportsBoth) {
  const auto r = ImportSvgText(Svg(R"x(<rect x="1" y="1" width="5" height="5" stroke="red"/>)x"),
                               "t.svg");
  ASSERT_TRUE(r.ok);
  EXPECT_FALSE(HasWarning(r, "only its fill"));
  EXPECT_FALSE(HasWarning(r, "mixes"));
  // The fill (wound for nonzero), then the stroke's outer and inner figures.
  EXPECT_EQ(r.path_data.rfind("F1 ", 0), 0u) << r.path_data;
  EXPECT_NE(r.path_data.find("M 1 6 L 6 6 L 6 1 L 1 1 Z"), std::string::npos) << r.path_data;
  EXPECT_NE(r.path_data.find("M 1 0.5 L 0.5 0.5 L 0.5 1 L 0.5 6 L 0.5 6.5"), std::string::npos)
      << r.path_data;
  EXPECT_EQ(std::count(r.path_data.begin(), r.path_data.end(), 'F'), 1);
}

TEST(OutlinedStrokes, EvenOddFillsBesideAStrokeAreRewound) {
  // Both squares wound alike: even-odd makes the inner one a hole, nonzero would not.
  const auto r = ImportSvgText(
      Svg(R"x(<path fill-rule="evenodd" d="M0 0 H10 V10 H0 Z M2 2 H8 V8 H2 Z"/>
              <path d="M20 0 V10" stroke="red"/>)x"),
      "t.svg");
  ASSERT_TRUE(r.ok);
  EXPECT_NE(r.path_data.find("M 0 10 L 10 10 L 10 0 L 0 0 Z M 2 2 L 8 2 L 8 8 L 2 8 Z"),
            std::string::npos)
      << r.path_data;
  EXPECT_TRUE(r.warnings.empty()) << r.warnings.front().message;
  // Contours that cross cannot be rewound exactly: the element is named.
  const auto crossing = ImportSvgText(
      Svg(R"x(<path fill-rule="evenodd" d="M0 0 H10 V10 H0 Z M5 5 H15 V15 H5 Z"/>
              <path d="M20 0 V10" stroke="red"/>)x"),
      "t.svg");
  ASSERT_TRUE(crossing.ok);
  EXPECT_TRUE(HasWarning(crossing, "<path> is filled even-odd and its contours cross"));
}

TEST(OutlinedStrokes, FilledIconsAreWrittenAsBefore) {
  const std::string svg = Svg(
      R"x(<path fill-rule="evenodd" d="M0 0 H10 V10 H0 Z M2 2 H8 V8 H2 Z"/><circle r="3"/>)x");
  EXPECT_EQ(ImportSvgText(svg, "t.svg").text, ImportSvgText(svg, "t.svg", CentreLines()).text);
}

TEST(OutlinedStrokes, MiterClipIsDrawnAsMiterWithAWarning) {
  const auto r = ImportSvgText(
      Svg(R"x(<path d="M0 0 L10 10 L20 0" stroke="red" stroke-linejoin="miter-clip"/>)x"),
      "t.svg");
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(HasWarning(r, "miter-clip or arcs is drawn as miter"));
}

TEST(OutlinedStrokes, TooManyDashesRefuseTheFile) {
  ImportOptions options;
  options.document.max_segments = 1000;
  const auto r = ImportSvgText(
      Svg(R"x(<path d="M0 0 L100 0" stroke="red" stroke-dasharray="0.01"/>)x"), "t.svg",
      options);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.message.find("segments"), std::string::npos) << r.error.message;
}

TEST(TextFile, FirstLineThenNotes) {
  const auto r = ImportSvgText(
      Svg("\n<text/>\n<rect width=\"1\" height=\"1\"/>", R"x(viewBox="0 0 10 10")x"),
      "star.svg");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.text,
            "M 0 0 L 0 0 Z M 10 10 L 10 10 Z F1 M 0 0 L 1 0 L 1 1 L 0 1 Z\r\n"
            "# Imported from star.svg (viewBox 0 0 10 10).\r\n"
            "# warning: line 2, column 1: <text> passed over: text is not imported\r\n" +
                std::string(kReplaceNote) + "\r\n");
}

TEST(Refused, NothingDrawableOrNotSvg) {
  // The first two documents are valid but leave no outline, the third has another root element,
  // and the fourth is not XML, so each cause must be told apart by its message.
  const std::pair<std::string, const char*> cases[] = {
      {Svg(""), "nothing drawable"},
      {Svg(R"x(<rect width="1" height="1" fill="none"/>)x"), "nothing drawable"},
      {"<html/>", "not <svg>"},
      {"{\"json\": 1}", "not well-formed"},
  };
  for (const auto& [text, part] : cases) {
    const auto r = ImportSvgText(text, "t.svg");
    EXPECT_FALSE(r.ok) << text;
    EXPECT_NE(r.error.message.find(part), std::string::npos) << r.error.message;
    // A refused import must leave no text behind that a caller could write out.
    EXPECT_TRUE(r.text.empty());
  }
}

TEST(Refused, OversizedPathData) {
  ImportOptions options;
  options.document.max_path_data_bytes = 100;
  // The limit is on the bytes of the attribute as written, not on the numbers in it: 4 + 200 + 4 =
  // 208 bytes here for only two points.
  const auto r = ImportSvgText(Svg("<path d=\"M0 0" + std::string(200, ' ') + "L1 1\"/>"),
                               "t.svg", options);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.message.find("path data longer than 100 bytes"), std::string::npos);
}

TEST(Refused, CoordinatesNoFloatHolds) {
  const auto r = ImportSvgText(Svg(R"x(<rect width="1e39" height="1"/>)x", kUncut), "t.svg");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.message.find("32-bit"), std::string::npos) << r.error.message;
}

TEST(Warnings, CappedPerFile) {
  std::string body;
  // Elements of distinct unknown names: a warning each (one cause each).
  for (int i = 0; i < 150; ++i) body += "<x" + std::to_string(i) + "/>";
  const auto r = ImportSvgText(Svg(body + R"x(<rect width="1" height="1"/>)x"), "t.svg");
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.warnings.size(), 101u);
  EXPECT_EQ(r.warnings.back().message, "50 more warnings not shown");
}

// A file of more warnings than are kept while reading it: the first by place are shown, and
// the count of the others is exact.
TEST(Warnings, CappedWhenMoreThanAreKept) {
  std::string body;
  for (int i = 0; i < 5000; ++i) body += "\n<x" + std::to_string(i) + "/>";
  ImportOptions options;
  options.document.max_warnings_kept = 150;
  const auto r = ImportSvgText(Svg(body + R"x(<rect width="1" height="1"/>)x"), "t.svg", options);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.warnings.size(), 101u);
  for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(r.warnings[i].line, static_cast<int>(i) + 2);
  EXPECT_EQ(r.warnings.back().message, "4900 more warnings not shown");
}

// An element drawn through many <use> instances warns once for each cause, and so does each
// instance-independent fault of its own.
TEST(Warnings, OncePerElementAndCauseWhateverTheInstances) {
  struct Case {
    const char* name;
    const char* target;
    const char* warning;
  };
  const Case cases[] = {
      {"faulty path data", R"x(<path id="t" d="M0 0 L1 1 L"/>)x", "path data: "},
      {"a length that is none", R"x(<rect id="t" x="?" width="1" height="1"/>)x",
       "attribute x=\"?\" is no length"},
      {"an unreadable transform", R"x(<rect id="t" transform="scale(" width="1" height="1"/>)x",
       "transform \"scale(\" is not a valid list"},
      {"odd points", R"x(<polygon id="t" points="0 0 1 0 1"/>)x", "odd number of coordinates"},
      {"filled and stroked", R"x(<rect id="t" stroke="red" width="1" height="1"/>)x",
       "is filled and stroked"},
      {"stroke-only at several scales",
       R"x(<rect id="t" fill="none" stroke="red" width="1" height="1"/>)x",
       "stroke-only <rect> imported"},
      {"a use of nothing", R"x(<use id="t" href="#nothing"/>)x", "no element has that id"},
  };
  for (const Case& c : cases) {
    std::string body = std::string("<defs>") + c.target + "</defs>";
    for (int i = 1; i <= 6; ++i) {
      body += "<use href=\"#t\" transform=\"scale(" + std::to_string(i) + ")\"/>";
    }
    body += R"x(<rect width="1" height="1"/>)x";
    const auto r = ImportSvgText(Svg(body), "t.svg", CentreLines());
    ASSERT_TRUE(r.ok) << c.name << ": " << r.error.message;
    std::size_t told = 0;
    for (const auto& w : r.warnings) told += w.message.find(c.warning) != std::string::npos;
    EXPECT_EQ(told, 1u) << c.name;
  }
}

// Bytes of the file quoted in a message are escaped and cut to 80 bytes with their length; the
// quote characters are the ones ordinary warnings have.
TEST(Warnings, FileTextIsQuotedEscapedAndCut) {
  const std::string m(1 << 20, 'M');
  // The ellipsis is three UTF-8 bytes and the closing quote follows it, so the length stands
  // outside the quotes. That length is of the whole value, before the cut: 1 << 20 = 1,048,576. In
  // the href case the # takes one of the 80 bytes, which leaves 79 letters and a length greater by
  // one.
  const std::string cut = std::string(80, 'M') + "\xE2\x80\xA6\" (1,048,576 bytes)";
  const std::string q200(200, 'q');
  struct Case {
    const char* name;
    std::string svg;
    std::string message;  // of the first warning, or of the error
  };
  const Case cases[] = {
      {"viewBox", Svg("<rect width=\"1\" height=\"1\"/>", "viewBox=\"" + m + "\""),
       "viewBox \"" + cut + " is not four numbers with a positive size: ignored"},
      {"transform", Svg("<rect transform=\"" + m + "\" width=\"1\" height=\"1\"/>"),
       "transform \"" + cut + " is not a valid list: ignored"},
      {"length", Svg("<rect x=\"" + m + "\" width=\"1\" height=\"1\"/>"),
       "attribute x=\"" + cut + " is no length: 0.000000 taken"},
      {"href", Svg("<use href=\"#" + m + "\"/><rect width=\"1\" height=\"1\"/>"),
       "<use> of \"#" + std::string(79, 'M') +
           "\xE2\x80\xA6\" (1,048,577 bytes): no element has that id"},
      {"line ends, tab, DEL and quotes",
       Svg("<rect x=\"&#13;&#10;# Imported from x.svg&#9;&#127;\\&quot;\" width=\"1\" "
           "height=\"1\"/>"),
       "attribute x=\"\\r\\n# Imported from x.svg\\t\\x7F\\\\\\\"\" is no length: 0.000000 taken"},
      {"element name", Svg("<" + q200 + "/><rect width=\"1\" height=\"1\"/>"),
       "<" + std::string(80, 'q') +
           "\xE2\x80\xA6> (200 bytes) passed over: not an element the import knows"},
      {"root element name", "<" + q200 + "/>",
       "the root element is <" + std::string(80, 'q') + "\xE2\x80\xA6> (200 bytes), not <svg>"},
      {"external entity name", "<!DOCTYPE svg [<!ENTITY " + q200 + " SYSTEM \"x\">]><svg/>",
       "external entity \"" + std::string(80, 'q') + "\xE2\x80\xA6\" (200 bytes) refused"},
  };
  for (const Case& c : cases) {
    const auto r = ImportSvgText(c.svg, "t.svg");
    // The last two documents are refused and carry their message in error; the others import with
    // a warning. Branching here does not loosen the check, since a case that ended the wrong way
    // would bring a different message.
    if (r.ok) {
      ASSERT_FALSE(r.warnings.empty()) << c.name;
      EXPECT_EQ(r.warnings[0].message, c.message) << c.name;
      EXPECT_NE(r.text.find(c.message), std::string::npos) << c.name;
      // A quoted value of a megabyte must not reach the notes at full length.
      EXPECT_LT(r.text.size(), 1000u) << c.name;
    } else {
      EXPECT_EQ(r.error.message, c.message) << c.name;
    }
  }
}

// Every note line stays one line whatever the file's name and attributes hold.
TEST(TextFile, NotesEscapeTheFileNameAndTheFrame) {
  // The line ends in the viewBox are character references because an XML parser turns literal ones
  // in an attribute into blanks. They still separate the numbers, so the frame is accepted. The
  // file name holds control bytes and \xE9, which is not valid UTF-8 on its own; they are escaped
  // alike.
  const auto r =
      ImportSvgText(Svg("<rect width=\"1\" height=\"1\"/>", "viewBox=\"0 0&#13;&#10;10&#9;10\""),
                    "e\x1B]0;x\x07\x1B[2J\r\n# Imported from other.svg\xE9.svg");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.frame.text, "viewBox 0 0\\r\\n10\\t10");
  const std::string note =
      "# Imported from e\\x1B]0;x\\x07\\x1B[2J\\r\\n# Imported from other.svg\\xE9.svg "
      "(viewBox 0 0\\r\\n10\\t10).";
  EXPECT_EQ(r.text, r.path_data + "\r\n" + note + "\r\n" + kReplaceNote + "\r\n");
}

// Past its budget of edges the fill-rule comparison is skipped, and a warning says so.
TEST(FillRule, SkippedPastItsBudgetWithANote) {
  const std::string body = EvenOdd(
      "<rect width=\"50\" height=\"50\"/><rect x=\"25\" y=\"25\" width=\"50\" height=\"50\"/>");
  ImportOptions options;
  // Compared, the overlap is found, and the figure rewound for F1 fills as the SVG paints.
  const auto checked = ImportSvgText(Svg(body), "t.svg", options);
  ASSERT_TRUE(checked.ok);
  EXPECT_TRUE(checked.path_data.starts_with("F1 ")) << checked.path_data;
  EXPECT_TRUE(checked.warnings.empty());
  options.max_fill_check_edges = 7;  // the two rectangles have 8
  const auto skipped = ImportSvgText(Svg(body), "t.svg", options);
  ASSERT_TRUE(skipped.ok);
  EXPECT_FALSE(HasWarning(skipped, "even-odd"));
  ASSERT_EQ(skipped.warnings.size(), 1u);
  EXPECT_EQ(skipped.warnings[0].message,
            "the fill rules were not compared: the filled outlines are too large to check (more "
            "than 7 edges once flattened)");
  EXPECT_NE(skipped.path_data.find(" F0 "), std::string::npos) << skipped.path_data;
  options.max_fill_check_edges = 8;
  // 16 lines, the fewest, cross the four upright edges (11 lines each) 44 times.
  options.max_fill_check_crossings = 43;
  const auto tall = ImportSvgText(Svg(body), "t.svg", options);
  ASSERT_TRUE(tall.ok);
  ASSERT_EQ(tall.warnings.size(), 1u);
  EXPECT_EQ(tall.warnings[0].message,
            "the fill rules were not compared: the filled outlines are too large to check "
            "(their edges cross the lines it checks along more than 43 times)");
  options.max_fill_check_crossings = 44;
  EXPECT_TRUE(ImportSvgText(Svg(body), "t.svg", options).path_data.starts_with("F1 "));
}

TEST(Switch, DrawsTheFirstChildThatApplies) {
  // The foreignObject asks for an extension the import does not offer and is passed over. The
  // first rectangle then ends the choice; the second would show as a 2 by 2 outline.
  EXPECT_EQ(Tight(R"x(<switch><foreignObject requiredExtensions="http://x"/>
                       <rect width="1" height="1"/><rect width="2" height="2"/></switch>)x"),
            "F1 M 0 0 L 1 0 L 1 1 L 0 1 Z");
}

// The hand-made fixtures all import, and their path data is clean.
TEST(Fixtures, AllImport) {
  for (const char* name :
       {"arc_rules", "circle_ellipse", "doctype", "fill_rule", "groups_use", "hidden",
        "line_poly", "nested_svg", "no_viewbox", "not_geometry", "path_error", "path_numbers",
        "path_relative", "path_smooth", "rect_rounded", "stroke_mixed", "styles",
        "transforms"}) {
    // Opened as binary so that line ends reach the parser as they stand in the file.
    // PATHINC_TEST_DATA must name the directory that holds svg/.
    std::ifstream in(std::string(PATHINC_TEST_DATA) + "/svg/" + name + ".svg", std::ios::binary);
    ASSERT_TRUE(in) << name;
    std::stringstream bytes;
    bytes << in.rdbuf();
    const auto r = ImportSvgText(bytes.str(), name);
    // ASSERT leaves the whole test at the first fixture that fails, so the later ones are then not
    // tried.
    ASSERT_TRUE(r.ok) << name << ": " << r.error.message;
    ExpectCleanTokens(r.path_data);
  }
}

}  // namespace
}  // namespace pathinc::svgimport
