#include "svgimport/svg_document.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/quoted.h"
#include "svgimport/clip.h"
#include "svgimport/css_length.h"
#include "svgimport/outline_builder.h"
#include "svgimport/path_data.h"
#include "svgimport/stroke_outline.h"
#include "svgimport/stroke_style.h"
#include "svgimport/style_sheet.h"
#include "svgimport/text_scan.h"
#include "svgimport/transform_list.h"

namespace pathinc::svgimport {

const char kSvgNamespace[] = "http://www.w3.org/2000/svg";
// Used for href when an element has no href without a namespace.
const char kXlinkNamespace[] = "http://www.w3.org/1999/xlink";

namespace {

// The inherited painting state.
struct Style {
  bool fill = true;
  bool nonzero = true;
  bool stroke = false;
  double stroke_width = 1.0;  // a percentage of the viewport's diagonal / sqrt 2 when so marked
  bool stroke_width_percent = false;
  InheritedStroke stroke_style;
  bool visible = true;
  bool fill_opacity_zero = false;
  bool stroke_opacity_zero = false;
  double font_size = 16.0;  // computed, in px
  // What is inherited and not reproduced (null when none): the markers and the paint order.
  const std::string* marker_start = nullptr;
  const std::string* marker_mid = nullptr;
  const std::string* marker_end = nullptr;
  const std::string* paint_order = nullptr;
};

// The viewport that percentages refer to.
struct Viewport {
  // Stays in force when the root gives no usable size, so that 50% then means 50 units.
  double width = 100.0;
  double height = 100.0;
};

// Text from the file as part of a message, escaped and cut as Quoted does but without the
// quote marks: `before` and `after` stand around it, and the length of a text that was cut
// follows them. Excerpt("0 0 24 24", "viewBox ") -> viewBox 0 0 24 24; a tag of 200 bytes ->
// <qqq…> (200 bytes).
std::string Excerpt(std::string_view text, std::string_view before = "",
                    std::string_view after = "") {
  const std::string quoted = Quoted(text, '"');
  // The last quote mark is the closing one, since marks inside the text come before it. What
  // follows it is the length note of a text that was cut, and it must go after `after`.
  const std::size_t close = quoted.rfind('"');
  std::string out(before);
  out.append(quoted, 1, close - 1);
  out += after;
  out.append(quoted, close + 1);
  return out;
}

// An element's name as its tag in a message: "<path>".
std::string Tag(std::string_view name) {
  return Excerpt(name, "<", ">");
}

// The properties of one element: the style attribute's declarations over the presentation
// attributes, or, when a style sheet's rule matched the element, what the cascade left of the
// sheets and the style attribute together over them.
class Properties {
 public:
  Properties(const XmlElement& e, const Declared* cascaded) : element_(e), cascaded_(cascaded) {
    if (cascaded == nullptr) {
      if (const std::string* style = e.Attribute("style")) ParseStyle(*style);
    }
  }

  // The value, or nullptr when the element does not set it.
  const std::string* Get(std::string_view name) const {
    if (cascaded_) {
      for (const CssDeclaration* d : *cascaded_) {
        if (d->name == name) return &d->value;
      }
    }
    for (const auto& [key, value] : declared_) {
      if (key == name) return &value;
    }
    return element_.Attribute(name);
  }

 private:
  void ParseStyle(std::string_view text) {
    std::size_t p = 0;
    while (p < text.size()) {
      std::size_t end = text.find(';', p);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view declaration = text.substr(p, end - p);
      const std::size_t colon = declaration.find(':');
      // A piece without a colon, such as the empty one after a final semicolon, is skipped. The
      // split is at the first colon, so further colons stay in the value.
      if (colon != std::string_view::npos) {
        std::string_view value = Trim(declaration.substr(colon + 1));
        // The marker is cut off so that the value can be compared, but it gives no priority: order
        // alone decides between declarations.
        const std::size_t important = value.find("!important");
        if (important != std::string_view::npos) value = Trim(value.substr(0, important));
        // Later declarations win: put them first.
        declared_.insert(declared_.begin(),
                         {Lower(Trim(declaration.substr(0, colon))), std::string(value)});
      }
      p = end + 1;
    }
  }

