// The import of one SVG file into the path dialect: bytes in, the text of the .txt file and
// the warnings out. The folder import (svg_folder.h) runs it for every input/*.svg.
//
//   <svg viewBox="0 0 10 10"><rect width="10" height="5"/></svg>
//     -> "M 0 0 L 0 0 Z M 10 10 L 10 10 Z F1 M 0 0 L 10 0 L 10 5 L 0 5 Z"
//        (the frame as two figures that draw nothing, then the fill rule and the rectangle)
//   the same with ImportOptions::tight  -> "F1 M 0 0 L 10 0 L 10 5 L 0 5 Z"
//   <svg viewBox="0 0 10 10"><path d="M0 5 H10" stroke="black" fill="none"/></svg>
//     -> "F1 M 0 0 L 0 0 Z M 10 10 L 10 10 Z M 0 4.5 L 10 4.5 L 10 5.5 L 0 5.5 Z" (the stroke
//        outlined; with outline_strokes false: "M 0 5 L 10 5 L 0 5 Z", its centre line)
//
// The path data writes every command letter, separate M commands for each subpath (each ended
// by Z), explicit control points (C, Q), dialect arcs "A r rotation large sweep x y" whose
// sweep flag is the reverse of SVG's, and numbers in the shortest form that a 32-bit float
// reads back exactly, separated by blanks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "svgimport/svg_document.h"

namespace pathinc::svgimport {

struct ImportOptions {
  bool tight = false;  // without the frame: bounds are those of the drawing alone
  // Strokes become filled figures (the figure is then written with F1, and even-odd fills are
  // rewound for it); false (--strokes=centerline): a stroke-only element is written as its
  // centre line, forward and back, for drawing with DrawGeometry.
  bool outline_strokes = true;
  std::size_t max_warnings = 100;  // per file; the rest are counted in one last warning
  // The comparison of the SVG's fill rules with even-odd is skipped, with a warning, when the
  // filled outlines flatten to more edges than this, or when their edges cross the lines it
  // checks along (fewer lines for taller edges, down to 16) more often: its time and memory
  // grow with them.
  std::size_t max_fill_check_edges = 1000000;
  std::size_t max_fill_check_crossings = 10000000;
  XmlLimits xml;
  DocumentLimits document;
};

struct SvgImport {
  bool ok = false;
  Diagnostic error;                  // why not, when !ok
  std::vector<Diagnostic> warnings;  // in the order found
  std::string path_data;             // the first line of the .txt, without its CR LF
  std::string text;                  // the whole .txt: path data, CR LF, "# " notes
  Frame frame;                       // the SVG's viewBox (or width and height), when it has one
  std::string source;                // the SVG's name, as given
};

// The note every written .txt carries; a .txt without it is never replaced.
extern const char kReplaceNote[];

// Imports the SVG document `bytes`; `source_name` (e.g. "star.svg") goes into the notes,
// escaped. Every byte of the file quoted in a warning, an error or a note is escaped and cut
// (runtime/quoted.h), so no note line breaks and no message is longer than a few lines.
SvgImport ImportSvgText(std::string_view bytes, std::string_view source_name,
                        const ImportOptions& options = {});

// A coordinate in the shortest text that reads back as the same 32-bit float.
//   0.1 -> "0.1"   -0.0 -> "0"   1e-7 -> "1e-07"   12345678 -> "12345678"
std::string FloatText(double value);

}  // namespace pathinc::svgimport
