/*
 * Checks how small SVG bodies become path data, painted elements, warnings or errors. Much of it
 * is table driven: a row holds a body and what is expected of it, and one loop runs the rows and
 * prints the row's name on failure. Svg() wraps a body, and optionally attributes, into a full
 * document. From there a test picks its depth: Tight() yields just the path string,
 * ImportSvgText() a result with ok, path_data, warnings and error, and ReadXml() followed by
 * InterpretSvg() the interpreted document with its painted list and limits. The tests share only
 * the constant tables, so their order does not matter.
 */
#include "svgimport/svg_document.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "svgimport/svg_test_support.h"

namespace pathinc::svgimport {
namespace {

using testing::HasWarning;
using testing::Svg;
using testing::Tight;
using testing::CentreLines;

// One shape and the exact string it must become. A null expected makes the loop skip the row,
// which then needs a test of its own.
struct ShapeCase {
  const char* name;
  const char* body;
  const char* expected;  // tight path data
};

// The strings show the output's conventions. A fill starts with F1, or F0 for evenodd, while a
// stroke has neither. An arc carries a single radius and a sweep flag opposite to SVG's: source A5
// 5 0 0 1 10 0 is expected as A 5 0 0 0 10 0. An open stroke goes back over itself before Z, so
// closing adds no new edge; going back swaps a cubic's control points, so C 8 5 6 7 4 7 from 8 3
// returns as C 6 7 8 5 8 3. Relative lengths rest on a default frame of 100 by 100: 10% and 10vw
// both give 10.
const ShapeCase kShapes[] = {
    {"rect", R"x(<rect x="1" y="2" width="10" height="5"/>)x",
     "F1 M 1 2 L 11 2 L 11 7 L 1 7 Z"},
    {"rect rx alone sets ry", R"x(<rect width="10" height="6" rx="2"/>)x",
     "F1 M 2 0 L 8 0 A 2 0 0 0 10 2 L 10 4 A 2 0 0 0 8 6 L 2 6 A 2 0 0 0 0 4 L 0 2 A 2 0 0 0 2 0 Z"},
    {"rect ry alone sets rx", R"x(<rect width="10" height="6" ry="2"/>)x",
     "F1 M 2 0 L 8 0 A 2 0 0 0 10 2 L 10 4 A 2 0 0 0 8 6 L 2 6 A 2 0 0 0 0 4 L 0 2 A 2 0 0 0 2 0 Z"},
    {"rect radii clamped to half the sides", R"x(<rect width="10" height="4" rx="20"/>)x",
     nullptr},  // checked below: ellipse corners of 5 by 2, no straight sides
    {"rect without size draws nothing", R"x(<rect width="0" height="4"/><rect width="1" height="1"/>)x",
     "F1 M 0 0 L 1 0 L 1 1 L 0 1 Z"},
    {"rect in percent", R"x(<rect width="10%" height="5%"/>)x", "F1 M 0 0 L 10 0 L 10 5 L 0 5 Z"},
    {"rect negative rx is auto", R"x(<rect width="10" height="6" rx="-20" ry="2"/>)x",
     "F1 M 2 0 L 8 0 A 2 0 0 0 10 2 L 10 4 A 2 0 0 0 8 6 L 2 6 A 2 0 0 0 0 4 L 0 2 A 2 0 0 0 2 0 Z"},
    {"rect lengths from the inherited font size", R"x(<g font-size="20"><rect width="0.5em" height="1ex"/></g>)x",
     "F1 M 0 0 L 10 0 L 10 9.1796875 L 0 9.1796875 Z"},
    {"rect lengths in rem and vw", R"x(<g font-size="50"><rect width="1rem" height="10vw"/></g>)x",
     "F1 M 0 0 L 16 0 L 16 10 L 0 10 Z"},
    {"geometry from a style sheet", R"x(<style>#r{width:10px;x:1} rect{height:5}</style><rect id="r" width="1" height="1" rx="-1" style="ry:1"/>)x",
     "F1 M 2 0 L 10 0 A 1 0 0 0 11 1 L 11 4 A 1 0 0 0 10 5 L 2 5 A 1 0 0 0 1 4 L 1 1 A 1 0 0 0 2 0 Z"},
    {"geometry from the style attribute", R"x(<rect width="1" height="1" style="width:4;height:2"/>)x",
     "F1 M 0 0 L 4 0 L 4 2 L 0 2 Z"},
    {"use of an svg keeps its x and y", R"x(<defs><svg id="s" x="5" y="6" width="10" height="10"><rect width="1" height="1"/></svg></defs><use href="#s" x="1"/>)x",
     "F1 M 6 6 L 7 6 L 7 7 L 6 7 Z"},
    {"ellipse negative rx is auto", R"x(<ellipse cx="5" cy="5" rx="-1" ry="5"/>)x",
     "F1 M 10 5 A 5 0 0 0 5 10 A 5 0 0 0 0 5 A 5 0 0 0 5 0 A 5 0 0 0 10 5 Z"},
    {"circle", R"x(<circle cx="5" cy="5" r="5"/>)x",
     "F1 M 10 5 A 5 0 0 0 5 10 A 5 0 0 0 0 5 A 5 0 0 0 5 0 A 5 0 0 0 10 5 Z"},
    {"ellipse with one radius is a circle", R"x(<ellipse cx="5" cy="5" rx="5"/>)x",
     "F1 M 10 5 A 5 0 0 0 5 10 A 5 0 0 0 0 5 A 5 0 0 0 5 0 A 5 0 0 0 10 5 Z"},
    {"circle of radius 0 draws nothing", R"x(<circle r="0"/><rect width="1" height="1"/>)x",
     "F1 M 0 0 L 1 0 L 1 1 L 0 1 Z"},
    {"polygon", R"x(<polygon points="0,0 10,0 5,8"/>)x", "F1 M 0 0 L 10 0 L 5 8 Z"},
    {"filled polyline", R"x(<polyline points="0 0 10 0 5 8"/>)x", "F1 M 0 0 L 10 0 L 5 8 Z"},
    {"stroked line runs there and back", R"x(<line x1="1" y1="1" x2="9" y2="5" stroke="red"/>)x",
     "M 1 1 L 9 5 L 1 1 Z"},
    {"filled line draws nothing", R"x(<line x2="9" y2="5"/><rect width="1" height="1"/>)x",
     "F1 M 0 0 L 1 0 L 1 1 L 0 1 Z"},
    {"stroked open path retraced", R"x(<path d="M0 0 L5 0 Q8 0 8 3 C8 5 6 7 4 7" fill="none" stroke="#000"/>)x",
     "M 0 0 L 5 0 Q 8 0 8 3 C 8 5 6 7 4 7 C 6 7 8 5 8 3 Q 8 0 5 0 L 0 0 Z"},
    {"stroked closed path not retraced", R"x(<path d="M0 0 L5 0 L5 5 Z" fill="none" stroke="#000"/>)x",
     "M 0 0 L 5 0 L 5 5 Z"},
    {"stroked arc retraced with the sweep reversed", R"x(<path d="M0 0 A5 5 0 0 1 10 0" fill="none" stroke="#000"/>)x",
     "M 0 0 A 5 0 0 0 10 0 A 5 0 0 1 0 0 Z"},
    {"evenodd written as F0", R"x(<path fill-rule="evenodd" d="M0 0 L1 0 L1 1Z"/>)x",
     "F0 M 0 0 L 1 0 L 1 1 Z"},
    {"fills of both rules: one F1, every fill wound one way for it",
     R"x(<path d="M0 0 L1 0 L1 1Z"/><path d="M2 0 L3 0 L3 1Z"/><path fill-rule="evenodd" d="M4 0 L5 0 L5 1Z"/>)x",
     "F1 M 1 1 L 1 0 L 0 0 Z M 3 1 L 3 0 L 2 0 Z M 5 1 L 5 0 L 4 0 Z"},
};

TEST(Shapes, WriteTheirPathEquivalents) {
  for (const ShapeCase& c : kShapes) {
    // The check must come before the comparison, since comparing a std::string with a null char
    // pointer is undefined.
    if (c.expected) {
      EXPECT_EQ(Tight(c.body), c.expected) << c.name;
    }
  }
}

// The missing ry follows rx, so both start at 20 and are then limited separately, rx to 10 / 2 = 5
// and ry to 4 / 2 = 2. Neighbouring corners then meet at the middle of each side. The test looks
// at the form of the path rather than the whole string, so the cubics' control points are not
// pinned down.
TEST(Shapes, RectRadiiClampToHalfTheSides) {
  const std::string d = Tight(R"x(<rect width="10" height="4" rx="20"/>)x");
  EXPECT_EQ(d.find('L'), std::string::npos) << d;  // no straight side is left
  // rfind with position 0 can match only at the start, so this is a prefix test. The path begins
  // at x = 5, where the top left corner ends.
  EXPECT_EQ(d.rfind("F1 M 5 0 C", 0), 0u) << d;   // ellipse corners, 5 by 2: cubics
}

// A body and how many entries it must leave in Document::painted.
struct PaintCase {
  const char* name;
  const char* body;
  int painted;  // elements imported
};

// Several rows rely on a parent whose value would give the opposite result. Visibility is
// inherited and a child may turn it back on, so one of the two rects in the hidden group counts,
// while display none on a group removes its whole content. In the initial rows the keyword must
// win over the inherited value: stroke falls back to none and paints nothing, stroke-width goes
// from 0 back to 1 and paints. A url() paint that finds no paint server counts as none unless a
// fallback colour follows it.
const PaintCase kPaint[] = {
    {"display none", R"x(<rect width="1" height="1" display="none"/>)x", 0},
    {"display none in style", R"x(<g style="display: none"><rect width="1" height="1"/></g>)x", 0},
    {"hidden group, visible child",
     R"x(<g visibility="hidden"><rect width="1" height="1"/><rect width="2" height="2" visibility="visible"/></g>)x",
     1},
    {"opacity 0", R"x(<rect width="1" height="1" opacity="0"/>)x", 0},
    {"stroke initial is none", R"x(<g stroke="red"><rect width="1" height="1" fill="none" stroke="initial"/></g>)x", 0},
    {"fill unset inherits", R"x(<g fill="none"><rect width="1" height="1" fill="unset"/></g>)x", 0},
    {"stroke width initial is 1", R"x(<g stroke-width="0"><rect width="1" height="1" fill="none" stroke="red" stroke-width="initial"/></g>)x", 1},
    {"fill none, no stroke", R"x(<rect width="1" height="1" fill="none"/>)x", 0},
    {"fill transparent", R"x(<rect width="1" height="1" fill="transparent"/>)x", 0},
    {"fill-opacity 0", R"x(<rect width="1" height="1" fill-opacity="0"/>)x", 0},
    {"stroke width 0", R"x(<rect width="1" height="1" fill="none" stroke="red" stroke-width="0"/>)x", 0},
    {"gradient fill paints", R"x(<linearGradient id="g"/><rect width="1" height="1" fill="url(#g)"/>)x", 1},
    {"pattern stroke paints", R"x(<pattern id="p"/><rect width="1" height="1" fill="none" stroke="url('#p')"/>)x", 1},
    {"fill of a missing id paints nothing", R"x(<rect width="1" height="1" fill="url(#g)"/>)x", 0},
    {"fill of no paint server paints nothing", R"x(<rect id="g" width="1" height="1" fill="url(#g)"/>)x", 0},
    {"fill of a missing id paints its fallback", R"x(<rect width="1" height="1" fill="url(#g) red"/>)x", 1},
    {"fallback none paints nothing", R"x(<rect width="1" height="1" fill="url(#g) none"/>)x", 0},
    {"style overrides the attribute", R"x(<rect width="1" height="1" fill="red" style="fill:none"/>)x", 0},
    {"style !important", R"x(<rect width="1" height="1" style="fill:none !important"/>)x", 0},
    {"inherit", R"x(<g fill="none"><rect width="1" height="1" fill="inherit"/></g>)x", 0},
    {"fill inherited", R"x(<g fill="none"><rect width="1" height="1"/></g>)x", 0},
    {"defs not drawn", R"x(<defs><rect width="1" height="1"/></defs>)x", 0},
    {"symbol not drawn", R"x(<symbol><rect width="1" height="1"/></symbol>)x", 0},
    {"foreign namespace not drawn",
     R"x(<x:rect xmlns:x="urn:other" width="1" height="1"/>)x", 0},
};

// Stops at the interpreted document, so rows that expect 0 need no path data to be written.
TEST(Painting, DecidesWhatIsImported) {
  for (const PaintCase& c : kPaint) {
    const auto xml = ReadXml(Svg(c.body));
    // The root is dereferenced next, so a body that does not parse has to end the test here. That
    // also leaves the rows after it unchecked.
    ASSERT_TRUE(xml.root) << c.name;
    const Document doc = InterpretSvg(*xml.root);
    EXPECT_EQ(static_cast<int>(doc.painted.size()), c.painted) << c.name;
  }
}

// The x and y of a use act as a translation of the referenced element: the 2 by 2 rect moves to
// 10..12 by 20..22.
TEST(Use, PlacesTheReferencedElement) {
  EXPECT_EQ(Tight(R"x(<defs><rect id="r" width="2" height="2"/></defs>
                       <use href="#r" x="10" y="20"/>)x"),
            "F1 M 10 20 L 12 20 L 12 22 L 10 22 Z");
  // The use's own transform lies outside its x offset, so the offset is scaled too: x runs from (0
  // + 1) * 2 = 2 to (2 + 1) * 2 = 6. In the other order the rect would start at 1. The older
  // xlink:href spelling must work like href.
  EXPECT_EQ(Tight(R"x(<defs><rect id="r" width="2" height="2"/></defs>
                       <use xmlns:xlink="http://www.w3.org/1999/xlink" xlink:href="#r"
                            transform="scale(2)" x="1"/>)x"),
            "F1 M 2 0 L 6 0 L 6 4 L 2 4 Z");
}

// The viewBox of 10 fitted into a size of 20 gives a scale of 2, and the use's position is added
// after it: 10 * 2 + 5 = 25. The content fills the symbol's viewport exactly, so nothing is cut.
TEST(Use, SymbolFitsItsViewBoxIntoTheUseSize) {
  EXPECT_EQ(Tight(R"x(<symbol id="s" viewBox="0 0 10 10"><rect width="10" height="10"/></symbol>
                       <use href="#s" x="5" y="5" width="20" height="20"/>)x"),
            "F1 M 5 5 L 25 5 L 25 25 L 5 25 Z");
}

// The rect in defs sets no paint, so it inherits fill none and the red stroke from the use and is
// written without a fill rule. The plain rect after it shows that this style does not leak to the
// next element, which is filled and opens its own F1 part.
TEST(Use, StyleComesFromTheUseElement) {
  EXPECT_EQ(Tight(R"x(<defs><rect id="r" width="2" height="2"/></defs>
                       <use href="#r" fill="none" stroke="red"/><rect width="1" height="1"/>)x"),
            "M 0 0 L 2 0 L 2 2 L 0 2 Z F1 M 0 0 L 1 0 L 1 1 L 0 1 Z");
}

// A viewBox of 1 by 1 goes into 20 by 40. By default the smaller scale, 20, applies and the spare
// height is halved: y starts at 10 + (40 - 20) / 2 = 20.
TEST(NestedSvg, MapsItsViewBox) {
  EXPECT_EQ(Tight(R"x(<svg x="10" y="10" width="20" height="40" viewBox="0 0 1 1">
                         <rect width="1" height="1"/></svg>)x"),
            "F1 M 10 20 L 30 20 L 30 40 L 10 40 Z");  // meet, centred
  // With none the axes scale independently, by 20 and 40, and the unit square fills the viewport.
  EXPECT_EQ(Tight(R"x(<svg width="20" height="40" viewBox="0 0 1 1" preserveAspectRatio="none">
                         <rect width="1" height="1"/></svg>)x"),
            "F1 M 0 0 L 20 0 L 20 40 L 0 40 Z");
  // With slice the larger scale, 40, applies, so the content is wider than the viewport. xMin
  // keeps its left edge at 0 and the part from x = 20 to 40 is cut away.
  EXPECT_EQ(Tight(R"x(<svg width="20" height="40" viewBox="0 0 1 1" preserveAspectRatio="xMinYMax slice">
                         <rect width="1" height="1"/></svg>)x"),
            "F1 M 20 40 L 0 40 L 0 0 L 20 0 L 20 40 Z");  // 40 by 40, cut to its viewport
}

// What a viewport or a clip path of one rectangle cuts off, as the imported path data.
struct ClipCase {
  const char* name;
  const char* body;
  const char* tight;
};

const ClipCase kClips[] = {
    {"nested svg", R"x(<svg x="10" y="10" width="20" height="20">
                         <rect x="-5" y="5" width="40" height="5"/></svg>)x",
     "F1 M 10 15 L 30 15 L 30 20 L 10 20 L 10 15 Z"},
    {"nested svg, overflow visible", R"x(<svg x="10" y="10" width="20" height="20"
                         overflow="visible"><rect x="-5" y="5" width="40" height="5"/></svg>)x",
     "F1 M 5 15 L 45 15 L 45 20 L 5 20 Z"},
    {"nested svg, overflow auto in style", R"x(<svg width="20" height="20"
                         style="overflow:auto"><rect x="15" width="10" height="5"/></svg>)x",
     "F1 M 15 0 L 25 0 L 25 5 L 15 5 Z"},
    {"symbol with a viewBox through use", R"x(<symbol id="s" viewBox="0 0 10 10">
                         <rect x="5" width="10" height="10"/></symbol>
                         <use href="#s" x="10" width="20" height="20"/>)x",
     "F1 M 30 20 L 20 20 L 20 0 L 30 0 L 30 20 Z"},
    {"content wholly outside is dropped", R"x(<svg width="10" height="10">
                         <rect x="20" width="5" height="5"/></svg><rect width="1" height="1"/>)x",
     "F1 M 0 0 L 1 0 L 1 1 L 0 1 Z"},
    {"a stroke's centre line is cut open", R"x(<svg width="10" height="10">
                         <line x1="-5" y1="5" x2="15" y2="5" stroke="black"/></svg>)x",
     "M 0 5 L 10 5 L 0 5 Z"},
    {"clip-path in user space", R"x(<clipPath id="c"><rect x="2" y="2" width="4" height="4"/>
                         </clipPath><rect width="5" height="5" clip-path="url(#c)"/>)x",
     "F1 M 2 2 L 5 2 L 5 5 L 2 5 L 2 2 Z"},
    {"clip-path on a group, the rect and clipPath transformed", R"x(<clipPath id="c"
                         transform="translate(1 0)"><rect width="4" height="4"
                         transform="scale(2 1)"/></clipPath><g clip-path="url('#c')"
                         transform="translate(10 10)"><rect width="20" height="2"/></g>)x",
     "F1 M 11 10 L 19 10 L 19 12 L 11 12 L 11 10 Z"},
    {"clip-path in the bounding box's units", R"x(<clipPath id="c"
                         clipPathUnits="objectBoundingBox"><rect width=".5" height="1"/>
                         </clipPath><rect x="10" width="20" height="4" clip-path="url(#c)"/>)x",
     "F1 M 20 4 L 10 4 L 10 0 L 20 0 L 20 4 Z"},
};

TEST(Clip, ViewportsAndRectangleClipPathsCutTheirContent) {
  for (const ClipCase& c : kClips) EXPECT_EQ(Tight(c.body), c.tight) << c.name;
}

// A clip path or mask that is not applied is named with the element it was meant for.
struct ClipWarning {
  // The warning text is matched as a part of the message, so a row may give the full wording or
  // just its telling words.
  const char* name;
  const char* body;
  const char* warning;
};

const ClipWarning kClipWarnings[] = {
    {"clip path of a circle", R"x(<clipPath id="c"><circle r="3"/></clipPath>
<rect width="5" height="5" clip-path="url(#c)"/>)x",
     R"w(clip-path "url(#c)" is not applied (only a <clipPath> of one <rect> is): <rect> is drawn)w"},
    {"clip path of two rects", R"x(<clipPath id="c"><rect width="1" height="1"/><rect/></clipPath>
<rect width="5" height="5" clip-path="url(#c)"/>)x", "is not applied"},
    {"clip path of a rounded rect", R"x(<clipPath id="c"><rect width="3" height="3" rx="1"/></clipPath>
<rect width="5" height="5" style="clip-path: url(#c)"/>)x", "is not applied"},
    {"no such clip path", R"x(
<rect width="5" height="5" clip-path="url(#none)"/>)x", "is not applied"},
    {"a shape for clip path", R"x(
<rect width="5" height="5" clip-path="circle(5px)"/>)x", "is not applied"},
    {"mask", R"x(<mask id="m"><rect width="3" height="3" fill="white"/></mask>
<circle r="5" mask="url(#m)"/>)x", R"w(mask "url(#m)" is not applied: <circle> is drawn unmasked)w"},
};

// The root's clip path covers just 1 by 1, yet the corner at 5 5 must still be in the path data,
// which proves the drawing was left whole. The second argument of Svg() supplies the root's
// attributes.
TEST(Clip, TheRootsClipPathIsWarnedAbout) {
  const auto r = ImportSvgText(Svg(R"x(<clipPath id="c"><rect width="1" height="1"/></clipPath>
      <rect width="5" height="5"/>)x", R"w(viewBox="0 0 10 10" clip-path="url(#c)")w"), "t.svg");
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(HasWarning(r, "<svg> is drawn unclipped"));
  EXPECT_NE(r.path_data.find("L 5 5"), std::string::npos);
}

TEST(Clip, WhatIsNotAppliedIsWarnedAtTheElement) {
  for (const ClipWarning& c : kClipWarnings) {
    const auto r = ImportSvgText(Svg(c.body), "t.svg");
    ASSERT_TRUE(r.ok) << c.name;
    bool found = false;
    for (const Diagnostic& w : r.warnings) {
      if (w.message.find(c.warning) != std::string::npos) {
        found = true;
        // The place must be that of the clipped or masked element, not of the definition on the
        // line above.
        EXPECT_EQ(w.line, 2) << c.name;
      }
    }
    EXPECT_TRUE(found) << c.name;
  }
  // A clip path of one rectangle is applied: no word about it.
  const auto r = ImportSvgText(Svg(R"x(<clipPath id="c"><title>t</title><rect width="3"
      height="3"/></clipPath><rect width="5" height="5" clip-path="url(#c)"/>)x"), "t.svg");
  // The title inside the clipPath must not count as a second child beside its rect.
  ASSERT_TRUE(r.ok);
  // The message is streamed only when the expectation fails, so warnings[0] is not touched while
  // the list is empty.
  EXPECT_TRUE(r.warnings.empty()) << r.warnings[0].message;
}

// The outermost <svg> cuts what reaches past its frame, as a browser shows the image; a bulge
// of less than 1/256 of the frame's larger side is left as drawn.
struct RootCut {
  // Here root holds attributes for the outermost svg, since the frame itself is what varies
  // between rows.
  const char* name;
  const char* root;
  const char* body;
  const char* tight;
};

// The second row sits on the tolerance: the rect ends at 257, one unit past a frame of 256, and
// stays whole. In the 40 by 20 row the viewBox is scaled by 2 and takes 20 of the 40 wide,
// centred, so x from -5 to 15 is visible and a rect ending at 15 fits. At 20 by 20 the aspect
// matches the viewBox, no extra width shows, and the same rect is cut at 10.
const RootCut kRootCuts[] = {
    {"past the frame: cut", R"(viewBox="0 0 10 10")", R"(<rect x="5" width="10" height="5"/>)",
     "F1 M 10 5 L 5 5 L 5 0 L 10 0 L 10 5 Z"},
    {"a bulge of 1/256: left as drawn", R"(viewBox="0 0 256 256")",
     R"(<rect x="5" width="252" height="5"/>)", "F1 M 5 0 L 257 0 L 257 5 L 5 5 Z"},
    {"overflow visible: uncut", R"(viewBox="0 0 10 10" overflow="visible")",
     R"(<rect x="5" width="10" height="5"/>)", "F1 M 5 0 L 15 0 L 15 5 L 5 5 Z"},
    {"width and height wider than the viewBox: more shows, uncut",
     R"(viewBox="0 0 10 10" width="40" height="20")", R"(<rect x="5" width="10" height="5"/>)",
     "F1 M 5 0 L 15 0 L 15 5 L 5 5 Z"},
    {"the same aspect: cut", R"(viewBox="0 0 10 10" width="20" height="20")",
     R"(<rect x="5" width="10" height="5"/>)", "F1 M 10 5 L 5 5 L 5 0 L 10 0 L 10 5 Z"},
};

TEST(Clip, TheRootCutsWhatReachesPastItsFrame) {
  for (const RootCut& c : kRootCuts) {
    // Tight output is switched on by hand because Svg() needs the row's root attributes here, so
    // the strings can be compared in the same form as in the other tables.
    ImportOptions options = CentreLines();
    options.tight = true;
    const auto r = ImportSvgText(Svg(c.body, c.root), "t.svg", options);
    ASSERT_TRUE(r.ok) << c.name;
    EXPECT_EQ(r.path_data, c.tight) << c.name;
  }
}

// Cutting makes pieces; they count towards the limit of segments in all.
TEST(Clip, CutPiecesCountTowardsTheSegmentLimit) {
  std::string zigzag = "M-5 0";
  for (int i = 0; i < 40; ++i) zigzag += (i % 2 ? " L-5 " : " L15 ") + std::to_string(i);
  DocumentLimits limits;
  limits.max_segments = 60;
  const auto xml = ReadXml(Svg(R"(<svg width="10" height="100"><path d=")" + zigzag +
                               R"("/></svg>)"));
  ASSERT_TRUE(xml.root);
  const Document doc = InterpretSvg(*xml.root, limits);
  EXPECT_TRUE(doc.failed);
  // The wording tells this limit apart from other reasons to fail.
  EXPECT_NE(doc.error.message.find("segments in all"), std::string::npos);
  // The same parsed tree passes with a higher limit, so the input itself is acceptable.
  limits.max_segments = 200;
  EXPECT_FALSE(InterpretSvg(*xml.root, limits).failed);
}

// Viewports nested as deep as a file may nest them, each cutting a long zigzag once more: the
// work grows with the segments times the depth, no faster.
TEST(Clip, DeeplyNestedViewportsCutInBoundedTime) {
  // Nearly 20000 lines swing between x = -5 and 105, past both sides of the frame. Their y stays
  // below 80, so none of them drops out at the bottom.
  std::string zigzag = "M-5 0";
  for (int i = 1; i < 20000; ++i) {
    zigzag += (i % 2 ? " L105 " : " L-5 ") + std::to_string(i * 0.004);
  }
  std::string body;
  for (int i = 0; i < 240; ++i) {
    // Each viewport starts .1 further in and is .2 narrower, so it trims .1 from both sides of
    // what its parent left and no level is without work. The outermost spans 0.1 to 99.9, the
    // innermost 24 to 76.
    body += R"(<svg x=".1" width=")" + std::to_string(99.8 - 0.2 * i) + R"(">)";
  }
  body += R"(<path d=")" + zigzag + R"("/>)";
  for (int i = 0; i < 240; ++i) body += "</svg>";
  // steady_clock cannot jump when the system time is set, so the measured time is real elapsed
  // time.
  const auto start = std::chrono::steady_clock::now();
  const auto r = ImportSvgText(Svg(body), "t.svg");
  EXPECT_TRUE(r.ok) << r.error.message;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// A use that cannot be resolved, with a part of the warning it must raise.
struct UseFault {
  const char* name;
  const char* body;
  const char* warning;
};

// Each body also has a plain rect, so something remains to import once the faulty use is passed
// over. The cycle row starts from outside the loop: the drawn use enters a, a leads to b, and b
// leads back to a.
const UseFault kUseFaults[] = {
    {"missing id", R"x(<use href="#nope"/><rect width="1" height="1"/>)x", "no element has that id"},
    {"outside reference", R"x(<use href="other.svg#a"/><rect width="1" height="1"/>)x",
     "only references within the file"},
    {"no href", R"x(<use/><rect width="1" height="1"/>)x", "without href"},
    {"itself", R"x(<use id="u" href="#u"/><rect width="1" height="1"/>)x", "refers to itself"},
    {"its ancestor", R"x(<g id="g"><use href="#g"/><rect width="1" height="1"/></g>)x",
     "its own ancestor"},
    {"a cycle", R"x(<defs><g id="a"><use href="#b"/></g><g id="b"><use href="#a"/></g></defs>
                   <use href="#a"/><rect width="1" height="1"/>)x",
     "refers to itself"},
};

// A faulty use is a warning and not an error: ok must stay true.
TEST(Use, FaultsAreWarnedAndDrawNothing) {
  for (const UseFault& c : kUseFaults) {
    const auto r = ImportSvgText(Svg(c.body), "t.svg");
    EXPECT_TRUE(r.ok) << c.name;
    EXPECT_TRUE(HasWarning(r, c.warning)) << c.name;
  }
}

// There is no cycle here, just 40 uses each pointing at the one before, plus the one that is
// drawn. Too much depth is an error that ends the import, unlike the faults above.
TEST(Use, DeepChainsAreRefused) {
  std::string body = R"x(<rect id="u0" width="1" height="1"/>)x";
  for (int i = 1; i <= 40; ++i) {
    body += "<use id=\"u" + std::to_string(i) + "\" href=\"#u" + std::to_string(i - 1) + "\"/>";
  }
  const auto r = ImportSvgText(Svg("<defs>" + body + "</defs><use href=\"#u40\"/>"), "t.svg");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.message.find("nested deeper"), std::string::npos) << r.error.message;
}

TEST(Use, ExponentialExpansionIsRefusedQuickly) {
  // Each level uses the one below ten times: 10^12 elements if expanded.
  std::string body = R"x(<g id="l0"><rect width="1" height="1"/></g>)x";
  // The text stays tiny, with 120 uses in the definitions, and the nesting reaches only 13 uses.
  // What explodes is the number of elements: level 1 draws 10 rects, level 2 draws 100, and so on.
  for (int level = 1; level <= 12; ++level) {
    body += "<g id=\"l" + std::to_string(level) + "\">";
    for (int k = 0; k < 10; ++k) body += "<use href=\"#l" + std::to_string(level - 1) + "\"/>";
    body += "</g>";
  }
  const auto start = std::chrono::steady_clock::now();
  const auto r = ImportSvgText(Svg("<defs>" + body + "</defs><use href=\"#l12\"/>"), "t.svg");
  EXPECT_FALSE(r.ok);
  // Being refused is not enough: the import must give up before it has done most of the expansion,
  // or this time runs out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(NotGeometry, EachElementIsWarnedWithItsPlace) {
  const auto r = ImportSvgText(Svg(R"x(
<text>Hi</text>
  <image/><clipPath/><mask/><filter/><marker/><foreignObject/><animate/><set/><text/>
<rect width="1" height="1"/>)x"),
                               "t.svg");
  ASSERT_TRUE(r.ok);
  // Five warnings for six such elements: the second text joins the first one's warning. The exact
  // count also guards the indexing below, as ASSERT ends the test if it is wrong.
  ASSERT_EQ(r.warnings.size(), 5u);  // the definitions are warned where they are used
  EXPECT_EQ(r.warnings[0].line, 2);
  EXPECT_EQ(r.warnings[0].column, 1);
  EXPECT_NE(r.warnings[0].message.find("<text>"), std::string::npos);
  EXPECT_EQ(r.warnings[1].line, 3);
  EXPECT_EQ(r.warnings[1].column, 3);
  for (const char* name : {"<image>", "<foreignObject>", "<animate>", "<set>"}) {
    EXPECT_TRUE(HasWarning(r, name)) << name;
  }
  // Repeats are folded into the first warning, which lists the further line.
  EXPECT_TRUE(HasWarning(r, "text is not imported (also on line 3)"));
}

// A property that is not carried over, or one that must stay silent when it has no effect on the
// drawing.
struct NotAppliedCase {
  const char* name;
  const char* body;
  const char* warning;  // nullptr: none
};

// A warning is due only where the picture would differ. Markers are inherited, so the path is
// named and not the group that set them, while a rect takes none and stays quiet. Paint order
// matters only if an element has both a fill and a stroke. Content hidden by display none or by a
// group's opacity 0 is not reported at all.
const NotAppliedCase kNotApplied[] = {
    {"mask", R"x(<mask id="m"/><rect width="1" height="1" mask="url(#m)"/>)x",
     "mask \"url(#m)\" is not applied: <rect> is drawn unmasked"},
    {"filter by style", R"x(<g style="filter:url(#f)"><rect width="1" height="1"/></g>)x",
     "<g> filter \"url(#f)\" not applied"},
    {"clip path", R"x(<clipPath id="c"><circle r="1"/></clipPath><rect width="1" height="1" clip-path="url(#c)"/>)x",
     "clip-path \"url(#c)\" is not applied (only a <clipPath> of one <rect> is): <rect> is drawn"},
    {"clip path by a basic shape", R"x(<rect width="1" height="1" style="clip-path: circle(1px)"/>)x",
     "clip-path \"circle(1px)\" is not applied"},
    {"inherited marker", R"x(<g marker-end="url(#m)"><path d="M0 0L1 1" stroke="red"/></g>)x",
     "<path> marker-end \"url(#m)\": markers are not drawn"},
    {"markers only on shapes with vertices", R"x(<g marker="url(#m)"><rect width="1" height="1"/></g>)x",
     nullptr},
    {"marker none", R"x(<path marker-start="none" d="M0 0L1 1L1 0Z"/>)x", nullptr},
    {"paint order", R"x(<rect width="1" height="1" stroke="red" paint-order="stroke"/>)x",
     "<rect> paint-order \"stroke\" not kept"},
    {"paint order of a fill alone", R"x(<rect width="1" height="1" paint-order="stroke"/>)x", nullptr},
    {"hidden elements warn nothing", R"x(<g display="none"><rect width="1" height="1" mask="url(#m)"/></g>)x",
     nullptr},
    {"opacity 0 hides the group", R"x(<g opacity="0"><rect width="1" height="1" filter="url(#f)"/></g>)x",
     nullptr},
};

TEST(NotApplied, EachIsWarnedOnceNamingTheElement) {
  for (const NotAppliedCase& c : kNotApplied) {
    // The added rect gives the file something to draw even when the row's own element is hidden.
    const auto r = ImportSvgText(Svg(std::string(c.body) + R"(<rect x="5" width="1" height="1"/>)"),
                                 "t.svg");
    ASSERT_TRUE(r.ok) << c.name;
    if (c.warning) {
      std::size_t count = 0;
      // Each comparison adds 0 or 1, so count is the number of matching messages. Expecting
      // exactly 1 catches duplicates as well as a missing warning.
      for (const auto& w : r.warnings) count += w.message.find(c.warning) != std::string::npos;
      EXPECT_EQ(count, 1u) << c.name;
    } else {
      EXPECT_TRUE(r.warnings.empty()) << c.name << ": " << r.warnings.front().message;
    }
  }
}

TEST(NotApplied, OneWarningPerCauseThroughUseAndRepeats) {
  const auto r = ImportSvgText(Svg(R"x(<defs><path id="p" d="M0 0L1 1" fill="none" stroke="red" marker-end="url(#m)"/></defs>
<use href="#p"/><use href="#p" x="2"/>
<rect width="1" height="1" filter="url(#f)"/>
<rect x="3" width="1" height="1" filter="url(#f)"/>)x"),
                               "t.svg");
  ASSERT_TRUE(r.ok);
  const auto count = [&r](const char* part) {
    std::size_t n = 0;
    for (const auto& w : r.warnings) n += w.message.find(part) != std::string::npos;
    return n;
  };
  EXPECT_EQ(count("markers are not drawn"), 1u);
  // The marker message says "not drawn", so this counts the filter warning alone.
  EXPECT_EQ(count("not applied"), 1u);
  EXPECT_TRUE(HasWarning(r, "filter \"url(#f)\" not applied: imported as if it had none (also on line 4)"));
}

// Descriptive elements and gradients take nothing away from the geometry, so they must not add
// noise to the warnings, even when a gradient is never referenced.
TEST(NotGeometry, TitlesGradientsAndMetadataAreQuiet) {
  const auto r = ImportSvgText(
      Svg(R"x(<title>t</title><desc>d</desc><metadata/><linearGradient><stop/></linearGradient>
              <rect width="1" height="1"/>)x"),
      "t.svg");
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.warnings.empty());
}

}  // namespace
}  // namespace pathinc::svgimport
