/*
 * Turns SVG path text and number lists into drawing commands and values, read left to right
 * through one Cursor. The path reader resolves relative coordinates, repeated commands and the
 * reflected control points of S and T, so its target gets absolute points only. The commands are
 * recorded first; the overload for an OutlineBuilder replays the recording after an error too, so
 * what came before the faulty command is still drawn.
 */
#include "svgimport/path_data.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace pathinc::svgimport {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  void SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  }
  // Blanks with at most one comma among them.
  void SkipSeparator() {
    // Just one comma is taken: in "1,,2" the second one stays and makes the next Number fail.
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == ',') {
      ++pos_;
      SkipBlanks();
    }
  }
  bool AtEnd() const { return pos_ >= text_.size(); }
  // Needs a character left, as the view is indexed unchecked: ask AtEnd first.
  char Peek() const { return text_[pos_]; }
  void Advance() { ++pos_; }
  std::size_t pos() const { return pos_; }

  // SVG's number: sign, digits with an optional point (or a point and digits), exponent.
  bool Number(double& value) {
    // The scan runs on a copy; pos_ moves only on success, so after a failure it still marks where
    // the faulty token begins.
    const std::size_t begin = pos_;
    std::size_t p = pos_;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) ++p;
    // Counts digits on both sides of the point: "5." and ".5" pass, "." and "-" do not.
    std::size_t digits = 0;
    while (p < text_.size() && IsDigit(text_[p])) ++p, ++digits;
    if (p < text_.size() && text_[p] == '.') {
      ++p;
      while (p < text_.size() && IsDigit(text_[p])) ++p, ++digits;
    }
    if (digits == 0) return false;
    if (p < text_.size() && (text_[p] == 'e' || text_[p] == 'E')) {
      // An exponent counts only with a digit in it: "2em" gives 2 and leaves the "e" unread.
      std::size_t q = p + 1;
      if (q < text_.size() && (text_[q] == '+' || text_[q] == '-')) ++q;
      if (q < text_.size() && IsDigit(text_[q])) {
        while (q < text_.size() && IsDigit(text_[q])) ++q;
        p = q;
      }
    }
    std::string token(text_.substr(begin, p - begin));
    // from_chars accepts a leading minus but no plus.
    if (token[0] == '+') token.erase(0, 1);
    const char* first = token.data();
    const auto result = std::from_chars(first, first + token.size(), value);
    // from_chars leaves the value unset here and does not tell too large from too small. strtod
    // does: "1e999" becomes infinity and is refused below, "1e-999" becomes zero and is kept.
    if (result.ec == std::errc::result_out_of_range) {
      value = std::strtod(token.c_str(), nullptr);  // to infinity or zero
    } else if (result.ec != std::errc()) {
      return false;
    }
    if (!std::isfinite(value)) return false;
    pos_ = p;
    return true;
  }

  bool Flag(bool& flag) {
    // Takes a single character; Number would swallow the "0110" of a compact arc whole.
    if (AtEnd() || (Peek() != '0' && Peek() != '1')) return false;
    flag = Peek() == '1';
    ++pos_;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool IsCommand(char c) {
  switch (c) {
    case 'M': case 'm': case 'L': case 'l': case 'H': case 'h': case 'V': case 'v':
    case 'C': case 'c': case 'S': case 's': case 'Q': case 'q': case 'T': case 't':
    case 'A': case 'a': case 'Z': case 'z':
      return true;
    default:
      return false;
  }
}

// At most 7, the size of the argument array in ReadPathData.
std::size_t ArgumentCount(char upper) {
  switch (upper) {
    case 'M': case 'L': case 'T': return 2;
    case 'H': case 'V': return 1;
    case 'C': return 6;
    case 'S': case 'Q': return 4;
    case 'A': return 7;
    default: return 0;
  }
}

}  // namespace

PathDataError ReadPathData(std::string_view d, OutlineBuilder& builder) {
  RecordedPath path;
  PathDataError error = ReadPathData(d, path);
  path.DrawInto(builder);
  return error;
}

