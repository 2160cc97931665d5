#include "svgimport/svg_import.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/quoted.h"
#include "svgimport/fill_orientation.h"
#include "svgimport/stroke_style.h"
#include "svgimport/xml_tree.h"

namespace pathinc::svgimport {

const char kReplaceNote[] =
    "# Written by pathinc --import-svg: the next import replaces this file.";

namespace {

struct Box {
  double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
  double x1 = -std::numeric_limits<double>::infinity(), y1 = x1;
  void Add(Point p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  // Every point of the outline flattened (as the fill-rule check sees it).
  void Add(const Outline& outline) {
    std::vector<Point> points;
    for (const Subpath& subpath : outline) {
      Add(subpath.start);
      Point from = subpath.start;
      for (const Segment& s : subpath.segments) {
        points.clear();
        Flatten(s, from, points);
        for (const Point p : points) Add(p);
        from = s.end;
      }
    }
  }
  bool empty() const { return !(x1 >= x0 && y1 >= y0); }
  double larger_side() const { return empty() ? 0.0 : std::max(x1 - x0, y1 - y0); }
};

class PathText {
 public:
  void Token(std::string_view t) {
    if (!text_.empty()) text_ += ' ';
    text_ += t;
  }
  void Number(double v) {
    if (!std::isfinite(static_cast<float>(v))) out_of_range_ = true;
    Token(FloatText(v));
  }
  // A coordinate that no 32-bit float can hold was written.
  bool out_of_range() const { return out_of_range_; }
  void At(Point p) {
    Number(p.x);
    Number(p.y);
  }
  std::string& text() { return text_; }

