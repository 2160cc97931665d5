// The XML layer over expat. Expat does no input of its own: it sees only the bytes handed to
// it. Parameter entities and the external subset are never parsed, an external or unparsed
// entity declaration stops the parse, and expat's amplification guard bounds what internal
// entities may expand to.
// Debian's expat is built with DTD support, which is what declares the amplification guard.
#ifndef XML_DTD
#define XML_DTD 1
#endif
#include <expat.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/quoted.h"
#include "svgimport/xml_tree.h"

namespace pathinc::svgimport {
namespace {

// XML_ParserCreateNS puts this character between a namespace URI and a local name. XML 1.0 does
// not allow U+001F in a document, even as a character reference, so the first one found in a name
// is the boundary.
constexpr char kNamespaceSeparator = '\x1f';

// What the callbacks share, reached through expat's user data pointer. It lives on ReadXml's stack
// and must outlast the XML_Parse call.
struct ParseState {
  XML_Parser parser = nullptr;
  const XmlLimits* limits = nullptr;
  std::unique_ptr<XmlElement> root;
  // The path from the root to the innermost open element. These pointers own nothing: `root` and
  // the `children` lists own the elements.
  std::vector<XmlElement*> open;
  std::size_t elements = 0;
  std::size_t style_text = 0;  // bytes of <style> text kept
  std::string error;  // our own reason for stopping, when we stopped the parser
};

// A name in no namespace arrives without a separator and leaves `ns` empty, as a plain `width`
// attribute does.
void SplitName(const char* qualified, std::string& ns, std::string& name) {
  std::string_view text(qualified);
  const std::size_t cut = text.find(kNamespaceSeparator);
  if (cut == std::string_view::npos) {
    ns.clear();
    name.assign(text);
  } else {
    ns.assign(text.substr(0, cut));
    name.assign(text.substr(cut + 1));
  }
}

// The first reason wins, because expat may still make a few calls after a stop. XML_FALSE makes
// the stop final: XML_Parse then returns an error and cannot be resumed.
void Stop(ParseState& s, std::string reason) {
  if (s.error.empty()) s.error = std::move(reason);
  XML_StopParser(s.parser, XML_FALSE);
}

void XMLCALL OnStart(void* data, const XML_Char* qualified, const XML_Char** attributes) {
  auto& s = *static_cast<ParseState*>(data);
  // `open` holds only the ancestors here, so with max_depth 2 a third level is refused (2 >= 2)
  // before anything is allocated for it.
  if (static_cast<std::int32_t>(s.open.size()) >= s.limits->max_depth) {
    Stop(s, "elements nested deeper than " + std::to_string(s.limits->max_depth));
    return;
  }
  // The count includes this element: with max_elements 3 the fourth one stops the parse.
  if (++s.elements > s.limits->max_elements) {
    Stop(s, "more than " + std::to_string(s.limits->max_elements) + " elements");
    return;
  }
  auto element = std::make_unique<XmlElement>();
  SplitName(qualified, element->ns, element->name);
  element->line = static_cast<std::int32_t>(XML_GetCurrentLineNumber(s.parser));
  // Expat counts lines from 1 but columns from 0; the tree counts both from 1.
  element->column = static_cast<std::int32_t>(XML_GetCurrentColumnNumber(s.parser)) + 1;
  // Expat passes names and values in turn, ended by a null name, hence the step of two. Namespace
  // declarations are not among them.
  for (const XML_Char** a = attributes; a[0] != nullptr; a += 2) {
    XmlAttribute attribute;
    SplitName(a[0], attribute.ns, attribute.name);
    attribute.value = a[1];
    element->attributes.push_back(std::move(attribute));
  }
  // Taken before the move below, which leaves `element` null; the object itself stays where it is,
  // so the pointer remains good.
  XmlElement* raw = element.get();
  if (s.open.empty()) {
    s.root = std::move(element);
  } else {
    s.open.back()->children.push_back(std::move(element));
  }
  s.open.push_back(raw);
}

void XMLCALL OnEnd(void* data, const XML_Char*) {
  auto& s = *static_cast<ParseState*>(data);
  // After a stop in OnStart expat still reports the end of an empty element such as `<a/>`. If
  // that was a refused root, nothing is open to pop.
  if (!s.open.empty()) s.open.pop_back();
}

void XMLCALL OnText(void* data, const XML_Char* text, int length) {
  auto& s = *static_cast<ParseState*>(data);
  // Expat may deliver one run of text in several calls, and the text is not null-terminated. Each
  // piece therefore goes on with its own length and position, while `style_text` runs across the
  // whole document.
  if (s.open.empty() || !KeepsText(*s.open.back()) || length <= 0) return;
  const auto line = static_cast<std::int32_t>(XML_GetCurrentLineNumber(s.parser));
  const auto column = static_cast<std::int32_t>(XML_GetCurrentColumnNumber(s.parser)) + 1;
  if (!KeepText(*s.open.back(), {text, static_cast<std::size_t>(length)}, line, column,
                s.style_text, *s.limits)) {
    Stop(s, "style sheets longer than " + std::to_string(s.limits->max_style_text_bytes) +
                " bytes in all");
  }
}

void XMLCALL OnEntityDeclaration(void* data, const XML_Char* name, int, const XML_Char* value,
                                 int, const XML_Char*, const XML_Char* system_id,
                                 const XML_Char*, const XML_Char*) {
  auto& s = *static_cast<ParseState*>(data);
  // Expat gives a value only for internal entities, so a null one means external or unparsed. The
  // stop comes at the declaration, whether or not the entity is ever used.
  if (value == nullptr || system_id != nullptr) {
    Stop(s, "external entity " + Quoted(name, '"') + " refused");
  }
}

int XMLCALL OnExternalReference(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*,
                                const XML_Char*) {
  // This makes expat fail with XML_ERROR_EXTERNAL_ENTITY_HANDLING, which ReadXml turns into its
  // own message.
  return XML_STATUS_ERROR;  // never loaded
}

struct ParserFree {
  void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

}  // namespace

XmlDocument ReadXml(std::string_view bytes, const XmlLimits& limits) {
  XmlDocument document;
  // Checked before any parsing. The length later goes to expat as an int, so max_file_bytes has to
  // stay within that range.
  if (bytes.size() > limits.max_file_bytes) {
    document.error = "file larger than " + std::to_string(limits.max_file_bytes) + " bytes";
    return document;
  }
  // XML_Parser is itself a pointer type, so its pointee is what unique_ptr needs; the deleter then
  // frees the parser on every return below.
  std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserFree> parser(
      XML_ParserCreateNS(nullptr, kNamespaceSeparator));
  if (!parser) {
    document.error = "out of memory";
    return document;
  }
  ParseState state;
  state.parser = parser.get();
  state.limits = &limits;
  XML_SetUserData(parser.get(), &state);
  XML_SetElementHandler(parser.get(), OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser.get(), OnText);
  XML_SetEntityDeclHandler(parser.get(), OnEntityDeclaration);
  XML_SetExternalEntityRefHandler(parser.get(), OnExternalReference);
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  XML_SetBillionLaughsAttackProtectionMaximumAmplification(
      parser.get(), static_cast<float>(limits.max_amplification));
  XML_SetBillionLaughsAttackProtectionActivationThreshold(parser.get(),
                                                          limits.amplification_threshold);
  // The whole document goes in as one final piece, so elements left open and empty input are
  // reported as errors by this call.
  const XML_Status status =
      XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
  if (status != XML_STATUS_OK || !state.error.empty()) {
    document.error_line = static_cast<std::int32_t>(XML_GetCurrentLineNumber(parser.get()));
    document.error_column =
        static_cast<std::int32_t>(XML_GetCurrentColumnNumber(parser.get())) + 1;
    // After XML_StopParser expat's own code says only that parsing was aborted, so our reason goes
    // first.
    if (!state.error.empty()) {
      document.error = state.error;
    } else {
      const XML_Error code = XML_GetErrorCode(parser.get());
      if (code == XML_ERROR_AMPLIFICATION_LIMIT_BREACH) {
        document.error = "entity expansion beyond its limit (refused)";
      } else if (code == XML_ERROR_EXTERNAL_ENTITY_HANDLING) {
        document.error = "external entity refused";
      } else {
        document.error = std::string("not well-formed XML: ") + XML_ErrorString(code);
      }
    }
    return document;
  }
  // The tree is handed over only after a complete parse; on an error the part built so far dies
  // with `state`.
  document.root = std::move(state.root);
  if (!document.root) document.error = "no root element";
  return document;
}

}  // namespace pathinc::svgimport
