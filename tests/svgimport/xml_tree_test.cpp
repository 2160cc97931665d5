/*
 * Checks ReadXml from both sides: what a good document yields, and how a bad one is turned down.
 * Success shows as a non-null root, whose elements carry names, attributes, children and their
 * places in the source. Failure shows as a null root with a message in error, of which the tests
 * match only a part, so the rest of the wording may change. The limits are tested both at their
 * defaults and with small values passed in.
 */
#include "svgimport/xml_tree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace pathinc::svgimport {
namespace {

TEST(XmlTree, ReadsElementsAttributesAndPlaces) {
  const auto doc = ReadXml(
      "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>\n"
      "  <use xlink:href='#a' x='1'/>\n</svg>");
  ASSERT_TRUE(doc.root) << doc.error;
  EXPECT_EQ(doc.root->name, "svg");
  EXPECT_EQ(doc.root->ns, "http://www.w3.org/2000/svg");
  ASSERT_EQ(doc.root->children.size(), 1u);
  const XmlElement& use = *doc.root->children[0];
  EXPECT_EQ(use.line, 2);
  EXPECT_EQ(use.column, 3);
  ASSERT_NE(use.Attribute("href", "http://www.w3.org/1999/xlink"), nullptr);
  EXPECT_EQ(*use.Attribute("href", "http://www.w3.org/1999/xlink"), "#a");
  // A lookup without a namespace must not find the xlink attribute, though its local name is the
  // same.
  EXPECT_EQ(use.Attribute("href"), nullptr);
  EXPECT_EQ(*use.Attribute("x"), "1");
}

TEST(XmlTree, ExpandsSmallInternalEntities) {
  const auto doc = ReadXml("<!DOCTYPE svg [<!ENTITY d 'M0 0'>]><svg a='&d;'/>");
  ASSERT_TRUE(doc.root) << doc.error;
  EXPECT_EQ(*doc.root->Attribute("a"), "M0 0");
}

TEST(XmlTree, AcceptsAPublicDoctypeWithoutLoadingIt) {
  const auto doc = ReadXml(
      "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
      "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\"><svg/>");
  EXPECT_TRUE(doc.root) << doc.error;
}

struct Hostile {
  const char* name;
  std::string text;
  const char* error_part;
};

// Each entity refers ten times to the one before, so l12 stands for 10^12 copies of "ha", while
// the document itself stays under 1000 bytes. A reader that expanded it in full would run out of
// memory or time.
std::string BillionLaughs() {
  std::string text = "<!DOCTYPE svg [<!ENTITY l0 'ha'>";
  for (int i = 1; i <= 12; ++i) {
    text += "<!ENTITY l" + std::to_string(i) + " '";
    for (int k = 0; k < 10; ++k) text += "&l" + std::to_string(i - 1) + ";";
    text += "'>";
  }
  return text + "]><svg a='&l12;'/>";
}

// The result is well-formed, so only its depth can be the reason for refusing it. The outermost g
// is the root and counts towards the depth.
std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<g>";
  for (int i = 0; i < depth; ++i) text += "</g>";
  return text;
}

TEST(XmlTree, RefusesHostileDocumentsQuickly) {
  const Hostile cases[] = {
      {"billion laughs", BillionLaughs(), "entity expansion"},
      {"external entity",
       "<!DOCTYPE svg [<!ENTITY x SYSTEM 'file:///etc/passwd'>]><svg a='&x;'/>",
       "external entity"},
      {"external parameter entity",
       "<!DOCTYPE svg [<!ENTITY % p SYSTEM 'http://example.com/p.dtd'> %p;]><svg/>",
       "external entity"},
      {"unparsed entity",
       "<!DOCTYPE svg [<!NOTATION n SYSTEM 'n'><!ENTITY u SYSTEM 'u' NDATA n>]><svg/>",
       "external entity"},
      {"deep nesting", Nested(300), "nested deeper"},
      {"not XML", "this is no svg", "not well-formed"},
      {"unclosed", "<svg><g></svg>", "not well-formed"},
      {"empty", "", "not well-formed"},
  };
  for (const Hostile& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const auto doc = ReadXml(c.text);
    EXPECT_FALSE(doc.root) << c.name;
    EXPECT_NE(doc.error.find(c.error_part), std::string::npos) << c.name << ": " << doc.error;
    // The time is compared once ReadXml has returned; a call that never ends would hang the test,
    // not fail it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.name;
  }
}

TEST(XmlTree, BoundsFileSizeAndElementCount) {
  XmlLimits limits;
  limits.max_file_bytes = 10;
  EXPECT_NE(ReadXml("<svg>          </svg>", limits).error.find("larger than"), std::string::npos);
  // Back to the defaults, or the 10-byte bound would refuse the next text first. That text has
  // four elements, as the root counts along with its three children, one over the limit.
  limits = {};
  limits.max_elements = 3;
  EXPECT_NE(ReadXml("<svg><g/><g/><g/></svg>", limits).error.find("more than 3 elements"),
            std::string::npos);
}

TEST(XmlTree, ErrorSaysWhere) {
  // A repeated attribute breaks well-formedness, here on the second line.
  const auto doc = ReadXml("<svg>\n  <g a='1' a='2'/>\n</svg>");
  EXPECT_FALSE(doc.root);
  EXPECT_EQ(doc.error_line, 2);
}

}  // namespace
}  // namespace pathinc::svgimport

namespace pathinc::svgimport {
namespace {

TEST(XmlStyleText, KeepsTheTextOfStyleOnlyWithTheFilesLines) {
  const XmlDocument doc = ReadXml(
      "<svg xmlns=\"http://www.w3.org/2000/svg\">\n"
      "<style type=\"text/css\"><![CDATA[a{}]]>&amp;<!-- one\n"
      "two -->b{}</style><text>not kept</text></svg>");
  ASSERT_TRUE(doc.root) << doc.error;
  const XmlElement& style = *doc.root->children[0];
  // The entity is decoded and the comment dropped, but its line end stays and the seven characters
  // of "two -->" become seven spaces. So "b" keeps its line and its column 8, and a place found in
  // the style text can be traced back to the file.
  EXPECT_EQ(style.text, "a{}&\n       b{}");
  EXPECT_EQ(style.text_line, 2);
  EXPECT_EQ(style.text_column, 33);  // at the "a", inside the CDATA section
  EXPECT_TRUE(doc.root->children[1]->text.empty());
}

}  // namespace
}  // namespace pathinc::svgimport