 private:
  std::string text_;
  bool out_of_range_ = false;
};

void WriteSegment(PathText& out, const Segment& s) {
  switch (s.kind) {
    case SegmentKind::kLine:
      out.Token("L");
      break;
    case SegmentKind::kQuadratic:
      out.Token("Q");
      out.At(s.c1);
      break;
    case SegmentKind::kCubic:
      out.Token("C");
      out.At(s.c1);
      out.At(s.c2);
      break;
    case SegmentKind::kArc:
      out.Token("A");
      out.Number(s.radius);
      out.Token("0");
      out.Token(s.large ? "1" : "0");
      out.Token(s.sweep ? "0" : "1");  // the dialect's sweep flag is the reverse of SVG's
      break;
  }
  out.At(s.end);
}

// An open subpath of a stroke-only element is written forward and back along itself, so that
// the segment that closes the figure has zero length.
void WriteSubpath(PathText& out, const Subpath& subpath, bool retrace_open) {
  out.Token("M");
  out.At(subpath.start);
  for (const Segment& s : subpath.segments) WriteSegment(out, s);
  if (retrace_open && !subpath.closed) {
    for (std::size_t i = subpath.segments.size(); i-- > 0;) {
      const Point from = i == 0 ? subpath.start : subpath.segments[i - 1].end;
      WriteSegment(out, Reversed(subpath.segments[i], from));
    }
  }
  out.Token("Z");
}

std::vector<std::vector<Point>> Polygons(const Outline& outline) {
  std::vector<std::vector<Point>> polygons;
  for (const Subpath& subpath : outline) {
    std::vector<Point> points{subpath.start};
    Point from = subpath.start;
    for (const Segment& s : subpath.segments) {
      Flatten(s, from, points);
      from = s.end;
    }
    polygons.push_back(std::move(points));
  }
  return polygons;
}

struct Crossing {
  double x;
  int direction;
  std::size_t element;
};

// FillRuleDifference's answers when the fills agree, when the outlines flatten to more edges
// than it may take, or to edges that cross its lines more often than it may take.
constexpr long kFillCheckSame = -1;
constexpr long kFillCheckTooManyEdges = -2;
constexpr long kFillCheckTooManyCrossings = -3;

// Does filling each element by its own rule (as SVG paints them, one over the other) differ
// from filling them all together even-odd (as Direct2D fills the one figure), or nonzero when
// `figure_nonzero`? Exact along
// each of a few hundred horizontal lines through the flattened outlines; differences narrower than
// `tolerance` are not counted. Gives the index of an element at a difference, or -1; or
// kFillCheckTooManyEdges when the outlines flatten to more than `most_edges` edges (found
// without any work beyond counting them), kFillCheckTooManyCrossings when they cross its lines
// more than `most_crossings` times: its time and memory stay linear in the edges and bounded.
long FillRuleDifference(const std::vector<const PaintedElement*>& filled, const Box& box,
                        double tolerance, std::size_t most_edges, std::size_t most_crossings,
                        bool figure_nonzero) {
  std::size_t edge_count = 0;
  for (const PaintedElement* e : filled) {
    for (const Subpath& subpath : e->outline) {
      edge_count += 1;  // from the last point back to the start
      for (const Segment& s : subpath.segments) edge_count += FlattenedPointCount(s);
    }
    if (edge_count > most_edges) return kFillCheckTooManyEdges;
  }
  struct Edge {
    Point a, b;
    std::size_t element;
  };
  std::vector<Edge> edges;
  edges.reserve(edge_count);
  for (std::size_t k = 0; k < filled.size(); ++k) {
    for (const auto& polygon : Polygons(filled[k]->outline)) {
      for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        if (a.y != b.y) edges.push_back({a, b, k});
      }
    }
  }
  // 512 lines, fewer for very large drawings so that the work stays near 5e7 edge tests.
  int rows = static_cast<int>(
      std::clamp<std::size_t>(50000000 / std::max<std::size_t>(edges.size(), 1), 16, 512));
  std::vector<double> line_y;
  // The box is finite (every coordinate fits a float), so the lines' heights never decrease,
  // and the lines an edge crosses (from its lower end, up to but not including its upper end)
  // are one run of them: each edge is tested only on its run. An edge with a NaN end has an
  // empty run, as no height compares below NaN. An edge joins the active list on its first line
  // and leaves it after its last; the list is kept in the order of the edges, so that every
  // line's crossings come in the same order as from a test of all the edges.
  const auto first_line_at = [&](double y) {
    return static_cast<std::size_t>(std::lower_bound(line_y.begin(), line_y.end(), y) -
                                    line_y.begin());
  };
  std::vector<std::size_t> first_line(edges.size()), end_line(edges.size());
  // Places the lines and each edge's run; gives the number of crossings, the work of the check.
  const auto place_lines = [&] {
    line_y.resize(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) line_y[r] = box.y0 + (box.y1 - box.y0) * (r + 0.5) / rows;
    std::size_t crossings = 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
      first_line[i] = first_line_at(std::min(edges[i].a.y, edges[i].b.y));
      end_line[i] = first_line_at(std::max(edges[i].a.y, edges[i].b.y));
      if (first_line[i] < end_line[i]) crossings += end_line[i] - first_line[i];
    }
    return crossings;
  };
  // Edges that are tall as well as many (each line then sorts most of them): fewer lines, down
  // to 16; past that the check is skipped.
  const std::size_t work = place_lines();
  if (work > most_crossings) {
    rows = static_cast<int>(
        std::max<std::size_t>(16, static_cast<std::size_t>(rows) * most_crossings / work));
    if (place_lines() > most_crossings) return kFillCheckTooManyCrossings;
  }
  std::vector<std::size_t> by_first_line;  // the edges that cross a line, by their first line
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (first_line[i] < end_line[i]) by_first_line.push_back(i);
  }
  std::stable_sort(by_first_line.begin(), by_first_line.end(),
                   [&](std::size_t i, std::size_t j) { return first_line[i] < first_line[j]; });
  auto next_edge = by_first_line.begin();
  std::vector<std::size_t> active, merged;
  std::vector<Crossing> crossings;
  std::vector<int> winding(filled.size());
  for (int r = 0; r < rows; ++r) {
    const double y = line_y[r];
    const auto line = static_cast<std::size_t>(r);
    std::erase_if(active, [&](std::size_t i) { return end_line[i] <= line; });
    const auto starting = next_edge;
    while (next_edge != by_first_line.end() && first_line[*next_edge] == line) ++next_edge;
    if (starting != next_edge) {
      merged.clear();
      std::merge(active.begin(), active.end(), starting, next_edge, std::back_inserter(merged));
      active.swap(merged);
    }
    crossings.clear();
    for (const std::size_t i : active) {
      const Edge& e = edges[i];
      const bool down = e.a.y <= y && y < e.b.y;
      const bool up = e.b.y <= y && y < e.a.y;
      if (!down && !up) continue;
      const double t = (y - e.a.y) / (e.b.y - e.a.y);
      crossings.push_back({e.a.x + t * (e.b.x - e.a.x), down ? 1 : -1, e.element});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& u, const Crossing& v) { return u.x < v.x; });
    std::fill(winding.begin(), winding.end(), 0);
    std::size_t inside = 0;  // elements that SVG fills here
    int parity = 0;  // of the whole figure: even-odd, or nonzero when figure_nonzero
    int total = 0;
    const auto fills = [&](std::size_t k) {
      return filled[k]->nonzero ? winding[k] != 0 : (winding[k] & 1) != 0;
    };
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      const std::size_t k = crossings[i].element;
      const bool before = fills(k);
      winding[k] += crossings[i].direction;
      const bool after = fills(k);
      if (before != after) inside = after ? inside + 1 : inside - 1;
      total += crossings[i].direction;
      parity = figure_nonzero ? (total != 0 ? 1 : 0) : parity ^ 1;
      if (crossings[i + 1].x - crossings[i].x > tolerance && (inside > 0) != (parity != 0)) {
        return static_cast<long>(k);
      }
    }
  }
  return -1;
}

