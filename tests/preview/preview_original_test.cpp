// The original of an imported figure: the file read only when it is a regular file of its own,
// and the document embedded as the import read it.
#include "preview/preview_original.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/program_run.h"
#include "svgimport/xml_tree.h"

namespace pathinc {
namespace {

namespace fs = std::filesystem;

// Parses `xml` and writes the tree back out, so each check covers the reader and the writer
// together. A document that does not parse fails the test here, with the reader's error, and gives
// an empty string. A refusal by the limit becomes a fixed text that no markup equals, so callers
// can compare one string for both outcomes.
std::string Markup(const std::string& xml, std::size_t limit = 1 << 20) {
  const svgimport::XmlDocument document = svgimport::ReadXml(xml);
  EXPECT_TRUE(document.root) << document.error;
  if (!document.root) return {};
  std::string out;
  if (!AppendSvgMarkup(out, *document.root, limit)) return "(over the limit)";
  return out;
}

TEST(PreviewOriginalTest, MarkupIsTheDocumentAsTheImportReadIt) {
  const struct {
    std::string xml;
    std::string markup;
  } kCases[] = {
      {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M0 0\"/></svg>",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M0 0\"/></svg>"},
      // Entities expanded, no DTD, comment, text or processing instruction.
      {"<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY d \"M1 1\">]><!-- c --><svg "
       "xmlns=\"http://www.w3.org/2000/svg\"><?pi x?><title>t</title><path d=\"&d;\"/></svg>",
       "<svg xmlns=\"http://www.w3.org/2000/svg\"><title/><path d=\"M1 1\"/></svg>"},
      // An element in no namespace is SVG to the import; other namespaces keep theirs.
      {"<svg><g xmlns:x=\"urn:x\" x:k=\"v\" xml:space=\"preserve\"><x:e/></g></svg>",
       "<svg xmlns=\"http://www.w3.org/2000/svg\"><g xmlns:n0=\"urn:x\" n0:k=\"v\" "
       "xml:space=\"preserve\"><e xmlns=\"urn:x\"/></g></svg>"},
      // No event handler.
      {"<svg xmlns=\"http://www.w3.org/2000/svg\" onload=\"alert(1)\"><g ONCLICK=\"x\" "
       "opacity=\".5\"/></svg>",
       "<svg xmlns=\"http://www.w3.org/2000/svg\"><g opacity=\".5\"/></svg>"},
      // Attribute values escaped; control characters (from character references) as blanks.
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0&#13;&#10;0\" "
       "id=\"&lt;&amp;&gt;&quot;'\"/></svg>",
       "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0  0\" "
       "id=\"&lt;&amp;&gt;&quot;'\"/></svg>"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Markup(c.xml), c.markup) << c.xml;
  const std::string many = "<svg>" + std::string(100, ' ') + "<g/><g/><g/></svg>";
  // The limit counts the markup written, not the bytes read. The input is 123 bytes long, but its
  // blanks are dropped and the namespace is added, which gives 40 + 12 + 6 = 58 bytes: within 60,
  // over 50.
  EXPECT_EQ(Markup(many, 60), "<svg xmlns=\"http://www.w3.org/2000/svg\"><g/><g/><g/></svg>");
  EXPECT_EQ(Markup(many, 50), "(over the limit)");
}

TEST(PreviewOriginalTest, ShownOnlyWhenTheImportAcceptsIt) {
  testing::ScratchFolder dir;
  // The loader is given bare names and looks for them under `input/` of the working directory, so
  // the test has to move there. That directory belongs to the whole process; the loop below uses
  // only EXPECT checks, which do not leave the test, so the last line is reached and puts it back.
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  dir.Write("input/ok.svg", "<svg viewBox=\"0 0 9 9\"><rect width=\"9\" height=\"9\"/></svg>");
  dir.Write("input/bad.svg", "<svg><rect");
  // Well formed and with an `svg` root, yet refused: text alone leaves nothing to draw. The next
  // file is well formed too, but its root is another element.
  dir.Write("input/empty.svg", "<svg viewBox=\"0 0 9 9\"><text>hi</text></svg>");
  dir.Write("input/html.svg", "<html><body/></html>");
  const struct {
    const char* name;
    const char* markup;
    const char* withheld;
  } kCases[] = {
      {"ok.svg",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 9 9\"><rect width=\"9\" "
       "height=\"9\"/></svg>",
       ""},
      {"bad.svg", "", "the import does not accept input/bad.svg: "},
      {"empty.svg", "", "the import does not accept input/empty.svg: nothing drawable"},
      {"html.svg", "", "the import does not accept input/html.svg: "},
      {"missing.svg", "", "input/missing.svg cannot be read"},
  };
  for (const auto& c : kCases) {
    const PreviewOriginal original = LoadPreviewOriginal(c.name);
    EXPECT_EQ(original.markup, c.markup) << c.name;
    // Only the beginning is compared, because some reasons go on with details after the colon.
    // Every string starts with "", so for ok.svg this line proves nothing; the next one does, by
    // asking that a reason is given exactly when one is expected.
    EXPECT_TRUE(original.withheld.starts_with(c.withheld)) << original.withheld;
    EXPECT_EQ(original.withheld.empty(), *c.withheld == '\0') << c.name;
  }
  fs::current_path(previous);
}

}  // namespace
}  // namespace pathinc
