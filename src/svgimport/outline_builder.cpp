#include "svgimport/outline_builder.h"

namespace pathinc::svgimport {

Subpath& OutlineBuilder::Open() {
  if (!open_) {
    Subpath subpath;
    subpath.start = map_.Apply(start_);
    out_->push_back(std::move(subpath));
    open_ = true;
  }
  return out_->back();
}

void OutlineBuilder::Finish() {
  if (open_ && out_->back().segments.empty()) out_->pop_back();
  open_ = false;
}

void OutlineBuilder::MoveTo(Point p) {
  Finish();
  start_ = current_ = p;
}

void OutlineBuilder::LineTo(Point p) {
  Segment s;
  s.end = map_.Apply(p);
  Open().segments.push_back(s);
  ++segments_;
  current_ = p;
}

void OutlineBuilder::QuadTo(Point c, Point p) {
  Segment s;
  s.kind = SegmentKind::kQuadratic;
  s.c1 = map_.Apply(c);
  s.end = map_.Apply(p);
  Open().segments.push_back(s);
  ++segments_;
  current_ = p;
}

void OutlineBuilder::CubicTo(Point c1, Point c2, Point p) {
  Segment s;
  s.kind = SegmentKind::kCubic;
  s.c1 = map_.Apply(c1);
  s.c2 = map_.Apply(c2);
  s.end = map_.Apply(p);
  Open().segments.push_back(s);
  ++segments_;
  current_ = p;
}

void OutlineBuilder::ArcTo(double rx, double ry, double rotation_degrees, bool large, bool sweep,
                           Point p) {
  Subpath& subpath = Open();
  const std::size_t before = subpath.segments.size();
  AppendSvgArc(subpath.segments, map_, current_, rx, ry, rotation_degrees, large, sweep, p);
  segments_ += subpath.segments.size() - before;
  current_ = p;
}

void OutlineBuilder::Close() {
  if (open_) {
    out_->back().closed = true;
    Finish();
  }
  current_ = start_;
}

}  // namespace pathinc::svgimport
