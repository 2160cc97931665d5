#include "preview/preview_page.h"

#include <array>
#include <charconv>
#include <cmath>

#include "codegen/identifiers.h"
#include "files/host_files.h"
#include "runtime/quoted.h"
#include "runtime/sha256.h"

#include "preview_page_template.h"

namespace pathinc {
namespace {

// The page around the data (styles, the controls and the script that draws the tiles) comes
// from src/preview/page_template.html and page_script.js, embedded at build time.
constexpr std::string_view kHead = page_template::k_head;
constexpr std::string_view kAfterPolicy = page_template::k_after_policy;
constexpr std::string_view kDataEnd = page_template::k_after_data;
// The page's one script; the policy names it by its digest.
constexpr std::string_view kScript = page_template::k_script;
constexpr std::string_view kEnd = page_template::k_end;

void AppendEscape(std::string& out, std::uint32_t unit) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(unit >> shift) & 0xF]);
}

void AppendCodePoint(std::string& out, std::uint32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    AppendEscape(out, 0xD800 + (cp >> 10));
    AppendEscape(out, 0xDC00 + (cp & 0x3FF));
  } else {
    AppendEscape(out, cp);
  }
}

// The length of the valid UTF-8 sequence at the start of `s` and its code point; 0 when the
// bytes there are no valid sequence.
std::size_t Utf8Sequence(std::string_view s, std::uint32_t& cp) {
  // `s` must hold at least one byte. `cp` has a meaning only when the result is not 0, as a
  // refused sequence may leave a partial value in it.
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t length;
  std::uint32_t min;
  // The lead byte fixes the length, the smallest code point that needs that length, and the first
  // bits of the value. 0xC0 and 0xC1 are left out because they could only start overlong forms of
  // ASCII, and 0xF5 and up because they would pass 0x10FFFF. A continuation byte in the lead
  // position also ends in 0.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, min = 0x80, cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, min = 0x800, cp = b0 & 0x0Fu;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, min = 0x10000, cp = b0 & 0x07u;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused here, before the loop reads its further
  // bytes.
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0u) != 0x80u) return 0;
    // Each continuation byte adds six bits. For E2 82 AC the value goes from 0x2 to 0x82 to
    // 0x20AC.
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // The byte pattern alone still lets some wrong values through. E0 80 AF, for instance, yields
  // 0x2F, which is below the 0x800 that three bytes are meant for, and ED A0 80 yields the
  // surrogate 0xD800.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

// JSON has no notation for infinity or NaN, and writing one would make JSON.parse reject the whole
// page's data, hence null.
void AppendJsonNumber(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[32];
  // Gives the shortest digits that read back as the same float, so 0.1f is written as 0.1, and
  // does not depend on the locale: the decimal sign stays a point. The 32 bytes are ample for a
  // float in this form. No terminator is written, so the text ends at r.ptr.
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, r.ptr);
}

void AppendJsonInteger(std::string& out, std::int64_t value) {
  // The longest value, -9223372036854775808, takes 20 characters.
  char buffer[24];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, r.ptr);
}

// A text from a file as a JSON string: escaped and cut as PreviewText does.
void AppendPageText(std::string& out, std::string_view text, bool lines = false) {
  // The order matters: PreviewText cuts and escapes the raw bytes first, and the JSON escapes go
  // on top, to be undone by JSON.parse. The script thus gets exactly what PreviewText returned.
  AppendJsonString(out, PreviewText(text, kPreviewTextShown, lines));
}

// At most `most` of `texts`, then, when there are more, `more(count)`.
template <typename More>
void AppendTextArray(std::string& out, const std::vector<std::string>& texts, std::size_t most,
                     bool lines, More more) {
  // With five texts and a `most` of 3 the array has four entries: three texts and the closing
  // line. An empty list gives [].
  out.push_back('[');
  for (std::size_t i = 0; i < texts.size() && i < most; ++i) {
    if (i > 0) out.push_back(',');
    AppendPageText(out, texts[i], lines);
  }
  // The comma presumes an entry before it, so `most` must not be 0 while there are texts. `more`
  // is called only in this case and receives the full count, not the number left out. Its line is
  // the program's own wording and therefore goes without PreviewText.
  if (texts.size() > most) {
    out.push_back(',');
    AppendJsonString(out, more(texts.size()));
  }
  out.push_back(']');
}

// `what` is the plural noun for the things counted; both numbers are written by GroupedCount.
std::string MoreNotShown(std::size_t count, std::size_t shown, const char* what) {
  return GroupedCount(count) + " " + what + " in all; the first " + GroupedCount(shown) +
         " are shown";
}

