// The XML layer of the SVG import: a document read into a small tree of elements, each with
// its namespace, local name, attributes and the position of its start tag. The host's parser
// (expat on POSIX hosts, XmlLite on Windows) fills the tree; the SVG interpretation reads only
// the tree, so it never sees the parser.
//
//   <svg xmlns="http://www.w3.org/2000/svg"><path d="M0 0"/></svg>
//     -> element {ns "http://www.w3.org/2000/svg", name "svg", line 1, column 1}
//          child {ns "http://www.w3.org/2000/svg", name "path", attribute {"", "d", "M0 0"}}
//   <style><![CDATA[.a{fill:none}]]></style>
//     -> element {name "style", text ".a{fill:none}"}   (the one element whose text is kept)
//   <!DOCTYPE x [<!ENTITY a SYSTEM "file:///etc/passwd">]>  -> error, nothing is read
//
// Hostile documents: a DTD's external subset and external entities are never loaded, entity
// expansion is bounded (a "billion laughs" file stops within the expansion limit), and
// XmlLimits bounds the file size, the nesting depth and the number of elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pathinc::svgimport {

struct XmlAttribute {
  std::string ns;    // namespace URI, empty when none
  std::string name;  // local name
  std::string value;
};

struct XmlElement {
  std::string ns;    // namespace URI, empty when none
  std::string name;  // local name
  std::vector<XmlAttribute> attributes;
  std::vector<std::unique_ptr<XmlElement>> children;
  std::int32_t line = 0;    // of the start tag, from 1
  std::int32_t column = 0;  // of the start tag's "<", from 1
  // The character data of a <style> element (CDATA sections and entities included): the only
  // text the tree keeps. Empty for every other element. It starts at `text_line` and
  // `text_column` (from 1).
  std::string text;
  std::int32_t text_line = 0;
  std::int32_t text_column = 0;

  // The value of the attribute `name` in namespace `ns`, or nullptr.
  const std::string* Attribute(std::string_view name, std::string_view ns = {}) const;
};

struct XmlLimits {
  std::size_t max_file_bytes = std::size_t{16} << 20;
  std::int32_t max_depth = 256;
  std::size_t max_elements = 200000;
  std::size_t max_style_text_bytes = std::size_t{1} << 20;  // of all <style> elements together
  // Entity expansion: at most this many times the input's size, once past the threshold.
  double max_amplification = 8.0;
  std::uint64_t amplification_threshold = std::uint64_t{1} << 20;
};

struct XmlDocument {
  std::unique_ptr<XmlElement> root;  // null when the document could not be read
  std::string error;                 // why not, when root is null
  std::int32_t error_line = 0;
  std::int32_t error_column = 0;
};

// Whether the tree keeps the text of `e`: a <style> element, in the SVG namespace or in none.
bool KeepsText(const XmlElement& e);

// Appends `text`, which starts at `line` and `column`, to the text of `e` (which KeepsText),
// counting it in `kept`: the lines of what came between it and the text before (a comment)
// become line breaks, and its column blanks, so that each line of the text is the file's
// (`column` 0: not known). False, with nothing
// appended, once all the style text would pass `limits.max_style_text_bytes`.
bool KeepText(XmlElement& e, std::string_view text, std::int32_t line, std::int32_t column,
              std::size_t& kept, const XmlLimits& limits);

// Reads `bytes` as one XML document (the host's parser). Never reads anything but `bytes`.
XmlDocument ReadXml(std::string_view bytes, const XmlLimits& limits = {});

}  // namespace pathinc::svgimport