PathDataError ReadPathData(std::string_view d, RecordedPath& builder) {
  PathDataError error;
  Cursor in(d);
  const auto fail = [&](std::size_t at, std::string what) {
    error.failed = true;
    error.offset = at;
    error.what = std::move(what);
    return error;
  };
  in.SkipBlanks();
  // Empty or all-blank data is no error and draws nothing.
  if (in.AtEnd()) return error;
  if (in.Peek() != 'M' && in.Peek() != 'm') {
    return fail(in.pos(), "path data must begin with a move (\"M\" or \"m\")");
  }
  char previous = 0;     // the last command, upper case, for the reflections of S and T
  Point control;         // its last control point
  Point start;           // the subpath's start
  char command = 0;
  while (true) {
    in.SkipBlanks();
    if (in.AtEnd()) break;
    const std::size_t command_at = in.pos();
    if (IsCommand(in.Peek())) {
      command = in.Peek();
      in.Advance();
    } else if (command == 0 || command == 'Z' || command == 'z') {
      // Z cannot be repeated without its letter: it takes no arguments, so the loop would close
      // again and again without moving on.
      return fail(command_at, "expected a command letter");
    }
    // A repetition with no command letter takes the last command again (M becomes L).
    const bool relative = command >= 'a';
    const char upper = relative ? static_cast<char>(command - 32) : command;
    if (upper == 'Z') {
      builder.Close();
      previous = 'Z';
      continue;
    }
    double v[7] = {};
    bool flags[2] = {};
    // All arguments are read before the builder hears of the command, so a failure midway adds no
    // part of it.
    const std::size_t count = ArgumentCount(upper);
    for (std::size_t i = 0; i < count; ++i) {
      in.SkipSeparator();
      // An arc's fourth and fifth arguments go to flags; v[3] and v[4] stay unused.
      if (upper == 'A' && (i == 3 || i == 4)) {
        if (!in.Flag(flags[i - 3])) return fail(in.pos(), "expected an arc flag (0 or 1)");
      } else if (!in.Number(v[i])) {
        return fail(in.pos(), std::string("expected a number for \"") + command + "\"");
      }
    }
    // Every relative pair of a command counts from this one point, not from the pair before: at
    // (10,10), "c1 1 2 2 3 3" has its controls at (11,11) and (12,12) and ends at (13,13).
    const Point cur = builder.current();
    const auto at = [&](double x, double y) {
      return relative ? Point{cur.x + x, cur.y + y} : Point{x, y};
    };
    switch (upper) {
      case 'M':
        start = at(v[0], v[1]);
        builder.MoveTo(start);
        command = relative ? 'l' : 'L';  // later pairs are lines
        break;
      case 'L':
        builder.LineTo(at(v[0], v[1]));
        break;
      case 'H':
        builder.LineTo({relative ? cur.x + v[0] : v[0], cur.y});
        break;
      case 'V':
        builder.LineTo({cur.x, relative ? cur.y + v[0] : v[0]});
        break;
      case 'C':
        control = at(v[2], v[3]);
        builder.CubicTo(at(v[0], v[1]), control, at(v[4], v[5]));
        break;
      case 'S': {
        // The old control point mirrored through the current point: (8,5) about (10,0) gives
        // (12,-5). It must be used before the next statement overwrites it.
        const Point c1 = (previous == 'C' || previous == 'S')
                             ? Point{2 * cur.x - control.x, 2 * cur.y - control.y}
                             : cur;
        control = at(v[0], v[1]);
        builder.CubicTo(c1, control, at(v[2], v[3]));
        break;
      }
      case 'Q':
        control = at(v[0], v[1]);
        builder.QuadTo(control, at(v[2], v[3]));
        break;
      case 'T':
        // The mirrored point is stored, so a run of T keeps reflecting: after Q with control (5,5)
        // to (10,0), T to (20,0) gets (15,-5) and the next T (25,5).
        control = (previous == 'Q' || previous == 'T')
                      ? Point{2 * cur.x - control.x, 2 * cur.y - control.y}
                      : cur;
        builder.QuadTo(control, at(v[0], v[1]));
        break;
      case 'A':
        builder.ArcTo(v[0], v[1], v[2], flags[0], flags[1], at(v[5], v[6]));
        break;
    }
    // Set after each drawn command, so that S and T reflect only when directly after a curve of
    // their own family.
    previous = upper == 'M' ? 'L' : upper;
    in.SkipSeparator();
  }
  return error;
}

// Appends without clearing `out`. Empty text succeeds with nothing added, and a comma after the
// last number is accepted.
bool ReadNumberList(std::string_view text, std::vector<double>& out) {
  Cursor in(text);
  in.SkipBlanks();
  while (!in.AtEnd()) {
    double value = 0;
    if (!in.Number(value)) return false;
    out.push_back(value);
    in.SkipSeparator();
  }
  return true;
}

// The result points into the caller's characters and is valid only as long as they are.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace pathinc::svgimport