// One tile as a JSON object: n figure, f file, s Sub, fn Function, p path data (pc: cut),
// d drawing (z: 1 when it is filled nonzero, absent for even-odd), c complete, b bounds,
// k counts, r reports, g diagnostics, o original (u: the file's bytes in Base64, or w: why not),
// t notes. Every text from a file is escaped and bounded: whatever the file, its tile stays
// small (the drawing and the original aside, which are the figure and a file of at most 1 MiB).
void AppendTile(std::string& out, const PreviewTile& t) {
  out += "{\"n\":";
  AppendPageText(out, t.figure);
  out += ",\"f\":";
  AppendPageText(out, t.file_name);
  out += ",\"s\":";
  AppendPageText(out, t.sub_name);
  out += ",\"fn\":";
  AppendPageText(out, t.function_name);
  const bool cut = t.path_data.size() > kPreviewPathDataShown;
  out += ",\"p\":";
  AppendJsonString(out, PreviewText(std::string_view(t.path_data).substr(0, kPreviewPathDataShown),
                                    kPreviewPathDataShown));
  out += cut ? ",\"pc\":1" : ",\"pc\":0";
  out += ",\"d\":";
  AppendJsonString(out, t.complete ? std::string_view(t.d) : std::string_view());
  if (t.nonzero) out += ",\"z\":1";
  out += t.complete ? ",\"c\":1" : ",\"c\":0";
  out += ",\"b\":";
  if (t.bounds && std::isfinite(t.bounds->left) && std::isfinite(t.bounds->top) &&
      std::isfinite(t.bounds->right) && std::isfinite(t.bounds->bottom)) {
    out.push_back('[');
    AppendJsonNumber(out, t.bounds->left);
    out.push_back(',');
    AppendJsonNumber(out, t.bounds->top);
    out.push_back(',');
    AppendJsonNumber(out, t.bounds->right);
    out.push_back(',');
    AppendJsonNumber(out, t.bounds->bottom);
    out.push_back(']');
  } else {
    out += "null";
  }
  out += ",\"k\":[";
  AppendJsonInteger(out, t.figure_count);
  out.push_back(',');
  AppendJsonInteger(out, t.segment_count);
  out += "],\"r\":";
  // A file's reports are bounded by the run's record; each keeps its lines.
  AppendTextArray(out, t.reports, t.reports.size(), true, [](std::size_t) { return ""; });
  out += ",\"g\":[";
  for (std::size_t i = 0; i < t.diagnostics.size() && i < kPreviewDiagnosticsShown; ++i) {
    if (i > 0) out.push_back(',');
    out += t.diagnostics[i].severity == PreviewDiagnostic::Severity::kError ? "[\"error\","
                                                                            : "[\"warning\",";
    AppendPageText(out, t.diagnostics[i].text);
    out.push_back(']');
  }
  if (t.diagnostics.size() > kPreviewDiagnosticsShown) {
    out += ",[\"warning\",";
    AppendJsonString(out,
                     MoreNotShown(t.diagnostics.size(), kPreviewDiagnosticsShown, "diagnostics"));
    out.push_back(']');
  }
  out += "],\"o\":";
  if (t.original && !t.original->withheld.empty()) {
    out += "{\"w\":";
    AppendPageText(out, t.original->withheld);
    out.push_back('}');
  } else if (t.original) {
    // Base64 holds nothing JSON or HTML would read as markup.
    out += "{\"u\":\"";
    out += Base64(t.original->bytes);
    out += "\"}";
  } else {
    out += "null";
  }
  out += ",\"t\":";
  AppendTextArray(out, t.notes, kPreviewNotesShown, false, [](std::size_t count) {
    return MoreNotShown(count, kPreviewNotesShown, "notes");
  });
  out.push_back('}');
}

}  // namespace

// The result is pure ASCII whatever the input, because every byte from 0x80 up leaves as an
// escape. The text therefore does not depend on the encoding the page is read in. Empty input
// gives two quotes.
void AppendJsonString(std::string& out, std::string_view bytes) {
  out.push_back('"');
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 0x80) {
      std::uint32_t cp = 0;
      const std::size_t length = Utf8Sequence(bytes.substr(i), cp);
      if (length == 0) {
        AppendEscape(out, b);  // not UTF-8: the byte's own character
        ++i;
      } else {
        AppendCodePoint(out, cp);
        i += length;
      }
      continue;
    }
    ++i;
    switch (b) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '<':
      case '>':
      case '&':
        AppendEscape(out, b);
        break;
      default:
        if (b < 0x20 || b == 0x7F) {
          AppendEscape(out, b);
        } else {
          out.push_back(static_cast<char>(b));
        }
    }
  }
  out.push_back('"');
}

// Moves each edge by the offset first and scales afterwards; the other order would scale the
// offset wrongly. With edges at 2 and 10, an offset of -6 and a scale of 0.125, the results are
// -0.5 and 0.5, the sides of the unit box the script draws.
D2D1_RECT_F NormaliseBounds(const D2D1_RECT_F& bounds, const Normalisation& n) {
  using Wide = long double;
  auto across = [&](float v, float offset) {
    // The sum and the product are formed in long double, so the rounding to float happens once, at
    // the end. Edges that are not finite are not caught here; AppendTile tests for them before it
    // writes the bounds.
    return static_cast<float>((Wide{v} + Wide{offset}) * Wide{n.scale});
  };
  return D2D1_RECT_F{across(bounds.left, n.offset_x), across(bounds.top, n.offset_y),
                     across(bounds.right, n.offset_x), across(bounds.bottom, n.offset_y)};
}

