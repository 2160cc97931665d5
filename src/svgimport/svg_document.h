// The SVG interpretation: an XML element tree into the painted elements of the icon, each as
// an outline in the coordinates of the root's viewBox, with `use`, styles, transforms and
// nested viewports resolved. Everything that is not geometry is reported by element and line.
// An element drawn many times through `use` is read once: its outline is drawn again through
// each instance's transform, and it warns once. The limits count the work that `use` multiplies
// (elements visited, segments made, attribute text read); past one, the file is refused.
//
//   <svg viewBox="0 0 24 24"><circle cx="12" cy="12" r="10"/></svg>
//     -> frame (0,0,24,24); one filled element, four circular arcs
//   <svg viewBox="0 0 24 24" fill="none" stroke="black"><path d="M4 4L20 20"/></svg>
//     -> one stroke-only element, stroke width 1
//   <svg viewBox="0 0 24 24"><svg width="12" height="12"><circle r="10"/></svg></svg>
//     -> a quarter disc: content is cut to a nested viewport (see clip.h), not to the root's
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "svgimport/geometry.h"
#include "svgimport/stroke_outline.h"
#include "svgimport/xml_tree.h"

namespace pathinc::svgimport {

struct Diagnostic {
  std::int32_t line = 0;    // 0 when the whole file is meant
  std::int32_t column = 0;
  std::string message;
};

struct PaintedElement {
  Outline outline;
  bool filled = false;
  bool stroked = false;
  bool nonzero = true;        // fill rule
  double stroke_width = 0.0;  // in root units (the element's width times its mean scale)
  // When strokes are outlined: the stroke as filled figures (wound as StrokeOutline winds
  // them), and the style it was drawn with (its width in the element's units).
  Outline stroke;
  StrokeStyle stroke_style;
  std::string name;           // element name, e.g. "path"
  std::int32_t line = 0;
  std::int32_t column = 0;
};

struct Frame {
  bool present = false;
  double x = 0, y = 0, width = 0, height = 0;
  std::string text;  // how the file gave it (escaped, cut), e.g. "viewBox 0 0 24 24"
};

struct DocumentLimits {
  std::int32_t max_use_depth = 32;             // `use` inside `use` inside ...
  std::size_t max_painted_elements = 100000;   // after `use` expansion
  std::size_t max_visits = 1000000;            // elements walked, after `use` expansion
  std::size_t max_segments = 500000;           // in all outlines together
  std::size_t max_path_data_bytes = std::size_t{1} << 20;  // one "d" or "points"
  // Attribute text read, after expanding `use`; each element's own attributes (its geometry,
  // style, transform and lengths) count once however often it is drawn.
  std::size_t max_parsed_bytes = std::size_t{64} << 20;
  // Steps of matching the style sheets' selectors against the elements (each compound
  // selector tried on an element is one).
  std::size_t max_selector_steps = 10000000;
  std::size_t max_warnings_kept = 1000;  // the first by place; the others are only counted
};

struct Document {
  std::vector<PaintedElement> painted;
  std::vector<Diagnostic> warnings;   // each once per element and cause
  std::size_t warnings_not_kept = 0;  // beyond DocumentLimits::max_warnings_kept
  Frame frame;
  bool failed = false;  // a limit was passed: nothing is usable
  Diagnostic error;
};

extern const char kSvgNamespace[];
extern const char kXlinkNamespace[];

// With `outline_strokes`, every painted stroke is outlined too (PaintedElement::stroke).
Document InterpretSvg(const XmlElement& root, const DocumentLimits& limits = {},
                      bool outline_strokes = false);

}  // namespace pathinc::svgimport
