// The style sheets of an SVG file: every <style> element's CSS (type text/css or none, wherever
// it stands in the file) parsed, its selectors matched against the element tree and the cascade
// resolved, before the interpretation reads any property. The interpretation then sees, for
// each element a rule matched, the declarations that win, and reads the presentation
// attributes for everything else.
//
//   <style>.a{fill:none;stroke:red}</style><circle class="a" fill="blue" style="stroke:none"/>
//     -> circle: fill "none", stroke "none"   (attribute < sheet < style attribute)
//   <style>circle{fill:red!important}</style><circle style="fill:blue"/>
//     -> circle: fill "red"                   (!important in the sheet wins over the attribute)
//   <style>@media print{rect{fill:none}} a:hover{fill:none}</style>
//     -> nothing applied; one note for @media and one for :hover, each naming its line
//
// Selectors: type, universal, class, id, attribute ([a], [a=v], [a~=v], [a|=v], [a^=v],
// [a$=v], [a*=v], quoted or not, with an optional i flag), descendant, child and sibling
// (+, ~) combinators,
// :first-child, :last-child, :only-child, :root, selector lists. Specificity, then source order, decide between rules. What a
// still picture never is (:hover, ::before) and what is not supported here (other
// pseudo-classes, namespaces) passes over that selector with a note; a rule
// that is not valid CSS is skipped as CSS error recovery says, and noted. Every loop advances
// through the text; matching counts its steps and stops past `max_steps`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "svgimport/note_groups.h"
#include "svgimport/xml_tree.h"

namespace pathinc::svgimport {

struct CssDeclaration {
  std::string name;  // lower case
  std::string value;
  bool important = false;
};

// The declarations of a block or a style attribute, comments left out, invalid ones skipped.
//   "fill: red; stroke:blue !important; x"  -> {fill, red}, {stroke, blue, important}
std::vector<CssDeclaration> ParseDeclarations(std::string_view text);

using CssNote = PlacedNote;

// Properties by name, each once, as the cascade left them (pointing into ResolvedStyles).
using Declared = std::vector<const CssDeclaration*>;

struct ResolvedStyles {
  // For each element at least one rule matched: the winning declarations of the sheets and of
  // its style attribute together. Elements no rule matched are absent.
  std::unordered_map<const XmlElement*, Declared> declared;
  // What `declared` points into: the sheets' blocks and the style attributes read.
  std::deque<std::vector<CssDeclaration>> blocks;
  std::vector<CssNote> notes;  // one per cause, naming the lines it comes from
  std::size_t sheet_bytes = 0;  // text of all style sheets read
  bool failed = false;  // matching took more than max_steps (each declaration taken counts too)
  CssNote error;
};

ResolvedStyles ResolveStyles(const XmlElement& root, std::size_t max_steps);

}  // namespace pathinc::svgimport
