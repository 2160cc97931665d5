#include "preview/preview_original.h"

#include <cstdint>

#include "files/host_files.h"
#include "files/regular_file.h"
#include "runtime/quoted.h"
#include "svgimport/svg_document.h"
#include "svgimport/svg_import.h"
#include "svgimport/xml_tree.h"

namespace pathinc {
namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

// How much of the import's error a withheld original's reason quotes.
constexpr std::size_t kReasonExcerpt = 200;

// "onload", "onClick": event handlers draw nothing, and a browser looks at them even in a
// document that never runs them.
bool IsEventHandler(std::string_view name) {
  return name.size() >= 2 && (name[0] == 'o' || name[0] == 'O') &&
         (name[1] == 'n' || name[1] == 'N');
}

void AppendAttributeValue(std::string& out, std::string_view value) {
  for (const char c : value) {
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(b < 0x20 || b == 0x7F ? ' ' : c);
    }
  }
}

void AppendAttribute(std::string& out, std::string_view prefix, std::string_view name,
                     std::string_view value) {
  out.push_back(' ');
  if (!prefix.empty()) {
    out += prefix;
    out.push_back(':');
  }
  out += name;
  out += "=\"";
  AppendAttributeValue(out, value);
  out.push_back('"');
}

bool AppendElement(std::string& out, const svgimport::XmlElement& e, std::string_view parent_ns,
                   std::size_t limit) {
  const std::string_view ns = e.ns.empty() ? std::string_view(svgimport::kSvgNamespace) : e.ns;
  out.push_back('<');
  out += e.name;
  if (ns != parent_ns) AppendAttribute(out, "", "xmlns", ns);
  int prefixes = 0;
  for (const svgimport::XmlAttribute& a : e.attributes) {
    if (IsEventHandler(a.name)) continue;
    if (a.ns.empty()) {
      AppendAttribute(out, "", a.name, a.value);
    } else if (a.ns == kXmlNamespace) {
      AppendAttribute(out, "xml", a.name, a.value);
    } else {
      // Each attribute in a namespace declares a prefix of its own for it.
      const std::string prefix = "n" + std::to_string(prefixes++);
      AppendAttribute(out, "xmlns", prefix, a.ns);
      AppendAttribute(out, prefix, a.name, a.value);
    }
    if (out.size() > limit) return false;
  }
  if (e.children.empty()) {
    out += "/>";
    return out.size() <= limit;
  }
  out.push_back('>');
  for (const auto& child : e.children) {
    if (!AppendElement(out, *child, ns, limit)) return false;
  }
  out += "</";
  out += e.name;
  out.push_back('>');
  return out.size() <= limit;
}

PreviewOriginal Withheld(std::string reason) {
  PreviewOriginal original;
  original.withheld = std::move(reason);
  return original;
}

}  // namespace

bool AppendSvgMarkup(std::string& out, const svgimport::XmlElement& root, std::size_t limit) {
  return AppendElement(out, root, "", limit);
}

PreviewOriginal LoadPreviewOriginal(std::string_view svg_name) {
  const std::string path = InputFilePath(svg_name);
  const std::string shown = EscapedName(path);
  std::string bytes;
  switch (ReadRegularFile(path, kPreviewOriginalLimit, bytes, Links::kNoLinks)) {
    case FileRead::kRead:
      break;
    case FileRead::kLink:
      return Withheld(shown + " is a link: the page shows no file through a link");
    case FileRead::kNotRegular:
      return Withheld(shown + " is not a regular file");
    case FileRead::kTooLarge:
      return Withheld(shown + " is larger than " + GroupedCount(kPreviewOriginalLimit) + " bytes");
    case FileRead::kMissing:
    case FileRead::kFailed:
      return Withheld(shown + " cannot be read");
  }
  // Read and interpreted as the import does it, with the import's limits.
  const svgimport::ImportOptions import;
  const svgimport::XmlDocument xml = svgimport::ReadXml(bytes, import.xml);
  std::string refusal;
  if (!xml.root) {
    refusal = xml.error;
  } else {
    const svgimport::Document document = svgimport::InterpretSvg(*xml.root, import.document);
    if (document.failed) {
      refusal = document.error.message;
    } else if (document.painted.empty()) {
      refusal = "nothing drawable";
    }
  }
  bytes.clear();
  bytes.shrink_to_fit();
  if (!xml.root || !refusal.empty()) {
    return Withheld("the import does not accept " + shown + ": " +
                    PreviewText(refusal, kReasonExcerpt));
  }
  PreviewOriginal original;
  if (!AppendSvgMarkup(original.markup, *xml.root, kPreviewOriginalLimit)) {
    return Withheld(shown + " is larger than " + GroupedCount(kPreviewOriginalLimit) +
                    " bytes once read (its entities expanded)");
  }
  return original;
}

}  // namespace pathinc