  const XmlElement& element_;
  const Declared* cascaded_;
  std::vector<std::pair<std::string, std::string>> declared_;
};

// Anything but the two words counts as paint, including a reference to a gradient or a colour name
// the import does not know.
bool Painted(std::string_view paint) {
  const std::string value = Lower(Trim(paint));
  return value != "none" && value != "transparent";
}

bool IsReference(std::string_view paint) { return Lower(Trim(paint)).rfind("url(", 0) == 0; }

// A url(...) paint: the id it refers to ("" when it is not within the file) and what follows
// it. "url(#g) red" -> {"g", "red"}; "url('#g')" -> {"g", ""}.
std::pair<std::string, std::string_view> SplitReference(std::string_view paint) {
  paint = Trim(paint);
  const std::size_t close = paint.find(')');
  if (close == std::string_view::npos) return {};
  std::string_view inside = Trim(paint.substr(4, close - 4));
  if (inside.size() >= 2 && (inside.front() == '"' || inside.front() == '\'') &&
      inside.back() == inside.front()) {
    inside = Trim(inside.substr(1, inside.size() - 2));
  }
  const std::string id = !inside.empty() && inside[0] == '#' ? std::string(inside.substr(1)) : "";
  return {id, Trim(paint.substr(close + 1))};
}

// Negative numbers count as zero, since opacity is clamped at 0. A missing or unreadable value is
// not zero, so the element stays drawn.
bool IsZero(const std::string* value) {
  if (value == nullptr) return false;
  std::vector<double> n;
  std::string_view text = Trim(*value);
  double scale = 1.0;
  if (!text.empty() && text.back() == '%') {
    text.remove_suffix(1);
    scale = 0.01;
  }
  return ReadNumberList(text, n) && n.size() == 1 && n[0] * scale <= 0.0;
}

// "inherit", or "unset", which is the same for the inherited properties that use this.
bool IsInherit(const std::string* value) {
  if (value == nullptr) return false;
  const std::string v = Lower(Trim(*value));
  return v == "inherit" || v == "unset";
}

// CSS's "initial": the property's initial value (for stroke, none; for a width, 1).
bool IsInitial(const std::string& value) { return Lower(Trim(value)) == "initial"; }

// A length in user units with the default font size (16 px), percentages of `reference`: the
// lengths of a stroke's dashes and the root's width and height.
bool ReadLength(std::string_view text, double reference, double& out) {
  return ApplyLength(ParseLength(text), reference, LengthContext{}, out);
}

// What an element's own properties say about painting, read once however often the element is
// drawn: each field is set when the element sets the property (and, for the stroke width, when
// it is a length).
struct OwnStyle {
  bool hidden = false;  // display none or opacity 0: nothing of it is drawn
  std::optional<bool> fill, stroke, nonzero, visible, fill_opacity_zero, stroke_opacity_zero;
  std::optional<LengthText> stroke_width;
  OwnStroke stroke_style;
  bool overflow_visible = false;  // not inherited; of a viewport (nested <svg>, <symbol>)
  std::optional<std::string> clip_path, mask;  // not inherited; set unless "none"
  std::optional<std::string> font_size;
  // A paint given as url(...), which the interpreter resolves against the file's ids.
  std::string fill_reference, stroke_reference;
  // Properties that change the picture and are not applied: filter (the element's own; its
  // clip-path and mask are applied or warned where it is drawn), markers and paint-order
  // (inherited).
  std::vector<std::pair<std::string_view, std::string>> not_applied;
  std::optional<std::string> marker_start, marker_mid, marker_end, paint_order;
  std::size_t bytes_read = 0;  // of the style attribute and the properties' values
};

OwnStyle ReadOwnStyle(const XmlElement& e, const Declared* cascaded) {
  OwnStyle own;
  const Properties p(e, cascaded);
  if (const std::string* style = e.Attribute("style")) own.bytes_read += style->size();
  const auto get = [&](std::string_view name) {
    const std::string* v = p.Get(name);
    if (v) own.bytes_read += v->size();
    return v;
  };
  const std::string* display = get("display");
  own.hidden = (display && Trim(*display) == "none") || IsZero(get("opacity"));
  if (const std::string* v = get("fill"); v && !IsInherit(v)) {
    own.fill = Painted(*v);
    if (IsReference(*v)) own.fill_reference = *v;
  }
  if (const std::string* v = get("stroke"); v && !IsInherit(v)) {
    own.stroke = Painted(*v) && !IsInitial(*v);
    if (IsReference(*v)) own.stroke_reference = *v;
  }
  if (const std::string* v = get("fill-rule"); v && !IsInherit(v)) {
    own.nonzero = Trim(*v) != "evenodd";
  }
  // The number is inherited; it is measured in the user units of the element that draws.
  if (const std::string* v = get("stroke-width"); v && !IsInherit(v)) {
    const LengthText width = ParseLength(IsInitial(*v) ? "1" : *v);
    if (width.ok) own.stroke_width = width;
  }
  own.stroke_style = ReadOwnStroke(get, ReadLength);
  if (const std::string* v = get("font-size"); v && !IsInherit(v)) own.font_size = *v;
  for (const std::string_view name : {"filter"}) {
    const std::string* v = get(name);
    if (v && !IsInherit(v) && Lower(Trim(*v)) != "none") own.not_applied.emplace_back(name, *v);
  }
  if (const std::string* v = get("marker"); v && !IsInherit(v)) {
    own.marker_start = own.marker_mid = own.marker_end = *v;
  }
  if (const std::string* v = get("marker-start"); v && !IsInherit(v)) own.marker_start = *v;
  if (const std::string* v = get("marker-mid"); v && !IsInherit(v)) own.marker_mid = *v;
  if (const std::string* v = get("marker-end"); v && !IsInherit(v)) own.marker_end = *v;
  if (const std::string* v = get("paint-order"); v && !IsInherit(v)) own.paint_order = *v;
  if (const std::string* v = get("visibility"); v && !IsInherit(v)) {
    const std::string_view value = Trim(*v);
    own.visible = value != "hidden" && value != "collapse";
  }
  if (const std::string* v = get("fill-opacity"); v && !IsInherit(v)) {
    own.fill_opacity_zero = IsZero(v);
  }
  if (const std::string* v = get("stroke-opacity"); v && !IsInherit(v)) {
    own.stroke_opacity_zero = IsZero(v);
  }
  if (const std::string* v = get("overflow")) {
    const std::string value = Lower(Trim(*v));
    own.overflow_visible = value == "visible" || value == "auto";
  }
  for (auto [name, field] : {std::pair{"clip-path", &own.clip_path}, {"mask", &own.mask}}) {
    const std::string* v = get(name);
    if (v && Trim(*v) != "none" && !IsInherit(v)) *field = *v;
  }
  return own;
}

// The element's style from its parent's; `root` gives the root's font size and viewport.
Style Cascade(const Style& parent, const OwnStyle& own, const LengthContext& root) {
  Style s = parent;
  LengthContext units = root;
  units.font_size = parent.font_size;
  if (own.font_size) ApplyFontSize(*own.font_size, units, s.font_size);
  units.font_size = s.font_size;
  double width = 0.0;
  if (own.stroke_width && own.stroke_width->unit == LengthUnit::kPercent) {
    if (std::isfinite(own.stroke_width->number)) {
      s.stroke_width = own.stroke_width->number;
      s.stroke_width_percent = true;
    }
  } else if (own.stroke_width && ApplyLength(*own.stroke_width, 0.0, units, width)) {
    s.stroke_width = width;
    s.stroke_width_percent = false;
  }
  s.fill = own.fill.value_or(s.fill);
  s.stroke = own.stroke.value_or(s.stroke);
  s.nonzero = own.nonzero.value_or(s.nonzero);
  s.stroke_style = CascadeStroke(s.stroke_style, own.stroke_style);
  s.visible = own.visible.value_or(s.visible);
  s.fill_opacity_zero = own.fill_opacity_zero.value_or(s.fill_opacity_zero);
  s.stroke_opacity_zero = own.stroke_opacity_zero.value_or(s.stroke_opacity_zero);
  const auto inherit = [](const std::optional<std::string>& own_value, const std::string*& out,
                          std::string_view unset) {
    if (own_value) out = Lower(Trim(*own_value)) == unset ? nullptr : &*own_value;
  };
  inherit(own.marker_start, s.marker_start, "none");
  inherit(own.marker_mid, s.marker_mid, "none");
  inherit(own.marker_end, s.marker_end, "none");
  inherit(own.paint_order, s.paint_order, "normal");
  return s;
}

// A name added here also passes IsQuietElement and reaches Shape, whose last branch treats
// whatever it has not matched as a line.
bool IsGeometryShape(std::string_view name) {
  return name == "path" || name == "rect" || name == "circle" || name == "ellipse" ||
         name == "line" || name == "polyline" || name == "polygon";
}

// Elements that are not geometry: reported, never applied.
const char* NotGeometryNote(std::string_view name) {
  if (name == "text") return "text is not imported";
  if (name == "image") return "images are not imported";
  if (name == "foreignObject") return "foreign objects are not imported";
  if (name == "animate" || name == "animateTransform" || name == "animateMotion" ||
      name == "animateColor" || name == "set") {
    return "animation is not applied (the still figure is imported)";
  }
  return nullptr;
}

bool IsDefinition(std::string_view name) {
  return name == "linearGradient" || name == "radialGradient" || name == "pattern" ||
         name == "clipPath" || name == "mask" || name == "filter" || name == "marker";
}

bool IsQuietElement(std::string_view name) {
  return name == "title" || name == "desc" || name == "metadata" || name == "linearGradient" ||
         name == "radialGradient" || name == "pattern" || name == "clipPath" ||
         name == "mask" || name == "filter" || name == "marker" || name == "stop" || name == "defs" || name == "g" ||
         name == "svg" || name == "symbol" || name == "use" || name == "a" ||
         name == "switch" || name == "style" || IsGeometryShape(name);
}

class Interpreter {
 public:
  Interpreter(const DocumentLimits& limits, bool outline_strokes, Document& doc)
      : limits_(limits), outline_strokes_(outline_strokes), doc_(doc) {}

