// The SVG original of an imported figure as the page shows it: only a file the import accepts
// now, read as the import reads it, and never anything it does not.
//
//   input/star.svg, a plain SVG file        -> markup "<svg xmlns=...><path d=.../></svg>"
//   input/star.svg in UTF-16                -> the same markup, in UTF-8
//   input/leak.svg, a link to another file  -> withheld: "input/leak.svg is a link ..."
//   input/bomb.svg, refused by the import   -> withheld: "the import does not accept ..."
//
// The file is opened without following a link and only when it is a regular file (a pipe or
// a device is never opened for reading), at most kPreviewOriginalLimit bytes of it are read, and
// the import's own XML reader and SVG interpretation, with their limits, decide whether it is
// shown. What is embedded is the document as the import read it: its elements and attributes,
// entities expanded, in UTF-8, whatever the file's encoding; no DTD, no text, no comment, no
// event handler. So a refused file costs the page nothing and the browser never expands an
// entity.
#pragma once

#include <string>
#include <string_view>

#include "preview/preview_page.h"

namespace pathinc {

namespace svgimport {
struct XmlElement;
}

// The largest SVG file shown as an original, and the largest markup embedded for one.
inline constexpr std::size_t kPreviewOriginalLimit = 1 << 20;

// The original of input/<svg_name> for its tile: markup, or the reason in `withheld`.
PreviewOriginal LoadPreviewOriginal(std::string_view svg_name);

// The element tree `root` as XML markup; an element in no namespace (which the import reads as
// SVG) is written in the SVG namespace, control bytes in attribute values as blanks, and event
// handlers (attributes "on...") are left out. False when
// the markup would pass `limit` bytes (then `out` holds a part of it).
bool AppendSvgMarkup(std::string& out, const svgimport::XmlElement& root, std::size_t limit);

}  // namespace pathinc
