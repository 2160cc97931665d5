#include "svgimport/xml_tree.h"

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
  if (text.size() > limits.max_style_text_bytes - kept) return false;
  kept += text.size();
  if (e.text.empty()) {
    e.text_line = line;
    e.text_column = column;
  }
  e.text.append(text);
  return true;
}

}  // namespace pathinc::svgimport