// At most `most` warnings, and one that counts the rest (`not_kept` of them were never kept).
void CapWarnings(std::vector<Diagnostic>& warnings, std::size_t most, std::size_t not_kept) {
  if (warnings.size() <= most && not_kept == 0) return;
  const std::size_t more = warnings.size() - std::min(most, warnings.size()) + not_kept;
  if (warnings.size() > most) warnings.resize(most);
  warnings.push_back({0, 0, std::to_string(more) + " more warnings not shown"});
}

std::string PositionText(const Diagnostic& d) {
  if (d.line <= 0) return "";
  return "line " + std::to_string(d.line) + ", column " + std::to_string(d.column) + ": ";
}

// Each filled element's outline rewound for the nonzero rule of the figure (into `rewound`, in
// the order of the filled elements); an even-odd element whose contours
// cross, so that no winding gives its fill exactly, is warned about once.
void RewindFills(const std::vector<PaintedElement>& painted, std::vector<PaintedElement>& rewound,
                 std::vector<Diagnostic>& warnings) {
  std::set<std::pair<std::int32_t, std::int32_t>> told;
  // Edge and containment tests for all the file's fills together: about a tenth of a second.
  std::size_t budget = 50000000;
  for (const PaintedElement& e : painted) {
    if (!e.filled) continue;
    PaintedElement r;
    r.outline = e.outline;
    r.filled = true;
    r.nonzero = e.nonzero;
    r.name = e.name;
    r.line = e.line;
    r.column = e.column;
    const OrientResult o = OrientForNonzero(r.outline, e.nonzero, budget);
    if (!e.nonzero && !o.exact && told.emplace(e.line, e.column).second) {
      warnings.push_back(
          {e.line, e.column,
           "<" + e.name + "> is filled even-odd and " +
               (o.checked ? std::string("its contours cross")
                          : std::string("has too many edges to check")) +
               ": rewound for the nonzero rule of the figure (F1), its fill may differ"});
    }
    rewound.push_back(std::move(r));
  }
}