  void Run(const XmlElement& root) {
    IndexIds(root, 0);
    ApplyStyleSheets(root);
    if (doc_.failed) return;
    ReportNotGeometry(root, 0);
    if (!IsSvg(root) || root.name != "svg") {
      Fail(root, "the root element is " + Tag(root.name) + ", not <svg>");
      return;
    }
    root_units_.root_font_size = Cascade(Style{}, StyleOf(root), root_units_).font_size;
    root_units_.font_size = root_units_.root_font_size;
    Viewport viewport;
    ReadFrame(root, viewport);
    SetRootViewport(root, viewport);
    Style style;
    Affine map;
    VisitChildrenOf(root, map, style, viewport, 0, true);
    // The root's clip path is in the space outside its viewBox, which the figure does not
    // have: it is warned about, not applied.
    const OwnStyle& own = StyleOf(root);
    if (!own.hidden && !doc_.failed && (own.clip_path || own.mask)) {
      ClipByProperty(root, own, map, viewport, 0, false);
    }
    if (!doc_.failed) ClipToFrame(root);
    for (PlacedNote& note : grouped_.Take()) Keep({note.line, note.column, std::move(note.message)});
  }

 private:
  // An empty namespace is accepted too, so files that do not declare one are still drawn.
  static bool IsSvg(const XmlElement& e) { return e.ns == kSvgNamespace || e.ns.empty(); }

  // Warns once for each element and cause (a literal naming what is wrong, or the attribute):
  // an element drawn through a thousand <use> says so once. `message` makes the text, only when
  // it is needed.
  template <typename Message>
  void Warn(const XmlElement& e, std::string_view cause, Message&& message) {
    if (!warned_.emplace(&e, cause).second) return;
    Keep({e.line, e.column, message()});
  }

  void Keep(Diagnostic diagnostic) {
    std::vector<Diagnostic>& kept = doc_.warnings;
    kept.push_back(std::move(diagnostic));
    // Only the first ones by place are ever shown: past twice the number kept, the others are
    // only counted.
    const std::size_t most = std::max<std::size_t>(limits_.max_warnings_kept, 1);
    if (kept.size() > 2 * most) {
      std::stable_sort(kept.begin(), kept.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
      });
      doc_.warnings_not_kept += kept.size() - most;
      kept.resize(most);
    }
  }

  void Fail(const XmlElement& e, std::string message) {
    // The first error stays; errors met while the walk unwinds do not replace it.
    if (doc_.failed) return;
    doc_.failed = true;
    doc_.error = {e.line, e.column, std::move(message)};
  }

  // Counts `bytes` of attribute text read; past the limit the file is refused.
  void Read(const XmlElement& e, std::size_t bytes) {
    parsed_ += bytes;
    if (parsed_ > limits_.max_parsed_bytes) {
      Fail(e, "more than " + GroupedCount(limits_.max_parsed_bytes) +
                  " bytes of attribute text read (after expanding <use>)");
    }
  }

  // The cascade of the file's style sheets, resolved before any element is read.
  void ApplyStyleSheets(const XmlElement& root) {
    sheets_ = ResolveStyles(root, limits_.max_selector_steps);
    Read(root, sheets_.sheet_bytes);
    if (sheets_.failed) {
      Fail(root, sheets_.error.message);
      doc_.error.line = sheets_.error.line;
      doc_.error.column = sheets_.error.column;
      return;
    }
    for (const CssNote& note : sheets_.notes) Keep({note.line, note.column, note.message});
  }

  void IndexIds(const XmlElement& e, std::int32_t depth) {
    // emplace keeps the first element in document order when an id occurs twice.
    if (const std::string* id = e.Attribute("id")) ids_.emplace(*id, &e);
    // Bounds the recursion. Elements below this depth get neither an id nor a parent entry, so a
    // <use> cannot find them.
    if (depth > 1024) return;
    for (const auto& child : e.children) {
      // The root gets no entry here, and that is what ends the upward walk in Contains.
      parents_.emplace(child.get(), &e);
      IndexIds(*child, depth + 1);
    }
  }

  void ReportNotGeometry(const XmlElement& e, std::int32_t depth) {
    if (!IsSvg(e)) return;  // other vocabularies (editor metadata) are not drawn by SVG either
    if (const char* note = NotGeometryNote(e.name)) {
      if (e.name == "clipPath" && SoleRect(e)) return;  // applied where it is referred to
      grouped_.Add(Tag(e.name) + " passed over: " + note, e.line, e.column);
      return;
    }
    if (!IsQuietElement(e.name)) {
      grouped_.Add(Tag(e.name) + " passed over: not an element the import knows", e.line,
                   e.column);
      return;
    }
    // What paint servers, masks, filters, clip paths and markers hold is drawn only through
    // them: where they are used says what is not applied.
    if (IsDefinition(e.name) || depth > 1024) return;
    for (const auto& child : e.children) ReportNotGeometry(*child, depth + 1);
  }

  // A browser shows a standalone image cut to its box: content that reaches past the frame
  // is cut to it, as a nested viewport cuts its own. Only what shows is cut for: a file whose
  // drawing stays within the frame but for less than 1/256 of its larger side (half a pixel
  // at 128 pixels; the arcs of many icons bulge past their viewBox by a few hundredths of a
  // unit) is left as drawn, bytes and all.
  // A viewBox whose aspect the root's width and height do not share shows more than the frame
  // (preserveAspectRatio): nothing is cut there; nor where the root's `overflow` is `visible`
  // or `auto`, as an inline <svg> of a page shows what lies past its box.
  void ClipToFrame(const XmlElement& root) {
    const Frame& frame = doc_.frame;
    if (!frame.present || !frame_is_viewport_ || doc_.painted.empty() ||
        StyleOf(root).overflow_visible) {
      return;
    }
    std::vector<const Outline*> outlines;
    for (const PaintedElement& p : doc_.painted) {
      outlines.push_back(&p.outline);
      outlines.push_back(&p.stroke);
    }
    const Bounds drawn = BoundsBefore(Affine{}, outlines);
    const double margin = std::max(frame.width, frame.height) / 256;
    if (drawn.empty() ||
        (drawn.x0 >= frame.x - margin && drawn.y0 >= frame.y - margin &&
         drawn.x1 <= frame.x + frame.width + margin &&
         drawn.y1 <= frame.y + frame.height + margin)) {
      return;
    }
    ClipPainted(root, 0, RectangleWindow(Affine{}, frame.x, frame.y, frame.width, frame.height));
  }

