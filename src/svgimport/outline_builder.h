// Drawing commands in an element's own coordinates, taken through the element's transform
// into an outline. SVG's path rules live here: a drawing command after Z starts a subpath at
// the closed subpath's start; subpaths that draw nothing are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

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

// Drawing commands kept in an element's own coordinates: an element drawn many times (through
// <use>) is read once and drawn through each instance's map, to the same outline as if it were
// read again. A move followed by another move, and a close with nothing drawn since the last
// move or close, change nothing and are not kept.
class RecordedPath {
 public:
  void MoveTo(Point p);
  void LineTo(Point p);
  void QuadTo(Point c, Point p);
  void CubicTo(Point c1, Point c2, Point p);
  void ArcTo(double rx, double ry, double rotation_degrees, bool large, bool sweep, Point p);
  void Close();

  // Where the next command starts, in the element's coordinates (as OutlineBuilder::current).
  Point current() const { return current_; }
  // The commands kept.
  std::size_t size() const { return kinds_.size(); }
  // Sends every command kept to `builder`, in order.
  void DrawInto(OutlineBuilder& builder) const;

 private:
  enum Kind : std::uint8_t { kMove, kLine, kQuad, kCubic, kArc, kClose };
  enum ArcFlag : std::uint8_t { kLarge = 8, kSweep = 16 };
  void Add(std::uint8_t kind, std::initializer_list<double> numbers);

  std::vector<std::uint8_t> kinds_;
  std::vector<double> numbers_;
  Point current_;
  Point start_;
};

}  // namespace pathinc::svgimport
