// The SVG original of an imported figure as the page shows it: only a file the import accepts
// now, and never anything it does not.
//
//   input/star.svg, a plain SVG file        -> bytes: the file as it is
//   input/star.svg in UTF-16 with no BOM    -> bytes: the file, a byte order mark before it
//   input/leak.svg, a link to another file  -> withheld: "input/leak.svg is a link ..."
//   input/bomb.svg, refused by the import   -> withheld: "the import does not accept ..."
//
// The file is opened without following a link and only when it is a regular file (a pipe or
// a device is never opened for reading), at most kPreviewOriginalLimit bytes of it are read, and
// the import's own XML reader and SVG interpretation, with their limits, decide whether it is
// shown. The page draws the bytes as an image, as the browser draws the file itself (style
// sheets, inherited attributes and strokes as in the icon set); an SVG image runs no script and
// loads nothing, so a file the import refused never reaches the page and the browser never
// expands an entity the import did not.
#pragma once

#include <string>
#include <string_view>

#include "preview/preview_page.h"

namespace pathinc {

// The largest SVG file shown as an original.
inline constexpr std::size_t kPreviewOriginalLimit = 1 << 20;

// The original of input/<svg_name> for its tile: its bytes, or the reason in `withheld`.
PreviewOriginal LoadPreviewOriginal(std::string_view svg_name);

}  // namespace pathinc