  void ReadFrame(const XmlElement& root, Viewport& viewport) {
    Frame& frame = doc_.frame;
    if (const std::string* vb = root.Attribute("viewBox")) {
      Read(root, vb->size());
      std::vector<double> v;
      if (ReadNumberList(*vb, v) && v.size() == 4 && v[2] > 0 && v[3] > 0) {
        frame = {true, v[0], v[1], v[2], v[3], Excerpt(Trim(*vb), "viewBox ")};
        viewport = {v[2], v[3]};
        frame_is_viewport_ = ViewBoxFillsViewport(root, v[2] / v[3]);
        return;
      }
      WarnViewBox(root, *vb);
    }
    double w = 0, h = 0;
    const std::string* ws = root.Attribute("width");
    const std::string* hs = root.Attribute("height");
    if (ws && hs) Read(root, ws->size() + hs->size());
    if (ws && hs && Trim(*ws).find('%') == std::string_view::npos &&
        Trim(*hs).find('%') == std::string_view::npos &&
        ApplyLength(ParseLength(*ws), 0, root_units_, w) &&
        ApplyLength(ParseLength(*hs), 0, root_units_, h) && w > 0 && h > 0) {
      frame = {true, 0, 0, w, h, Excerpt(Trim(*ws), "width ") + Excerpt(Trim(*hs), " height ")};
      viewport = {w, h};
      frame_is_viewport_ = true;
      return;
    }
    Warn(root, "frame",
         [] { return "no viewBox and no width and height: imported without a frame"; });
  }

  // Whether the root's viewport shows its viewBox and nothing beside it: no width and height
  // in units of their own, the same aspect, or preserveAspectRatio none.
  bool ViewBoxFillsViewport(const XmlElement& root, double aspect) {
    const std::string* ws = root.Attribute("width");
    const std::string* hs = root.Attribute("height");
    double w = 0, h = 0;
    if (!ws || !hs || Trim(*ws).find('%') != std::string_view::npos ||
        Trim(*hs).find('%') != std::string_view::npos || !ReadLength(*ws, 0, w) ||
        !ReadLength(*hs, 0, h) || !(w > 0 && h > 0)) {
      return true;
    }
    if (std::abs(w / h - aspect) <= 1e-9 * aspect) return true;
    const std::string* par = root.Attribute("preserveAspectRatio");
    return par && Lower(Trim(*par)).starts_with("none");
  }

  // What vw, vh, vmin and vmax refer to: the size the root is shown at, its width and height
  // when it gives them in absolute units, else the size of its viewBox (an icon shown at its
  // own size).
  void SetRootViewport(const XmlElement& root, const Viewport& viewport) {
    root_units_.viewport_width = viewport.width;
    root_units_.viewport_height = viewport.height;
    for (const bool horizontal : {true, false}) {
      const std::string* text = root.Attribute(horizontal ? "width" : "height");
      if (text == nullptr) continue;
      const LengthText length = ParseLength(*text);
      double px = 0.0;
      if (length.unit != LengthUnit::kAbsolute && length.unit != LengthUnit::kEm &&
          length.unit != LengthUnit::kRem) {
        continue;
      }
      if (ApplyLength(length, 0, root_units_, px) && px > 0) {
        (horizontal ? root_units_.viewport_width : root_units_.viewport_height) = px;
      }
    }
  }

  void WarnViewBox(const XmlElement& e, const std::string& vb) {
    Warn(e, "viewBox", [&] {
      return "viewBox " + Quoted(vb, '"') + " is not four numbers with a positive size: ignored";
    });
  }

  // The transform of a viewBox with preserveAspectRatio into the viewport (x, y, w, h).
  static Affine ViewBoxMap(const std::vector<double>& vb, std::string_view aspect, double x,
                           double y, double w, double h) {
    double sx = w / vb[2], sy = h / vb[3];
    std::string par = Lower(Trim(aspect));
    if (par.rfind("defer", 0) == 0) par = std::string(Trim(std::string_view(par).substr(5)));
    if (par.rfind("none", 0) == 0) {
      // The rightmost map applies first: the viewBox corner goes to the origin, each axis is
      // scaled by its own ratio, and the result moves to (x, y).
      return Affine::Translate(x, y).After(Affine::Scale(sx, sy)).After(
          Affine::Translate(-vb[0], -vb[1]));
    }
    const bool slice = par.find("slice") != std::string::npos;
    // The smaller ratio fits the whole viewBox inside the viewport; with slice the larger one
    // covers the viewport and the drawing overhangs it.
    const double s = slice ? std::max(sx, sy) : std::min(sx, sy);
    const std::string align = par.empty() ? "xmidymid" : par.substr(0, par.find(' '));
    // This places the viewBox corner at (x, y), which is already the min alignment, so xmin and
    // ymin need no case below. With slice the spare space is negative and the same sums shift the
    // drawing back.
    double tx = x - vb[0] * s, ty = y - vb[1] * s;
    if (align.find("xmid") != std::string::npos) tx += (w - vb[2] * s) / 2;
    if (align.find("xmax") != std::string::npos) tx += (w - vb[2] * s);
    if (align.find("ymid") != std::string::npos) ty += (h - vb[3] * s) / 2;
    if (align.find("ymax") != std::string::npos) ty += (h - vb[3] * s);
    return {s, 0, 0, s, tx, ty};
  }

  // The attribute `name` (a literal) as a length; each element's attribute is read once.
  double Length(const XmlElement& e, std::string_view name, double reference,
                double fallback = 0.0) {
    const std::string* text = LengthSource(e, name);
    if (text == nullptr) return fallback;
    double value = 0.0;
    if (ApplyLength(lengths_[{&e, name}].length, reference, units_, value)) return value;
    Warn(e, name, [&] {
      return "attribute " + std::string(name) + "=" + Quoted(*text, '"') +
             " is no length: " + std::to_string(fallback) + " taken";
    });
    return fallback;
  }

  // The text of the geometry property `name` (a literal): from the style sheets or the style
  // attribute (as Chromium takes x, y, width, height, cx, cy, r, rx and ry there too), else
  // the attribute; nullptr when none sets it. Found and read once for each element.
  const std::string* LengthSource(const XmlElement& e, std::string_view name) {
    auto [at, first] = lengths_.try_emplace({&e, name});
    if (!first) return at->second.text;
    const std::string* text = e.Attribute(name);
    const auto cascaded = sheets_.declared.find(&e);
    if (cascaded != sheets_.declared.end()) {
      for (const CssDeclaration* d : cascaded->second) {
        if (d->name == name) text = &d->value;
      }
    } else if (const std::string* style = e.Attribute("style")) {
      auto [parsed, parse] = inline_declarations_.try_emplace(&e);
      if (parse) parsed->second = ParseDeclarations(*style);
      for (const CssDeclaration& d : parsed->second) {
        if (d.name == name) text = &d.value;
      }
    }
    at->second.text = text;
    if (text) {
      Read(e, text->size());
      at->second.length = ParseLength(*text);
    }
    return text;
  }

  // The reference for percentages that belong to neither axis, such as a circle's radius. A
  // viewport of 300 by 400 gives about 353.6, and a square one gives its side.
  static double Diagonal(const Viewport& v) {
    return std::sqrt((v.width * v.width + v.height * v.height) / 2.0);
  }