// Both names are built around the same FigureIdentifier, so they stay a matching pair. If that
// gives Star, the names are StarFigure and CreateStarPath.
std::string PreviewSubName(std::string_view figure) {
  return FigureIdentifier(figure) + "Figure";
}

std::string PreviewFunctionName(std::string_view figure) {
  return "Create" + FigureIdentifier(figure) + "Path";
}

// `most` limits the bytes taken from `text`, not the length of the result: escapes and the closing
// note come on top. A text of exactly `most` bytes is kept whole and gets no note.
std::string PreviewText(std::string_view text, std::size_t most, bool lines) {
  std::string_view shown = text;
  if (text.size() > most) {
    // Back to the start of a UTF-8 sequence, when the cut falls inside one.
    std::size_t cut = most;
    // text[cut] is the first byte to be dropped, and it exists because the text is longer than
    // `most`. If it is a continuation byte, the cut would split a character. With E2 82 AC at
    // positions 3 to 5 and a limit of 5, the cut goes from 5 to 4 to 3, and the whole character is
    // left out. Three steps are enough, as a sequence has at most three continuation bytes, and
    // they also stop the walk in text that is not UTF-8.
    for (int back = 0;
         back < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u; ++back) {
      --cut;
    }
    shown = text.substr(0, cut);
  }
  std::string out;
  if (lines) {
    // Splits at line feeds and escapes the pieces one by one, so that EscapedName does not get to
    // see the line feeds and they survive as real line breaks. A text that ends in a line feed
    // gives one last empty piece, so the break at its end is kept too.
    for (std::size_t at = 0;;) {
      const std::size_t end = shown.find('\n', at);
      out += EscapedName(shown.substr(at, end == std::string_view::npos ? end : end - at));
      if (end == std::string_view::npos) break;
      out.push_back('\n');
      at = end + 1;
    }
  } else {
    out = EscapedName(shown);
  }
  // The lengths compared are those of the raw text, since escaping may have changed the length of
  // `out`. The three bytes are an ellipsis in UTF-8; the number after it is the size of the full
  // text, not of the part left out.
  if (shown.size() < text.size()) out += "\xE2\x80\xA6 (" + GroupedCount(text.size()) + " bytes)";
  return out;
}

// The digest is taken from kScript on each call, so an edit to the script needs no change here.
// Everything not named is refused by default-src, which includes loading anything from the
// network. Styles are allowed inline because the page carries its own style element. The JSON
// element needs no entry, since a browser does not run a script element of that type.
std::string PreviewPagePolicy() {
  const std::array<std::uint8_t, 32> digest = Sha256(kScript);
  // Base64 is given the 32 raw digest bytes, not their hex form, as the policy syntax requires.
  const std::string script(reinterpret_cast<const char*>(digest.data()), digest.size());
  return "default-src 'none'; style-src 'unsafe-inline'; script-src 'sha256-" + Base64(script) +
         "'; img-src data:; form-action 'none'; base-uri 'none'";
}

std::string PreviewPage(std::span<const PreviewTile> tiles) {
  std::string page;
  const std::string policy = PreviewPagePolicy();
  // Only an estimate, to spare the string repeated growth. Escapes, reports and originals are not
  // counted in full, and the string simply grows if they need more. The drawing is counted whole
  // because it is written whole, the path data only up to its limit.
  std::size_t size = kHead.size() + policy.size() + kAfterPolicy.size() + kDataEnd.size() +
                     kScript.size() + kEnd.size() + 32;
  for (const PreviewTile& t : tiles) {
    size += 256 + t.d.size() + std::min(t.path_data.size(), kPreviewPathDataShown) +
            2 * (t.figure.size() + t.file_name.size());
  }
  page.reserve(size);
  page += kHead;
  page += policy;
  page += kAfterPolicy;
  page += "{\"tiles\":[";
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    // The line break after the comma is plain white space to JSON and puts each tile on a line of
    // its own in the page source.
    if (i > 0) page += ",\n";
    AppendTile(page, tiles[i]);
  }
  // From here on only fixed text follows. Nothing may be added between the three pieces, as they
  // rely on touching one another.
  page += "]}";
  page += kDataEnd;
  page += kScript;
  page += kEnd;
  return page;
}

void WritePreviewPage(const std::string& path, std::string_view page, Reports& reports) {
  DataFile file(reports);
  file.OpenForWriting(path);
  file.Write(page);
  file.Close();
}

}  // namespace pathinc
