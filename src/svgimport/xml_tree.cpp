/*
 * Finds an attribute by exact local name and namespace; the first match in document order wins.
 */
#include "svgimport/xml_tree.h"

namespace pathinc::svgimport {

const std::string* XmlElement::Attribute(std::string_view name, std::string_view ns) const {
  for (const XmlAttribute& a : attributes) {
    if (a.name == name && a.ns == ns) return &a.value;
  }
  return nullptr;
}

}  // namespace pathinc::svgimport