  // A url(...) paint: a gradient or pattern paints (as one colour: a silhouette, noted); a
  // reference to anything else paints what follows it (a colour, or nothing), as browsers do.
  void ResolvePaint(const XmlElement& e, const std::string& paint, std::optional<bool>& painted,
                    std::string_view property) {
    if (paint.empty()) return;
    const auto [id, fallback] = SplitReference(paint);
    const auto found = id.empty() ? ids_.end() : ids_.find(id);
    const XmlElement* server = found == ids_.end() ? nullptr : found->second;
    if (server && IsSvg(*server) &&
        (server->name == "linearGradient" || server->name == "radialGradient" ||
         server->name == "pattern")) {
      painted = true;
      Warn(e, property == "fill" ? "fill server" : "stroke server", [&] {
        return std::string(property) + " " + Quoted(paint, '"') + " is a " +
               (server->name == "pattern" ? "pattern" : "gradient") +
               ": imported as painted (the figure is one colour)";
      });
      return;
    }
    painted = !fallback.empty() && Painted(fallback);
  }

  // Filters of an element that is drawn, one warning per cause.
  void WarnNotApplied(const XmlElement& e, const OwnStyle& own) {
    for (const auto& [property, value] : own.not_applied) {
      grouped_.Add(Tag(e.name) + " " + std::string(property) + " " + Quoted(value, '"') +
                       " not applied: imported as if it had none",
                   e.line, e.column);
    }
  }

  // Markers and paint order of a shape that is drawn, one warning per cause.
  void WarnNotDrawn(const XmlElement& e, const Style& style, bool filled_and_stroked) {
    const bool takes_markers =
        e.name == "path" || e.name == "line" || e.name == "polyline" || e.name == "polygon";
    const std::pair<const char*, const std::string*> markers[] = {
        {"marker-start", style.marker_start},
        {"marker-mid", style.marker_mid},
        {"marker-end", style.marker_end}};
    for (const auto& [property, value] : markers) {
      if (!takes_markers || value == nullptr) continue;
      grouped_.Add(Tag(e.name) + " " + property + " " + Quoted(*value, '"') +
                       ": markers are not drawn",
                   e.line, e.column);
    }
    if (filled_and_stroked && style.paint_order) {
      grouped_.Add(Tag(e.name) + " paint-order " + Quoted(*style.paint_order, '"') +
                       " not kept: fill and stroke become one figure",
                   e.line, e.column);
    }
  }

  // The units of the lengths read next: those of the element drawn with `style`.
  void UseUnitsOf(const Style& style) {
    units_ = root_units_;
    units_.font_size = style.font_size;
  }

  const OwnStyle& StyleOf(const XmlElement& e) {
    auto [at, first] = styles_.try_emplace(&e);
    if (first) {
      const auto cascaded = sheets_.declared.find(&e);
      at->second =
          ReadOwnStyle(e, cascaded == sheets_.declared.end() ? nullptr : &cascaded->second);
      ResolvePaint(e, at->second.fill_reference, at->second.fill, "fill");
      ResolvePaint(e, at->second.stroke_reference, at->second.stroke, "stroke");
      Read(e, at->second.bytes_read);
    }
    return at->second;
  }

  // The element's own transform after `map`. An unreadable list is ignored, as SVG does, with
  // a warning. Each element's list is read once.
  Affine WithTransform(const XmlElement& e, const Affine& map) {
    const std::string* text = e.Attribute("transform");
    if (text == nullptr) return map;
    auto [at, first] = transforms_.try_emplace(&e);
    if (first) {
      Read(e, text->size());
      Affine t;
      // An entry left empty records that the list was unreadable, so later drawings skip the
      // parsing and go on with the parent's map.
      if (ReadTransformList(*text, t)) at->second = t;
    }
    if (!at->second) {
      Warn(e, "transform",
           [&] { return "transform " + Quoted(*text, '"') + " is not a valid list: ignored"; });
      return map;
    }
    return map.After(*at->second);
  }

  void VisitChildrenOf(const XmlElement& e, const Affine& map, const Style& style,
                       const Viewport& viewport, std::int32_t use_depth, bool is_root) {
    const OwnStyle& own = StyleOf(e);
    if (is_root && own.hidden) return;
    if (is_root) WarnNotApplied(e, own);
    const Affine inner = is_root ? WithTransform(e, map) : map;
    const Style s = is_root ? Cascade(style, own, root_units_) : style;
    for (const auto& child : e.children) {
      if (doc_.failed) return;
      Visit(*child, inner, s, viewport, use_depth);
    }
  }

  void Visit(const XmlElement& e, const Affine& parent_map, const Style& parent_style,
             const Viewport& viewport, std::int32_t use_depth) {
    if (!IsSvg(e) || doc_.failed) return;
    if (++visits_ > limits_.max_visits) {
      Fail(e, "more than " + std::to_string(limits_.max_visits) +
                  " elements visited (after expanding <use>)");
      return;
    }
    const std::string& n = e.name;
    const bool container = n == "g" || n == "a" || n == "switch" || n == "svg" || n == "use";
    if (!container && !IsGeometryShape(n)) return;  // defs, symbol, and what is not drawn
    const OwnStyle& own = StyleOf(e);
    if (own.hidden) return;
    WarnNotApplied(e, own);
    const Affine map = WithTransform(e, parent_map);
    const Style style = Cascade(parent_style, own, root_units_);
    const std::size_t first_painted = doc_.painted.size();
    if (n == "g" || n == "a") {
      for (const auto& child : e.children) {
        if (doc_.failed) return;
        Visit(*child, map, style, viewport, use_depth);
      }
    } else if (n == "switch") {
      // The first child whose conditions hold; extensions are never supported here.
      for (const auto& child : e.children) {
        if (!IsSvg(*child) || child->Attribute("requiredExtensions")) continue;
        Visit(*child, map, style, viewport, use_depth);
        break;
      }
    } else if (n == "svg") {
      VisitViewport(e, e, map, style, viewport, use_depth, nullptr);
    } else if (n == "use") {
      VisitUse(e, map, style, viewport, use_depth);
    } else {
      Shape(e, map, style, viewport);
    }
    if (own.clip_path || own.mask) ClipByProperty(e, own, map, viewport, first_painted);
  }

  // A nested <svg>, or a <symbol> / <svg> instantiated by `use` (whose width and height win).
  void VisitViewport(const XmlElement& e, const XmlElement& sizes, const Affine& map,
                     const Style& style, const Viewport& viewport, std::int32_t use_depth,
                     const XmlElement* use) {
    UseUnitsOf(style);
    // With `use`, the use element's x and y are already in `map`: the <svg>'s or <symbol>'s
    // own come after them, as Chromium places both.
    const double x = Length(e, "x", viewport.width), y = Length(e, "y", viewport.height);
    const XmlElement& sized = (use && (LengthSource(*use, "width") || LengthSource(*use, "height")))
                                  ? *use
                                  : sizes;
    double w = Length(sized, "width", viewport.width, viewport.width);
    double h = Length(sized, "height", viewport.height, viewport.height);
    if (use && !LengthSource(sized, "width")) w = Length(e, "width", viewport.width, w);
    if (use && !LengthSource(sized, "height")) h = Length(e, "height", viewport.height, h);
    if (w <= 0 || h <= 0) return;
    Affine inner = map;
    Viewport inner_viewport{w, h};
    if (const std::string* vb = e.Attribute("viewBox")) {
      Read(e, vb->size());
      std::vector<double> v;
      if (ReadNumberList(*vb, v) && v.size() == 4 && v[2] > 0 && v[3] > 0) {
        const std::string* par = e.Attribute("preserveAspectRatio");
        if (par) Read(e, par->size());
        inner = map.After(ViewBoxMap(v, par ? *par : "", x, y, w, h));
        inner_viewport = {v[2], v[3]};
      } else {
        WarnViewBox(e, *vb);
        inner = map.After(Affine::Translate(x, y));
      }
    } else {
      inner = map.After(Affine::Translate(x, y));
    }
    const std::size_t first_painted = doc_.painted.size();
    for (const auto& child : e.children) {
      if (doc_.failed) return;
      Visit(*child, inner, style, inner_viewport, use_depth);
    }
    // What falls outside the viewport is cut off, unless its overflow is visible.
    if (!StyleOf(e).overflow_visible) {
      ClipPainted(e, first_painted, RectangleWindow(map, x, y, w, h));
    }
  }