// How a stroke is drawn, for the notes: "width 0.083333336 of the unit box, round joins, round
// caps".
std::string StrokeText(const PaintedElement& e, double unit, std::string_view width_unit) {
  const StrokeStyle& s = e.stroke_style;
  std::string text = (unit > 0 ? FloatText(e.stroke_width / unit) : "?") + std::string(width_unit);
  text += std::string(", ") + JoinName(s.join) + " joins";
  if (s.join == LineJoin::kMiter) text += " (miter limit " + FloatText(s.miter_limit) + ")";
  text += std::string(", ") + CapName(s.cap) + " caps";
  if (!s.dashes.empty()) text += ", dashed";
  return text;
}

// One note for each way the outlined strokes are drawn, at most four.
std::vector<std::string> StrokeNotes(const std::vector<PaintedElement>& painted, double unit) {
  std::vector<std::string> styles;
  for (const PaintedElement& e : painted) {
    if (e.stroke.empty()) continue;
    std::string text = StrokeText(e, unit, " of the unit box");
    if (std::find(styles.begin(), styles.end(), text) == styles.end()) {
      styles.push_back(std::move(text));
    }
  }
  std::vector<std::string> notes;
  for (std::size_t i = 0; i < styles.size() && i < 4; ++i) {
    notes.push_back("Strokes outlined as filled figures (the figure is filled nonzero, F1): width " +
                    styles[i] + ".");
  }
  if (styles.size() > 4) {
    notes.push_back("Strokes of " + std::to_string(styles.size() - 4) + " more styles outlined.");
  }
  return notes;
}

// The elements as the import wrote them before strokes were outlined: fills by their rules
// (F0, F1 as they change), stroke-only elements as their centre lines forward and back.
// With `rewound` (the fills rewound for one nonzero figure, written with one F1 before
// everything), no F is written here and each fill is written as rewound.
void WriteCentreLines(const std::vector<PaintedElement>& painted,
                      const std::vector<PaintedElement>* rewound, double unit, PathText& out,
                      std::vector<const PaintedElement*>& filled,
                      std::vector<Diagnostic>& warnings) {
  const PaintedElement* first_filled = nullptr;
  const PaintedElement* first_stroked = nullptr;
  std::vector<std::string> styles_told;
  // Elements (by the place of their start tag) already warned about: an element drawn through
  // many <use> instances is warned about once.
  std::set<std::pair<std::int32_t, std::int32_t>> filled_and_stroked_told, stroke_only_told;
  int rule_written = -1;
  std::size_t fills = 0;
  for (const PaintedElement& e : painted) {
    const bool stroke_only = e.stroked && !e.filled;
    const Outline* outline = &e.outline;
    if (e.filled && rewound) {
      const PaintedElement& r = (*rewound)[fills++];
      filled.push_back(&r);
      outline = &r.outline;
      if (!first_filled) first_filled = &e;
    } else if (e.filled) {
      filled.push_back(&e);
      if (!first_filled) first_filled = &e;
      if (rule_written != (e.nonzero ? 1 : 0)) {
        rule_written = e.nonzero ? 1 : 0;
        out.Token(e.nonzero ? "F1" : "F0");
      }
    }
    if (e.filled) {
      if (e.stroked && filled_and_stroked_told.emplace(e.line, e.column).second) {
        warnings.push_back(
            {e.line, e.column,
             "<" + e.name + "> is filled and stroked: only its fill is imported"});
      }
    } else if (stroke_only) {
      if (!first_stroked) first_stroked = &e;
      const std::string style = StrokeText(e, unit, " * fSize.width");
      if (std::find(styles_told.begin(), styles_told.end(), style) == styles_told.end() &&
          stroke_only_told.emplace(e.line, e.column).second) {
        styles_told.push_back(style);
        warnings.push_back({e.line, e.column,
                            "stroke-only <" + e.name +
                                "> imported as its centre line: draw the figure hollow "
                                "(isHollow, DrawGeometry) with a stroke width of " +
                                style +
                                (e.stroke_style.dashes.empty()
                                     ? std::string()
                                     : std::string("; its stroke-dasharray is not "
                                                   "reproduced: the centre line is whole (a "
                                                   "stroke style with dashes draws them)"))});
      }
    }
    for (const Subpath& s : *outline) WriteSubpath(out, s, stroke_only);
  }
  if (first_filled && first_stroked) {
    warnings.push_back(
        {first_stroked->line, first_stroked->column,
         "the icon mixes filled and stroke-only elements; one figure is either filled or "
         "drawn hollow"});
  }
}

