// Drawing commands in an element's own coordinates, taken through the element's transform
// into an outline. SVG's path rules live here: a drawing command after Z starts a subpath at
// the closed subpath's start; subpaths that draw nothing are dropped.
#pragma once

#include "svgimport/geometry.h"

namespace pathinc::svgimport {

class OutlineBuilder {
 public:
  OutlineBuilder(const Affine& map, Outline& out) : map_(map), out_(&out) {}
  ~OutlineBuilder() { Finish(); }
  OutlineBuilder(const OutlineBuilder&) = delete;
  OutlineBuilder& operator=(const OutlineBuilder&) = delete;

  void MoveTo(Point p);
  void LineTo(Point p);
  void QuadTo(Point c, Point p);
  void CubicTo(Point c1, Point c2, Point p);
  void ArcTo(double rx, double ry, double rotation_degrees, bool large, bool sweep, Point p);
  void Close();
  // Ends the subpath being built; the builder may go on with MoveTo.
  void Finish();

  Point current() const { return current_; }
  std::size_t segment_count() const { return segments_; }

 private:
  Subpath& Open();

  Affine map_;
  Outline* out_;
  Point current_;
  Point start_;
  bool open_ = false;
  std::size_t segments_ = 0;
};

}  // namespace pathinc::svgimport
