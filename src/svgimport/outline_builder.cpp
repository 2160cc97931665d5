/*
 * Builds outlines from drawing commands, either at once or by way of a recording. OutlineBuilder
 * maps each point as it stores it, but keeps its current and start points unmapped, because an arc
 * is worked out in the element's own coordinates. RecordedPath holds the same commands as kind
 * bytes beside one flat run of numbers, and DrawInto replays them into a builder, so one recording
 * can serve several maps.
 */
#include "svgimport/outline_builder.h"

namespace pathinc::svgimport {

// Opening waits until something is drawn, so a move alone adds no subpath. Close leaves start_ as
// it was, which is why a line straight after it opens the next subpath there.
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
  // A subpath can be open and still empty: ArcTo opens it first, and an arc that ends where it
  // starts appends nothing.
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
  // One arc may add no segment, one or several, so the growth is counted: a half circle under
  // scale(1,2) becomes four cubics.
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

void RecordedPath::Add(std::uint8_t kind, std::initializer_list<double> numbers) {
  kinds_.push_back(kind);
  numbers_.insert(numbers_.end(), numbers);
}

void RecordedPath::MoveTo(Point p) {
  // The last two numbers belong to that earlier move, so they are overwritten in place.
  if (!kinds_.empty() && kinds_.back() == kMove) {
    numbers_[numbers_.size() - 2] = p.x;
    numbers_.back() = p.y;
  } else {
    Add(kMove, {p.x, p.y});
  }
  start_ = current_ = p;
}

void RecordedPath::LineTo(Point p) {
  Add(kLine, {p.x, p.y});
  current_ = p;
}

void RecordedPath::QuadTo(Point c, Point p) {
  Add(kQuad, {c.x, c.y, p.x, p.y});
  current_ = p;
}

void RecordedPath::CubicTo(Point c1, Point c2, Point p) {
  Add(kCubic, {c1.x, c1.y, c2.x, c2.y, p.x, p.y});
  current_ = p;
}

void RecordedPath::ArcTo(double rx, double ry, double rotation_degrees, bool large, bool sweep,
                         Point p) {
  // Kinds 0 to 5 fit in the low three bits and the flags lie above them: a large, sweeping arc is
  // 4 + 8 + 16 = 28, and 28 & 7 gives 4 again.
  Add(static_cast<std::uint8_t>(kArc | (large ? kLarge : 0) | (sweep ? kSweep : 0)),
      {rx, ry, rotation_degrees, p.x, p.y});
  current_ = p;
}

void RecordedPath::Close() {
  if (!kinds_.empty() && kinds_.back() != kMove && kinds_.back() != kClose) Add(kClose, {});
  current_ = start_;
}

void RecordedPath::DrawInto(OutlineBuilder& b) const {
  // No counts are stored, so each case must step n by exactly as many numbers as Add was given for
  // that kind.
  const double* n = numbers_.data();
  for (const std::uint8_t kind : kinds_) {
    switch (kind & 7) {
      case kMove:
        b.MoveTo({n[0], n[1]});
        n += 2;
        break;
      case kLine:
        b.LineTo({n[0], n[1]});
        n += 2;
        break;
      case kQuad:
        b.QuadTo({n[0], n[1]}, {n[2], n[3]});
        n += 4;
        break;
      case kCubic:
        b.CubicTo({n[0], n[1]}, {n[2], n[3]}, {n[4], n[5]});
        n += 6;
        break;
      case kArc:
        b.ArcTo(n[0], n[1], n[2], (kind & kLarge) != 0, (kind & kSweep) != 0, {n[3], n[4]});
        n += 5;
        break;
      default:
        b.Close();
        break;
    }
  }
}

}  // namespace pathinc::svgimport