// One way of writing the figure: its text, the warnings the writing gave, the notes, and how
// its filling compares with the SVG's painting.
struct Written {
  PathText out;
  std::vector<Diagnostic> warnings;
  std::vector<std::string> notes;
  // What FillRuleDifference found: kFillCheckSame, the differing element's index (its warning
  // is among `warnings`), or why it was not compared.
  long difference = kFillCheckSame;
};

// Writes the painted elements as one figure: nonzero with every fill rewound for it (one F1
// before everything) when `one_nonzero`, else by the fills' own rule; stroke outlines when
// `outlined`, else centre lines.
Written WriteFigure(const Document& doc, const Box& drawing, bool framed, double unit,
                    bool one_nonzero, bool outlined, const ImportOptions& options) {
  Written w;
  std::vector<PaintedElement> rewound;
  if (one_nonzero) RewindFills(doc.painted, rewound, w.warnings);
  // The rule the figure is filled with: that of its first F token.
  const bool figure_nonzero =
      one_nonzero || std::any_of(doc.painted.begin(), doc.painted.end(),
                                 [](const PaintedElement& e) { return e.filled && e.nonzero; });
  PathText& out = w.out;
  if (one_nonzero) out.Token("F1");
  if (framed) {
    for (Point corner : {Point{doc.frame.x, doc.frame.y},
                         Point{doc.frame.x + doc.frame.width, doc.frame.y + doc.frame.height}}) {
      out.Token("M");
      out.At(corner);
      out.Token("L");
      out.At(corner);
      out.Token("Z");
    }
  }
  std::vector<const PaintedElement*> filled;
  if (outlined) {
    for (const PaintedElement& e : rewound) filled.push_back(&e);
    for (std::size_t i = 0, k = 0; i < doc.painted.size(); ++i) {
      const PaintedElement& e = doc.painted[i];
      if (e.filled) {
        for (const Subpath& s : rewound[k++].outline) WriteSubpath(out, s, false);
      }
      for (const Subpath& s : e.stroke) WriteSubpath(out, s, false);
    }
    w.notes = StrokeNotes(doc.painted, unit);
  } else {
    WriteCentreLines(doc.painted, one_nonzero ? &rewound : nullptr, unit, out, filled,
                     w.warnings);
  }
  if (out.out_of_range() || filled.empty() || drawing.empty()) return w;
  const long k = FillRuleDifference(filled, drawing, 1e-4 * drawing.larger_side(),
                                    options.max_fill_check_edges,
                                    options.max_fill_check_crossings, figure_nonzero);
  w.difference = k;
  if (k == kFillCheckTooManyEdges || k == kFillCheckTooManyCrossings) {
    w.warnings.push_back(
        {0, 0,
         "the fill rules were not compared: the filled outlines are too large to check (" +
             (k == kFillCheckTooManyEdges
                  ? "more than " + GroupedCount(options.max_fill_check_edges) +
                        " edges once flattened"
                  : "their edges cross the lines it checks along more than " +
                        GroupedCount(options.max_fill_check_crossings) + " times") +
             ")"});
  } else if (k >= 0) {
    w.warnings.push_back(
        {filled[k]->line, filled[k]->column,
         figure_nonzero ? "filling by the SVG's rules (elements painted one over the other) "
                          "and nonzero, as the figure is filled (F1), differ"
                        : "filling by the SVG's rules (elements painted one over the other) "
                          "and even-odd, as the figure is filled, differ"});
  }
  return w;
}

}  // namespace

std::string FloatText(double value) {
  float f = static_cast<float>(value);
  if (f == 0.0f) return "0";
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, f);
  return std::string(buffer, result.ptr);
}