  // Clips the elements painted since `first` (the content of `e`) to `window`.
  void ClipPainted(const XmlElement& e, std::size_t first, const ConvexWindow& window) {
    std::vector<PaintedElement>& painted = doc_.painted;
    const auto count = [](const Outline& outline) {
      std::size_t n = 0;
      for (const Subpath& subpath : outline) n += subpath.segments.size();
      return n;
    };
    for (std::size_t k = first; k < painted.size(); ++k) {
      // Each outline an element paints is clipped as what it is once final: an area (a fill,
      // a stroke outlined into figures) as a fill, a stroke's centre line as lines.
      PaintedElement& p = painted[k];
      const std::pair<Outline*, ClipMode> outlines[] = {
          {&p.outline, p.filled ? ClipMode::kFill : ClipMode::kLines},
          {&p.stroke, ClipMode::kFill}};
      for (const auto& [outline, mode] : outlines) {
        const std::size_t others = segments_ - std::min(segments_, count(*outline));
        const std::size_t budget = limits_.max_segments - std::min(limits_.max_segments, others);
        if (!ClipToWindow(*outline, window, mode, budget)) {
          Fail(e, "more than " + std::to_string(limits_.max_segments) + " segments in all");
          return;
        }
        segments_ = others + count(*outline);
      }
    }
    painted.erase(std::remove_if(painted.begin() + static_cast<std::ptrdiff_t>(first),
                                 painted.end(),
                                 [](const PaintedElement& p) {
                                   return p.outline.empty() && p.stroke.empty();
                                 }),
                  painted.end());
  }

  // The `clip-path` and `mask` of `e`, whose content was painted since `first` through `map`:
  // a clip path of one rectangle is applied, any other clip path and every mask are warned
  // about.
  void ClipByProperty(const XmlElement& e, const OwnStyle& own, const Affine& map,
                      const Viewport& viewport, std::size_t first, bool may_apply = true) {
    if (own.mask) {
      Warn(e, "mask", [&] {
        return "mask " + Quoted(*own.mask, '"') + " is not applied: " + Tag(e.name) +
               " is drawn unmasked";
      });
    }
    if (!own.clip_path) return;
    const XmlElement* clip = ClipPathTarget(*own.clip_path);
    std::optional<ConvexWindow> window;
    if (clip && may_apply) window = RectClipWindow(*clip, map, viewport, first);
    if (!window) {
      Warn(e, "clip-path", [&] {
        return "clip-path " + Quoted(*own.clip_path, '"') +
               " is not applied (only a <clipPath> of one <rect> is): " + Tag(e.name) +
               " is drawn unclipped";
      });
      return;
    }
    ClipPainted(e, first, *window);
  }

  // The <clipPath> that `url(#id)` names, or nullptr.
  const XmlElement* ClipPathTarget(std::string_view value) {
    std::string_view v = Trim(value);
    if (v.size() < 5 || Lower(v.substr(0, 4)) != "url(" || v.back() != ')') return nullptr;
    v = Trim(v.substr(4, v.size() - 5));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
      v = Trim(v.substr(1, v.size() - 2));
    }
    if (v.empty() || v.front() != '#') return nullptr;
    const auto found = ids_.find(std::string(v.substr(1)));
    if (found == ids_.end() || !IsSvg(*found->second) || found->second->name != "clipPath") {
      return nullptr;
    }
    return found->second;
  }

  // The one <rect> a <clipPath> holds (square corners, drawn, itself unclipped), or nullptr
  // when it holds anything else.
  const XmlElement* SoleRect(const XmlElement& clip) {
    const XmlElement* rect = nullptr;
    for (const auto& child : clip.children) {
      if (!IsSvg(*child)) continue;
      const std::string& n = child->name;
      if (n == "title" || n == "desc" || n == "metadata") continue;
      if (rect != nullptr || n != "rect") return nullptr;
      rect = child.get();
    }
    if (rect == nullptr || clip.Attribute("clip-path") || StyleOf(clip).clip_path) return nullptr;
    const OwnStyle& own = StyleOf(*rect);
    if (own.hidden || own.clip_path || own.visible == false) return nullptr;
    for (const char* radius : {"rx", "ry"}) {
      const std::string* text = rect->Attribute(radius);
      if (text && Trim(*text) != "auto" && Length(*rect, radius, 1.0) > 0) return nullptr;
    }
    return rect;
  }

  // The window of a <clipPath> of one <rect>, for content painted since `first` through `map`
  // (the user space of the element it clips); nullopt for any other clip path. In
  // objectBoundingBox units the rectangle's numbers are fractions of the content's bounding
  // box (a percentage, as Chromium reads it, is one of the viewport first: 50% of 100 is 50).
  std::optional<ConvexWindow> RectClipWindow(const XmlElement& clip, const Affine& map,
                                             const Viewport& viewport, std::size_t first) {
    const XmlElement* rect = SoleRect(clip);
    if (rect == nullptr) return std::nullopt;
    Affine m = WithTransform(clip, map);
    const std::string* units = clip.Attribute("clipPathUnits");
    if (units && Trim(*units) == "objectBoundingBox") {
      std::vector<const Outline*> content;
      for (std::size_t k = first; k < doc_.painted.size(); ++k) {
        content.push_back(&doc_.painted[k].outline);
      }
      const Bounds box = BoundsBefore(map, content);
      if (box.empty()) return RectangleWindow(m, 0, 0, 0, 0);  // nothing is drawn
      m = m.After(Affine::Translate(box.x0, box.y0))
              .After(Affine::Scale(box.x1 - box.x0, box.y1 - box.y0));
    }
    m = WithTransform(*rect, m);
    const double vw = viewport.width, vh = viewport.height;
    return RectangleWindow(m, Length(*rect, "x", vw), Length(*rect, "y", vh),
                           Length(*rect, "width", vw), Length(*rect, "height", vh));
  }

