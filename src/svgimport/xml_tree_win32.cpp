// The XML layer on Windows will read through XmlLite (xmllite.dll, loaded at run time, DTDs
// prohibited) into the same element tree. Until then every document is refused.
#include "svgimport/xml_tree.h"

namespace pathinc::svgimport {

XmlDocument ReadXml(std::string_view, const XmlLimits&) {
  XmlDocument document;
  document.error = "SVG import is not available in this Windows build yet";
  return document;
}

}  // namespace pathinc::svgimport
