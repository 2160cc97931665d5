// The preview page: one self-contained HTML file (inline SVG, CSS and script; no network, no
// other file) with a tile per figure showing what its generated code draws.
//
//   PreviewPage({tile "star": d "M0-.5L.11-.15...Z", 1 figure, 10 segments}) -> "<!DOCTYPE
//   html>..."
//
// The tiles travel as JSON data in the page and are drawn by its script as they scroll into
// view, so the page stays quick with many thousands of figures and its size grows linearly
// with them. Every text taken from files reaches the page only as JSON string data, with
// "<", ">" and "&" escaped, its control bytes shown as \xNN and its size bounded, and the
// script puts it into the document as text or attribute values; an imported SVG original is
// rebuilt element by element from a short list of drawing elements and attributes, so neither
// markup nor script from an input ever runs. The page's policy lets its own script alone run.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "d2d/d2d1_api.h"
#include "pathdata/command_walk.h"

namespace pathinc {

struct PreviewDiagnostic {
  enum class Severity { kWarning, kError };
  Severity severity = Severity::kWarning;
  std::string text;
};

// The original of a figure imported from SVG: the file's bytes, which the page shows as an
// image (a data: URI; an SVG image runs no script and loads nothing). When `withheld` is not
// empty the original is not shown and the tile says why: `withheld` is the reason.
struct PreviewOriginal {
  std::string bytes;
  std::string withheld;
};

struct PreviewTile {
  std::string figure;         // the figure name ("star")
  std::string file_name;      // the input file ("star.txt")
  std::string sub_name;       // "StarFigure"
  std::string function_name;  // "CreateStarPath"
  std::string path_data;      // the input's path data, shown as text (long ones are cut)
  // SVG path data of what the generated code draws, in the normalised coordinates; empty when
  // it draws nothing that SVG can show.
  std::string d;
  // True when the generated code sets the fill mode WINDING (F1): `d` is filled nonzero, else
  // even-odd.
  bool nonzero = false;
  // False when the include file holds no figure (the path data stopped at a token that is no
  // command); the tile then says so.
  bool complete = true;
  std::optional<D2D1_RECT_F> bounds;  // the measured bounds, normalised
  std::int64_t figure_count = 0;
  std::int64_t segment_count = 0;
  std::vector<std::string> reports;  // run-time reports raised while converting it
  std::vector<PreviewDiagnostic> diagnostics;
  std::optional<PreviewOriginal> original;
  std::vector<std::string> notes;  // the "# " lines of an imported figure, without the "# "
};

// "star" -> "StarFigure" and "CreateStarPath": the names the generated code gives the Sub and
// the Function (the figure name with its first character upper-cased as the host does it).
std::string PreviewSubName(std::string_view figure);
std::string PreviewFunctionName(std::string_view figure);

// Measured bounds under the normalisation, each side (v + offset) * scale in extended precision.
//   bounds (0, 0, 10, 20), scale .05, offsets -5 and -10 -> (-.25, -.5, .25, .5)
D2D1_RECT_F NormaliseBounds(const D2D1_RECT_F& bounds, const Normalisation& n);

// The longest path data a tile shows; longer data is cut and marked as cut.
inline constexpr std::size_t kPreviewPathDataShown = 4096;
// What else one file gives its tile, whatever the file: at most this many bytes of each text
// (a note, a diagnostic, a report, a reason), this many notes and this many diagnostics.
inline constexpr std::size_t kPreviewTextShown = 2048;
inline constexpr std::size_t kPreviewNotesShown = 64;
inline constexpr std::size_t kPreviewDiagnosticsShown = 100;

// A text from a file as the page shows it: every byte below 0x20, 0x7F and every byte that is
// not valid UTF-8 written as \xNN (as EscapedName does), line feeds too unless `lines`. A text
// longer than `most` bytes is cut there (never inside a UTF-8 sequence) and followed by "…"
// and its whole length.
//   PreviewText("a\x1B[2Jb", 100)     -> "a\\x1B[2Jb"
//   PreviewText(5000 x "M", 2048)     -> 2048 x "M" + "… (5,000 bytes)"
std::string PreviewText(std::string_view text, std::size_t most, bool lines = false);

// The page's Content-Security-Policy: nothing but its own style and its one script (by that
// script's SHA-256), no form, no base, images only from data: URIs.
std::string PreviewPagePolicy();

// The whole page for `tiles`, in their order.
std::string PreviewPage(std::span<const PreviewTile> tiles);

// Appends `bytes` as a JSON string literal whose characters are all ASCII: valid UTF-8 is kept
// (as \u escapes beyond ASCII), any other byte stands for the character of the same number
// (Latin-1), and "<", ">", "&", quotes, backslashes and controls are escaped.
void AppendJsonString(std::string& out, std::string_view bytes);

// Writes `page` to `path` as the program writes its other files (a failure is a run-time
// error, raised on `reports`).
void WritePreviewPage(const std::string& path, std::string_view page, Reports& reports);

}  // namespace pathinc