  // The element a <use> refers to, or nullptr (warned) when it refers to none.
  const XmlElement* UseTarget(const XmlElement& e) {
    auto [at, first] = use_targets_.try_emplace(&e, nullptr);
    const std::string* href = e.Attribute("href");
    // A plain href wins when both forms are present.
    if (href == nullptr) href = e.Attribute("href", kXlinkNamespace);
    if (href == nullptr) {
      Warn(e, "href", [] { return "<use> without href: nothing drawn"; });
      return nullptr;
    }
    if (first) {
      Read(e, href->size());
      const std::string_view ref = Trim(*href);
      if (!ref.empty() && ref[0] == '#') {
        const auto found = ids_.find(std::string(ref.substr(1)));
        // An unknown id leaves nullptr in the cache, so the lookup is not repeated and each later
        // drawing ends at the warning below.
        if (found != ids_.end()) at->second = found->second;
      }
    }
    if (at->second == nullptr) {
      const std::string_view ref = Trim(*href);
      Warn(e, "href", [&] {
        return "<use> of " + Quoted(*href, '"') +
               (ref.empty() || ref[0] != '#' ? ": only references within the file are followed"
                                             : ": no element has that id");
      });
    }
    return at->second;
  }

  void VisitUse(const XmlElement& e, const Affine& map, const Style& style,
                const Viewport& viewport, std::int32_t use_depth) {
    const XmlElement* found = UseTarget(e);
    if (found == nullptr) return;
    const XmlElement& target = *found;
    const auto href = [&] {
      const std::string* h = e.Attribute("href");
      return Quoted(h ? *h : *e.Attribute("href", kXlinkNamespace), '"');
    };
    if (&target == &e ||
        std::find(use_stack_.begin(), use_stack_.end(), &target) != use_stack_.end()) {
      Warn(e, "cycle", [&] { return "<use> of " + href() + " refers to itself: nothing drawn"; });
      return;
    }
    if (use_depth + 1 > limits_.max_use_depth) {
      Fail(e, "<use> references nested deeper than " + std::to_string(limits_.max_use_depth));
      return;
    }
    // An ancestor of the use element is a cycle too.
    if (Contains(target, e)) {
      Warn(e, "ancestor",
           [&] { return "<use> of " + href() + " refers to its own ancestor: nothing drawn"; });
      return;
    }
    UseUnitsOf(style);
    const Affine placed = map.After(Affine::Translate(Length(e, "x", viewport.width),
                                                      Length(e, "y", viewport.height)));
    use_stack_.push_back(&target);
    if (IsSvg(target) && (target.name == "symbol" || target.name == "svg")) {
      const OwnStyle& own = StyleOf(target);
      if (!own.hidden) {
        const Affine viewport_map = WithTransform(target, placed);
        const Style s = Cascade(style, own, root_units_);
        VisitViewport(target, target, viewport_map, s, viewport, use_depth + 1, &e);
      }
    } else {
      Visit(target, placed, style, viewport, use_depth + 1);
    }
    use_stack_.pop_back();
  }

  // Whether `ancestor` is `e` or holds it, found by walking up from `e`.
  bool Contains(const XmlElement& ancestor, const XmlElement& e) const {
    for (const XmlElement* p = &e; p != nullptr;) {
      if (p == &ancestor) return true;
      const auto up = parents_.find(p);
      p = up == parents_.end() ? nullptr : up->second;
    }
    return false;
  }

