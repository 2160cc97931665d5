#include "svgimport/xml_tree.h"

#include <algorithm>

namespace pathinc::svgimport {

const std::string* XmlElement::Attribute(std::string_view name, std::string_view ns) const {
  for (const XmlAttribute& a : attributes) {
    if (a.name == name && a.ns == ns) return &a.value;
  }
  return nullptr;
}

bool KeepsText(const XmlElement& e) {
  return e.name == "style" && (e.ns.empty() || e.ns == "http://www.w3.org/2000/svg");
}

bool KeepText(XmlElement& e, std::string_view text, std::int32_t line, std::int32_t column,
              std::size_t& kept, const XmlLimits& limits) {
  // Lines of what came between (a comment) are kept as line breaks, and the column the text
  // starts at on a new line (when it is known) as blanks.
  std::size_t skipped = 0, indent = 0;
  if (e.text.empty()) {
    e.text_line = line;
    e.text_column = column;
  } else {
    const auto at = e.text_line + std::count(e.text.begin(), e.text.end(), '\n');
    if (line > at) {
      skipped = static_cast<std::size_t>(line - at);
      if (column > 1) indent = static_cast<std::size_t>(column - 1);
    }
  }
  const std::size_t room = limits.max_style_text_bytes - kept;
  if (skipped > room || indent > room - skipped || text.size() > room - skipped - indent) {
    return false;
  }
  kept += skipped + indent + text.size();
  e.text.append(skipped, '\n');
  e.text.append(indent, ' ');
  e.text.append(text);
  return true;
}

}  // namespace pathinc::svgimport