SvgImport ImportSvgText(std::string_view bytes, std::string_view source_name,
                        const ImportOptions& options) {
  SvgImport result;
  result.source = source_name;
  const XmlDocument xml = ReadXml(bytes, options.xml);
  if (!xml.root) {
    result.error = {xml.error_line, xml.error_column, xml.error};
    return result;
  }
  DocumentLimits limits = options.document;
  limits.max_warnings_kept = std::max(limits.max_warnings_kept, options.max_warnings);
  Document doc = InterpretSvg(*xml.root, limits, options.outline_strokes);
  result.frame = doc.frame;
  result.warnings = std::move(doc.warnings);
  const std::size_t not_kept = doc.warnings_not_kept;
  if (doc.failed) {
    CapWarnings(result.warnings, options.max_warnings, not_kept);
    result.error = doc.error;
    return result;
  }
  if (doc.painted.empty()) {
    CapWarnings(result.warnings, options.max_warnings, not_kept);
    result.error = {xml.root->line, xml.root->column, "nothing drawable: no painted geometry"};
    return result;
  }

  // One figure has one fill rule. With strokes outlined, or with fills of both rules, it is
  // filled nonzero (one F1 before everything), and each fill is rewound for it; otherwise the
  // fills' own rule is written before the first of them. Where that rule would fill otherwise
  // than the SVG paints (elements that overlap, filled even-odd; nonzero elements wound against
  // each other), the rewound F1 figure is written instead when it fills as the SVG paints.
  const bool outlined = std::any_of(doc.painted.begin(), doc.painted.end(),
                                    [](const PaintedElement& e) { return !e.stroke.empty(); });
  const auto fills_by = [&doc](bool nonzero) {
    return std::any_of(doc.painted.begin(), doc.painted.end(), [nonzero](const PaintedElement& e) {
      return e.filled && e.nonzero == nonzero;
    });
  };
  const bool one_nonzero = outlined || (fills_by(true) && fills_by(false));

  // The size of the unit box in root units: the frame's larger side, or the drawing's.
  Box drawing;
  for (const PaintedElement& e : doc.painted) {
    drawing.Add(e.outline);
    drawing.Add(e.stroke);
  }
  const bool framed = doc.frame.present && !options.tight;
  const double unit = framed ? std::max(doc.frame.width, doc.frame.height) : drawing.larger_side();

  Written written = WriteFigure(doc, drawing, framed, unit, one_nonzero, outlined, options);
  if (!one_nonzero && written.difference >= 0) {
    Written rewound = WriteFigure(doc, drawing, framed, unit, true, outlined, options);
    if (rewound.difference == kFillCheckSame && !rewound.out.out_of_range()) {
      written = std::move(rewound);
    }
  }
  PathText& out = written.out;
  const std::vector<std::string>& notes = written.notes;
  result.warnings.insert(result.warnings.end(), written.warnings.begin(), written.warnings.end());
  if (out.out_of_range()) {
    CapWarnings(result.warnings, options.max_warnings, not_kept);
    result.error = {xml.root->line, xml.root->column,
                    "coordinates beyond the range of 32-bit floating-point numbers"};
    return result;
  }
  std::stable_sort(result.warnings.begin(), result.warnings.end(),
                   [](const Diagnostic& a, const Diagnostic& b) {
                     return a.line != b.line ? a.line < b.line : a.column < b.column;
                   });
  CapWarnings(result.warnings, options.max_warnings, not_kept);

  result.ok = true;
  result.path_data = std::move(out.text());
  std::string& text = result.text;
  text = result.path_data;
  text += "\r\n# Imported from ";
  text += EscapedName(source_name);
  text += doc.frame.present ? " (" + doc.frame.text + ")" : " (no viewBox)";
  if (options.tight) text += ", without its frame";
  text += ".\r\n";
  for (const std::string& note : notes) text += "# " + note + "\r\n";
  for (const Diagnostic& w : result.warnings) {
    text += "# warning: " + PositionText(w) + w.message + "\r\n";
  }
  text += kReplaceNote;
  text += "\r\n";
  return result;
}

}  // namespace pathinc::svgimport