  // The drawing commands of a path, polyline or polygon in its own coordinates, read once
  // however often it is drawn; nullptr when it has no "d" or "points" (or they are too long).
  const RecordedPath* Recorded(const XmlElement& e) {
    const auto cached = recorded_.find(&e);
    if (cached != recorded_.end()) return cached->second ? &*cached->second : nullptr;
    // The entry is created before the checks, so an element that fails them is remembered as
    // having no path. The pointer returned later stays valid as the map grows.
    std::optional<RecordedPath>& path = recorded_[&e];
    const bool is_path = e.name == "path";
    const std::string* text = e.Attribute(is_path ? "d" : "points");
    if (text == nullptr) return nullptr;
    // Tested before any parsing, so text over the limit costs no work. Unlike bad path data, which
    // keeps its good beginning, it refuses the whole file.
    if (text->size() > limits_.max_path_data_bytes) {
      Fail(e, std::string(is_path ? "path data" : "points") + " longer than " +
                  std::to_string(limits_.max_path_data_bytes) + " bytes");
      return nullptr;
    }
    Read(e, text->size());
    path.emplace();
    if (is_path) {
      const PathDataError error = ReadPathData(*text, *path);
      if (error.failed) {
        Warn(e, "d", [&] {
          // The offset counts from 0 and the message from 1.
          return "path data: " + error.what + " at byte " + std::to_string(error.offset + 1) +
                 " of d; what comes before it is kept";
        });
      }
      return &*path;
    }
    std::vector<double> v;
    if (!ReadNumberList(*text, v)) {
      Warn(e, "points",
           [] { return "points: an item is no number; the points before it are kept"; });
    }
    // "0,0 10,0 10" holds five numbers: the last is dropped and two points remain.
    if (v.size() % 2 != 0) {
      Warn(e, "odd points",
           [] { return "points: an odd number of coordinates; the last one is dropped"; });
      v.pop_back();
    }
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
      if (i == 0) {
        path->MoveTo({v[0], v[1]});
      } else {
        path->LineTo({v[i], v[i + 1]});
      }
    }
    // This is all that sets a polygon apart from a polyline.
    if (e.name == "polygon") path->Close();
    return &*path;
  }

  void Shape(const XmlElement& e, const Affine& map, const Style& style,
             const Viewport& viewport) {
    const double width = style.stroke_width_percent
                             ? style.stroke_width * Diagonal(viewport) / 100.0
                             : style.stroke_width;
    const bool filled = style.fill && !style.fill_opacity_zero && e.name != "line";
    const bool stroked = style.stroke && !style.stroke_opacity_zero && width > 0 &&
                         std::isfinite(width);
    if (!style.visible || (!filled && !stroked)) return;
    WarnNotDrawn(e, style, filled && stroked);
    if (doc_.painted.size() >= limits_.max_painted_elements) {
      Fail(e, "more than " + std::to_string(limits_.max_painted_elements) +
                  " painted elements (after expanding <use>)");
      return;
    }
    UseUnitsOf(style);
    PaintedElement out;
    OutlineBuilder b(map, out.outline);
    const std::string& n = e.name;
    const double vw = viewport.width, vh = viewport.height, vd = Diagonal(viewport);
    // The shape's drawing commands in its own coordinates.
    RecordedPath shape;
    const RecordedPath* path = &shape;
    if (n == "path" || n == "polyline" || n == "polygon") {
      path = Recorded(e);
      if (path == nullptr) return;
    } else if (n == "rect") {
      RectPath(e, shape, vw, vh);
    } else if (n == "circle" || n == "ellipse") {
      const double cx = Length(e, "cx", vw), cy = Length(e, "cy", vh);
      double rx = 0, ry = 0;
      if (n == "circle") {
        rx = ry = Length(e, "r", vd);
      } else {
        const std::string* rxs = LengthSource(e, "rx");
        const std::string* rys = LengthSource(e, "ry");
        // A negative radius is auto too (SVG 2).
        rx = !rxs || Trim(*rxs) == "auto" ? -1 : Length(e, "rx", vw);
        ry = !rys || Trim(*rys) == "auto" ? -1 : Length(e, "ry", vh);
        const bool rx_auto = rx < 0, ry_auto = ry < 0;
        if (rx_auto && !ry_auto) rx = ry;
        if (ry_auto && !rx_auto) ry = rx;
      }
      if (rx > 0 && ry > 0) {
        shape.MoveTo({cx + rx, cy});
        shape.ArcTo(rx, ry, 0, false, true, {cx, cy + ry});
        shape.ArcTo(rx, ry, 0, false, true, {cx - rx, cy});
        shape.ArcTo(rx, ry, 0, false, true, {cx, cy - ry});
        shape.ArcTo(rx, ry, 0, false, true, {cx + rx, cy});
        shape.Close();
      }
    } else {  // line
      shape.MoveTo({Length(e, "x1", vw), Length(e, "y1", vh)});
      shape.LineTo({Length(e, "x2", vw), Length(e, "y2", vh)});
    }
    path->DrawInto(b);
    b.Finish();
    segments_ += b.segment_count();
    if (segments_ > limits_.max_segments) {
      Fail(e, "more than " + std::to_string(limits_.max_segments) + " segments in all");
      return;
    }
    if (out.outline.empty()) return;
    const bool non_scaling = StyleOf(e).stroke_style.non_scaling;
    if (stroked) out.stroke_style = ResolveStroke(style.stroke_style, width, vd, ReadLength);
    if (stroked && outline_strokes_) {
      if (style.stroke_style.join_approximated) {
        Warn(e, "stroke-linejoin", [] {
          return "stroke-linejoin miter-clip or arcs is drawn as miter (beyond the miter limit, "
                 "bevel)";
        });
      }
      if (!StrokeElement(e, *path, map, non_scaling, out)) return;
    }
    out.filled = filled;
    out.stroked = stroked;
    out.nonzero = style.nonzero;
    out.stroke_width = non_scaling ? width : width * map.MeanScale();
    out.name = n;
    out.line = e.line;
    out.column = e.column;
    doc_.painted.push_back(std::move(out));
  }

  // The stroke of `out` as filled figures: outlined in the element's coordinates and then
  // taken through its map; with non-scaling-stroke, outlined after the map. False (the file
  // refused) past the segment limit.
  bool StrokeElement(const XmlElement& e, const RecordedPath& path, const Affine& map,
                     bool non_scaling, PaintedElement& out) {
    Outline centre;
    {
      OutlineBuilder own(non_scaling ? map : Affine{}, centre);
      path.DrawInto(own);
    }
    const std::size_t room = limits_.max_segments - std::min(segments_, limits_.max_segments);
    const StrokeResult r =
        StrokeOutline(centre, out.stroke_style, non_scaling ? Affine{} : map, out.stroke, room);
    segments_ += r.segments;
    if (r.too_many || segments_ > limits_.max_segments) {
      Fail(e, "more than " + std::to_string(limits_.max_segments) +
                  " segments in all (with the strokes outlined)");
      return false;
    }
    return true;
  }

  // SVG 2: rx and ry default to each other ("auto"), then are clamped to half the size.
  void RectPath(const XmlElement& e, RecordedPath& b, double vw, double vh) {
    const double x = Length(e, "x", vw), y = Length(e, "y", vh);
    const double w = Length(e, "width", vw), h = Length(e, "height", vh);
    if (w <= 0 || h <= 0) return;
    const std::string* rxs = LengthSource(e, "rx");
    const std::string* rys = LengthSource(e, "ry");
    // A negative radius is auto too (SVG 2).
    double rx = !rxs || Trim(*rxs) == "auto" ? -1 : Length(e, "rx", vw);
    double ry = !rys || Trim(*rys) == "auto" ? -1 : Length(e, "ry", vh);
    const bool rx_auto = rx < 0, ry_auto = ry < 0;
    if (rx_auto && !ry_auto) rx = ry;
    if (ry_auto && !rx_auto) ry = rx;
    rx = std::min(rx, w / 2);
    ry = std::min(ry, h / 2);
    if (rx <= 0 || ry <= 0) {
      b.MoveTo({x, y});
      b.LineTo({x + w, y});
      b.LineTo({x + w, y + h});
      b.LineTo({x, y + h});
      b.Close();
      return;
    }
    b.MoveTo({x + rx, y});
    if (x + w - rx > x + rx) b.LineTo({x + w - rx, y});
    b.ArcTo(rx, ry, 0, false, true, {x + w, y + ry});
    if (y + h - ry > y + ry) b.LineTo({x + w, y + h - ry});
    b.ArcTo(rx, ry, 0, false, true, {x + w - rx, y + h});
    if (x + rx < x + w - rx) b.LineTo({x + rx, y + h});
    b.ArcTo(rx, ry, 0, false, true, {x, y + h - ry});
    if (y + ry < y + h - ry) b.LineTo({x, y + ry});
    b.ArcTo(rx, ry, 0, false, true, {x + rx, y});
    b.Close();
  }

  const DocumentLimits& limits_;
  bool outline_strokes_;
  Document& doc_;
  std::unordered_map<std::string, const XmlElement*> ids_;
  std::unordered_map<const XmlElement*, const XmlElement*> parents_;
  ResolvedStyles sheets_;
  NoteGroups grouped_;  // warnings given once per cause
  LengthContext root_units_;  // the root's font size and viewport
  LengthContext units_;       // of the element whose lengths are read
  std::vector<const XmlElement*> use_stack_;
  std::size_t segments_ = 0;
  std::size_t visits_ = 0;
  std::size_t parsed_ = 0;  // bytes of attribute text read
  bool frame_is_viewport_ = false;  // the root shows its frame and nothing beside it
  // What each element's attributes gave when first read (keyed by the element).
  using ElementAttribute = std::pair<const XmlElement*, std::string_view>;
  std::set<ElementAttribute> warned_;
  struct LengthEntry {
    const std::string* text = nullptr;  // what sets it, or null
    LengthText length;
  };
  std::map<ElementAttribute, LengthEntry> lengths_;
  // The style attributes of elements no sheet matched, parsed for their geometry.
  std::unordered_map<const XmlElement*, std::vector<CssDeclaration>> inline_declarations_;
  std::unordered_map<const XmlElement*, OwnStyle> styles_;
  // An empty value means the transform was read and found invalid; an element without the
  // attribute has no entry.
  std::unordered_map<const XmlElement*, std::optional<Affine>> transforms_;
  std::unordered_map<const XmlElement*, const XmlElement*> use_targets_;
  // An empty value means there is nothing to draw, and Recorded returns nullptr for it.
  std::unordered_map<const XmlElement*, std::optional<RecordedPath>> recorded_;
};

}  // namespace

Document InterpretSvg(const XmlElement& root, const DocumentLimits& limits,
                      bool outline_strokes) {
  Document doc;
  Interpreter(limits, outline_strokes, doc).Run(root);
  if (doc.failed) {
    doc.painted.clear();
  }
  return doc;
}

}  // namespace pathinc::svgimport
