/*
 * Tests the CSS cascade at two levels. The table and the first style sheet test parse a small SVG,
 * resolve its styles and ask for single properties of the element with id "t": FindTarget gives
 * the chain from the root to it, and Computed walks that chain back outwards. The other tests run
 * the whole import, or the XML reader alone, and look at the path data, the warnings or the error.
 * Resolved styles are looked up by element address, so the parsed document has to stay alive and
 * in place while they are used.
 */
#include "svgimport/style_sheet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "svgimport/svg_test_support.h"
#include "svgimport/xml_tree.h"

namespace pathinc::svgimport {
namespace {

using testing::HasWarning;
using testing::Svg;

// The element with id "t" in `e`, with its ancestors before it in `path`.
bool FindTarget(const XmlElement& e, std::vector<const XmlElement*>& path) {
  // Depth-first search with one shared vector: the element is pushed before its children are tried
  // and popped only when its whole subtree fails. A hit returns without popping, so path then
  // holds the chain from the root to the target, and after a miss it is as it was before the call.
  path.push_back(&e);
  const std::string* id = e.Attribute("id");
  if (id && *id == "t") return true;
  for (const auto& child : e.children) {
    if (FindTarget(*child, path)) return true;
  }
  path.pop_back();
  return false;
}

// The computed value of an inherited property of the element with id "t": what the cascade
// declared, else the presentation attribute, else the parent's, else `initial`.
std::string Computed(const ResolvedStyles& styles, const std::vector<const XmlElement*>& path,
                     const std::string& property, const std::string& initial) {
  // Goes from the target outwards to the root, so the nearest element with a value wins, which is
  // how inheritance works. The test and decrement in one step let the unsigned index end cleanly
  // at 0, and an empty path gives the initial value.
  for (std::size_t i = path.size(); i-- > 0;) {
    const XmlElement& e = *path[i];
    const auto declared = styles.declared.find(&e);
    if (declared != styles.declared.end()) {
      // The first declaration with the name is taken, so this relies on the list putting the
      // winner ahead of any it overrides.
      for (const CssDeclaration* d : declared->second) {
        if (d->name == property) return d->value;
      }
    } else if (const std::string* style = e.Attribute("style")) {
      // Reached only for an element with no entry in declared. For one with an entry the style
      // attribute is not read here, so its declarations must already be in the list. No order is
      // worked out for this fallback: the last declaration of the name wins, and an empty value
      // counts as none.
      std::string found;
      for (const CssDeclaration& d : ParseDeclarations(*style)) {
        if (d.name == property) found = d.value;
      }
      if (!found.empty()) return found;
    }
    // Asked last on each element, so a sheet or style attribute beats a presentation attribute on
    // the same element, while the attribute still beats anything inherited from further out.
    if (const std::string* attribute = e.Attribute(property)) return *attribute;
  }
  return initial;
}

// One document and the computed values expected from it. Black for fill and none for stroke are
// the initial values the test passes in, so a row expecting them says that no rule set that
// property on the element or on an ancestor.
struct CascadeCase {
  const char* name;
  const char* sheet;
  const char* markup;  // the element with id "t" is looked at
  const char* fill;
  const char* stroke;
};

// Rows that expect the initial value matter as much as the matches, since they catch selectors
// that match too much. In the backtracking row, g > a circle meets g, a, a, circle: the nearer a
// has an a as its parent, so the matcher must go on to the outer a, whose parent is g. In the row
// of an id against three classes, one id outranks any number of classes, so green wins although
// red comes later.
const CascadeCase kCascade[] = {
    {"type", "circle{fill:red}", R"(<circle id="t"/>)", "red", "none"},
    {"type is case-sensitive", "Circle{fill:red}", R"(<circle id="t"/>)", "black", "none"},
    {"universal", "*{stroke:blue}", R"(<circle id="t"/>)", "black", "blue"},
    {"class", ".a{fill:none;stroke:#000}", R"(<circle id="t" class="b a"/>)", "none", "#000"},
    {"class needs every class", ".a.c{fill:red}", R"(<circle id="t" class="a b"/>)", "black",
     "none"},
    {"id", "#t{fill:green}", R"(<circle id="t"/>)", "green", "none"},
    {"attribute present", "[r]{fill:red}", R"(<circle id="t" r="1"/>)", "red", "none"},
    {"attribute equal, quoted", R"([data-k="v 1"]{fill:red})", R"(<circle id="t" data-k="v 1"/>)",
     "red", "none"},
    {"attribute equal, other value", "[data-k=v]{fill:red}", R"(<circle id="t" data-k="w"/>)",
     "black", "none"},
    {"attribute word", "[data-k~=b]{fill:red}", R"(<circle id="t" data-k="a b c"/>)", "red",
     "none"},
    {"attribute word is no substring", "[data-k~=b]{fill:red}", R"(<circle id="t" data-k="abc"/>)",
     "black", "none"},
    {"attribute prefix", "[data-k^=ab]{fill:red}", R"(<circle id="t" data-k="abc"/>)", "red",
     "none"},
    {"attribute suffix", "[data-k$='bc']{fill:red}", R"(<circle id="t" data-k="abc"/>)", "red",
     "none"},
    {"attribute substring", "[data-k*=b]{fill:red}", R"(<circle id="t" data-k="abc"/>)", "red",
     "none"},
    {"attribute empty prefix never matches", "[data-k^='']{fill:red}",
     R"(<circle id="t" data-k="abc"/>)", "black", "none"},
    {"attribute dash", "[lang|=en]{fill:red}", R"(<circle id="t" lang="en-GB"/>)", "red", "none"},
    {"attribute ignoring case", "[data-k=ABC i]{fill:red}", R"(<circle id="t" data-k="abc"/>)",
     "red", "none"},
    {"descendant", "g circle{fill:red}", R"(<g><a><circle id="t"/></a></g>)", "red", "none"},
    {"descendant needs the ancestor", "g circle{fill:red}", R"(<a><circle id="t"/></a>)", "black",
     "none"},
    {"child", "g>circle{fill:red}", R"(<g><a><circle id="t"/></a></g>)", "black", "none"},
    {"child, direct", "g > circle{fill:red}", R"(<a><g><circle id="t"/></g></a>)", "red", "none"},
    {"child then descendant backtracks", "g > a circle{fill:red}",
     R"(<g><a><a><circle id="t"/></a></a></g>)", "red", "none"},
    {"first child", "circle:first-child{fill:red}", R"(<g><circle id="t"/><rect/></g>)", "red",
     "none"},
    {"first child, second", "circle:first-child{fill:red}", R"(<g><rect/><circle id="t"/></g>)",
     "black", "none"},
    {"last child", "circle:last-child{fill:red}", R"(<g><rect/><circle id="t"/></g>)", "red",
     "none"},
    {"only child, with a sibling", "circle:only-child{fill:red}", R"(<g><rect/><circle id="t"/></g>)",
     "black", "none"},
    {"root", ":root{stroke:red} :root circle{fill:red}", R"(<circle id="t"/>)", "red", "red"},
    {"root is no inner element", "circle:root{fill:red}", R"(<circle id="t"/>)", "black", "none"},
    {"selector list", "rect, circle{fill:red}", R"(<circle id="t"/>)", "red", "none"},
    {"inherited from a styled group", ".g{stroke:red}", R"(<g class="g"><circle id="t"/></g>)",
     "black", "red"},
    {"id beats classes", "#t{fill:green} .a.b.c{fill:red}",
     R"(<circle id="t" class="a b c"/>)", "green", "none"},
    {"class beats type, whatever the order", ".a{fill:green} circle{fill:red}",
     R"(<circle id="t" class="a"/>)", "green", "none"},
    {"later wins at equal specificity", ".a{fill:red} .b{fill:green}",
     R"(<circle id="t" class="a b"/>)", "green", "none"},
    {"important beats specificity", "circle{fill:green!important} #t{fill:red}",
     R"(<circle id="t"/>)", "green", "none"},
    {"sheet beats the presentation attribute", "circle{fill:green}",
     R"(<circle id="t" fill="red"/>)", "green", "none"},
    {"style attribute beats the sheet", "#t{fill:red}", R"(<circle id="t" style="fill:green"/>)",
     "green", "none"},
    {"important sheet beats the style attribute", "#t{fill:green !important}",
     R"(<circle id="t" style="fill:red"/>)", "green", "none"},
    {"important style attribute beats important sheet", "#t{fill:red !important}",
     R"(<circle id="t" style="fill:green !important"/>)", "green", "none"},
    {"comments anywhere", "/*x*/circle/*y*/{/*z*/fill:/*w*/red/*v*/}", R"(<circle id="t"/>)",
     "red", "none"},
    {"escaped class", R"(.\31 a{fill:red})", R"(<circle id="t" class="1a"/>)", "red", "none"},
    {"invalid selector drops the whole rule", "circle, 3x{fill:red}", R"(<circle id="t"/>)",
     "black", "none"},
    {"hover drops only its selector", "circle:hover, #t{fill:red}", R"(<circle id="t"/>)", "red",
     "none"},
    {"at-rule block skipped, the next rule kept", "@media print{circle{fill:red}} circle{stroke:red}",
     R"(<circle id="t"/>)", "black", "red"},
    {"import skipped to its semicolon", "@import 'x.css'; circle{fill:red}", R"(<circle id="t"/>)",
     "red", "none"},
    {"invalid declaration skipped", "circle{fill;stroke:red;:x}", R"(<circle id="t"/>)", "black",
     "red"},
    {"block left open at the end", "circle{fill:red", R"(<circle id="t"/>)", "red", "none"},
    {"unclosed comment ends the sheet", "circle{fill:red} /* rect{", R"(<circle id="t"/>)", "red",
     "none"},
    {"semicolon inside a string", R"(circle{font-family:"a;b";fill:red})", R"(<circle id="t"/>)",
     "red", "none"},
    {"adjacent sibling", "rect + circle{fill:red}", R"(<g><rect/><circle id="t"/></g>)", "red",
     "none"},
    {"adjacent sibling is the one just before", "rect + circle{fill:red}",
     R"(<g><rect/><path/><circle id="t"/></g>)", "black", "none"},
    {"general sibling", "rect ~ circle{fill:red}", R"(<g><rect/><path/><circle id="t"/></g>)",
     "red", "none"},
    {"general sibling comes before", "rect ~ circle{fill:red}", R"(<g><circle id="t"/><rect/></g>)",
     "black", "none"},
    {"siblings then ancestors", "g > rect ~ a circle{fill:red}",
     R"(<g><rect/><a><circle id="t"/></a></g>)", "red", "none"},
    {"pseudo-class not supported", "circle:nth-child(1){fill:red}", R"(<g><circle id="t"/></g>)",
     "black", "none"},
};

// Makes each table row a test of its own, so that a failing row is reported by name and the others
// still run.
class Cascade : public ::testing::TestWithParam<CascadeCase> {};

TEST_P(Cascade, GivesTheComputedFillAndStroke) {
  const CascadeCase& c = GetParam();
  // The sheet is put after the markup, so every row also needs rules to reach elements that come
  // before the style element.
  const std::string svg = Svg(std::string(c.markup) + "<style>" + c.sheet + "</style>");
  const XmlDocument xml = ReadXml(svg);
  ASSERT_TRUE(xml.root) << xml.error;
  const ResolvedStyles styles = ResolveStyles(*xml.root, 1000000);
  std::vector<const XmlElement*> path;
  // Computed would quietly return the initial values for an empty path, so a missing target has to
  // stop the test here.
  ASSERT_TRUE(FindTarget(*xml.root, path));
  EXPECT_EQ(Computed(styles, path, "fill", "black"), c.fill);
  EXPECT_EQ(Computed(styles, path, "stroke", "none"), c.stroke);
}

// Builds the test name from the row's name, since GoogleTest accepts only letters, digits and
// underscores there. "child, direct" becomes child__direct. Names must also be unique, so two rows
// may not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Table, Cascade, ::testing::ValuesIn(kCascade),
                         [](const ::testing::TestParamInfo<CascadeCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) {
                             // The cast is needed because isalnum is undefined for negative
                             // values, which a plain char can hold.
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

// The first two style elements must both count, one wrapped in CDATA and one with its quotes
// written as entities, which have to be decoded before the CSS is parsed. The other type and the
// print medium are left out, while a medium of all is accepted with spaces around it.
TEST(StyleSheets, TextComesFromCdataAndEntitiesAndEveryStyleElement) {
  const std::string svg = Svg(R"(<circle id="t"/>
<style type="text/css"><![CDATA[ circle > x, circle { fill: red } ]]></style>
<style>circle{stroke:&quot;blue&quot;}</style>
<style type="text/less">circle{stroke-width:9}</style>
<style media="print">circle{stroke-width:9}</style>
<style media=" all ">circle{stroke-linecap:round}</style>)");
  const XmlDocument xml = ReadXml(svg);
  ASSERT_TRUE(xml.root);
  const ResolvedStyles styles = ResolveStyles(*xml.root, 1000000);
  std::vector<const XmlElement*> path;
  ASSERT_TRUE(FindTarget(*xml.root, path));
  // The initial value passed is empty, so red can only have come from the sheet.
  EXPECT_EQ(Computed(styles, path, "fill", ""), "red");
  EXPECT_EQ(Computed(styles, path, "stroke", ""), "\"blue\"");
  EXPECT_EQ(Computed(styles, path, "stroke-width", "1"), "1");  // not CSS, not for screens
  EXPECT_EQ(Computed(styles, path, "stroke-linecap", "butt"), "round");
}

TEST(StyleSheets, ApplyToTheImport) {
  // A stroked circle by class stays a stroke; a background hidden by class stays hidden.
  const auto r = ImportSvgText(Svg(R"(<rect class="bg" width="100" height="100"/>
<circle class="ring" cx="50" cy="50" r="40"/>
<style>.bg{display:none} .ring{fill:none;stroke:#000;stroke-width:4}</style>)"),
                               "t.svg");
  ASSERT_TRUE(r.ok);
  // The background's top edge would end at 100 0, so that text in the path data would mean the
  // hidden rectangle was drawn.
  EXPECT_EQ(r.path_data.find("L 100 0"), std::string::npos) << r.path_data;  // no square
  EXPECT_NE(r.text.find("Strokes outlined"), std::string::npos) << r.text;
  EXPECT_FALSE(HasWarning(r, "style sheets are not applied"));
}

TEST(StyleSheets, PassedOverRulesAreNotedOncePerCauseWithTheirLines) {
  const auto r = ImportSvgText(Svg(R"(<rect width="1" height="1"/><style>
@media print { rect { fill: none } }
rect:hover { fill: none }
@media screen { rect { fill: none } }
a::before { fill: none }
rect:nth-child(2) { fill: none }
rect { transform: rotate(4deg) }
</style>)"),
                               "t.svg");
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.warnings.size(), 5u);
  EXPECT_EQ(r.warnings[0].line, 2);
  EXPECT_EQ(r.warnings[0].column, 1);
  EXPECT_NE(r.warnings[0].message.find("@media"), std::string::npos);
  EXPECT_NE(r.warnings[0].message.find("also on line 4"), std::string::npos);
  EXPECT_TRUE(HasWarning(r, ":hover passed over"));
  EXPECT_TRUE(HasWarning(r, "::before passed over"));
  EXPECT_TRUE(HasWarning(r, ":nth-child() is not supported"));
  EXPECT_TRUE(HasWarning(r, "property transform not applied"));
  // Four of the rules passed over would have set fill to none, so the rectangle's edge in the
  // output shows that none of them leaked through.
  EXPECT_NE(r.path_data.find("L 1 0"), std::string::npos);  // the rect is still filled
}

// No x element exists, so every selector fails, but only after its g parts have been tried. Plain
// backtracking could pick the four nearest g parts from 200 ancestors in 64,684,950 ways for one
// rule, and there are 200 rules. The import must give up with an error instead.
TEST(StyleSheets, MatchingWorkIsBounded) {
  // Descendant selectors that must try every ancestor at every level, on a deep tree.
  std::string body;
  for (int i = 0; i < 200; ++i) body += "<g>";
  body += R"(<rect width="1" height="1"/>)";
  for (int i = 0; i < 200; ++i) body += "</g>";
  std::string sheet;
  for (int i = 0; i < 200; ++i) sheet += "g g g g x g g g g rect{fill:none}\n";
  const auto start = std::chrono::steady_clock::now();
  const auto r = ImportSvgText(Svg(body + "<style>" + sheet + "</style>"), "t.svg");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.message.find("style sheets' selectors"), std::string::npos) << r.error.message;
  // A loose limit, meant to tell bounded work from a runaway search and not to measure speed.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// Matching * costs about one step per element, far below the limit. The 2000 declarations taken by
// each of 600 groups make 1,200,000, above the 1,000,000 allowed, so the import fails only if
// declarations are counted too.
TEST(StyleSheets, DeclarationsTakenCountAsMatchingWork) {
  // One cheap selector, many declarations, many elements: what the cascade keeps is bounded.
  std::string sheet = "*{";
  for (int i = 0; i < 2000; ++i) sheet += "p" + std::to_string(i) + ":1;";
  sheet += "}";
  std::string body;
  for (int i = 0; i < 600; ++i) body += "<g/>";
  ImportOptions options;
  options.document.max_selector_steps = 1000000;
  const auto r = ImportSvgText(Svg(body + "<style>" + sheet + "</style>"), "t.svg", options);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.message.find("style sheets' selectors"), std::string::npos) << r.error.message;
}

TEST(StyleSheets, StyleTextIsBounded) {
  XmlLimits limits;
  limits.max_style_text_bytes = 10;
  // The style text is 11 bytes, one more than the limit, and the whole document is refused, not
  // just the sheet.
  EXPECT_TRUE(ReadXml(Svg("<style>a{fill:red}</style>"), limits).root == nullptr);
  // Here the style text is 3 bytes. The text element's content is longer than 10 bytes but does
  // not count towards this limit.
  EXPECT_TRUE(ReadXml(Svg("<style>a{}</style><text>long text, not kept</text>"), limits).root);
}

}  // namespace
}  // namespace pathinc::svgimport
