// Exact bounding boxes of lines, Bezier curves and elliptic arcs under an affine transform,
// computed in double precision with fixed-size results (nothing here allocates).
//
// The coordinate system is y-down, as on screen: angles grow from +x towards +y, so the
// positive-angle direction looks clockwise. That is Direct2D's D2D1_SWEEP_DIRECTION_CLOCKWISE
// and SVG's sweep-flag 1.
//
//   box of cubic (0,0) (0,10) (10,10) (10,0)              -> (0, 0)-(10, 7.5)
//   box of quadratic (0,0) (5,10) (10,0)                  -> (0, 0)-(10, 5)
//   box of arc (-10,0)->(10,0), radius 10, clockwise      -> (-10, -10)-(10, 0)
//   box of arc (-10,0)->(10,0), radius 1, counter-clockw. -> (-10, 0)-(10, 10)  (radius grows to
//   10) box of arc (3,4)->(3,4), any radius                   -> (3, 4)-(3, 4)      (draws nothing)
//   box of arc (0,0)->(10,0), radius 0                    -> (0, 0)-(10, 0)     (a straight line)
//   box of line (0,0)->(inf,5)                            -> (0, 0)-(inf, 5)
//   box of line (0,0)->(NaN,5)                            -> (0, 0)-(0, 5)      (NaN left out)
//   box of quadratic (0,0) (5,10) (10,0) scaled by 2, moved by (1,1) -> (1, 1)-(21, 11)
#pragma once

#include <cstddef>
#include <limits>

namespace pathinc {

struct BoundsPoint {
  double x;
  double y;
};

// An affine map in Direct2D's row-vector layout (D2D1_MATRIX_3X2_F):
//   x' = x * m11 + y * m21 + dx,   y' = x * m12 + y * m22 + dy.
// A coefficient of exactly 0 drops its term, so that an infinite coordinate does not turn the
// other one into NaN (the identity keeps (inf, 5) as (inf, 5), where inf * 0 would give NaN).
struct Affine2D {
  double m11 = 1.0;
  double m12 = 0.0;
  double m21 = 0.0;
  double m22 = 1.0;
  double dx = 0.0;
  double dy = 0.0;

  BoundsPoint Apply(BoundsPoint p) const;
  // The linear part only: the image of a vector.
  BoundsPoint ApplyLinear(BoundsPoint v) const;
};

// A box that grows to take in coordinates, each axis on its own. It starts empty. A NaN
// coordinate is left out (the other coordinate of the point still counts); infinities are kept.
//
//   Add({1, 2}); Add({-3, NaN})  -> x [-3, 1], y [2, 2]
//   Add({NaN, NaN})              -> still empty
class BoundsBox {
 public:
  void Add(BoundsPoint p) {
    AddX(p.x);
    AddY(p.y);
  }
  // NaN fails both comparisons, so it never enters the box.
  void AddX(double x) {
    if (x < left_) left_ = x;
    if (x > right_) right_ = x;
  }
  void AddY(double y) {
    if (y < top_) top_ = y;
    if (y > bottom_) bottom_ = y;
  }
  void Add(const BoundsBox& other) {
    if (other.HasX()) {
      AddX(other.left_);
      AddX(other.right_);
    }
    if (other.HasY()) {
      AddY(other.top_);
      AddY(other.bottom_);
    }
  }

  bool HasX() const { return left_ <= right_; }
  bool HasY() const { return top_ <= bottom_; }
  bool Empty() const { return !HasX() && !HasY(); }

  // Meaningful only when the axis has a value: an empty axis reads +inf..-inf.
  double left() const { return left_; }
  double top() const { return top_; }
  double right() const { return right_; }
  double bottom() const { return bottom_; }

 private:
  double left_ = std::numeric_limits<double>::infinity();
  double top_ = std::numeric_limits<double>::infinity();
  double right_ = -std::numeric_limits<double>::infinity();
  double bottom_ = -std::numeric_limits<double>::infinity();
};

// The parameters t with 0 < t < 1 at which a t^2 + b t + c changes sign, in ascending order.
// A leading coefficient that is negligible next to the others makes the equation linear; a
// double root (no sign change) and non-finite coefficients give no roots.
//
//   (1, -1, 0.21)  -> {0.3, 0.7}      (0, 2, -1) -> {0.5}      (1, -1, 0.25) -> {}
struct UnitRoots {
  std::size_t count = 0;
  double t[2] = {0.0, 0.0};
};
UnitRoots RootsInOpenUnitInterval(double a, double b, double c);

// An elliptic arc in endpoint form, as Direct2D's D2D1_ARC_SEGMENT together with its start.
struct EndpointArc {
  BoundsPoint start;
  BoundsPoint end;
  double rx;  // a negative radius counts by its magnitude
  double ry;
  double rotation_degrees;  // of the ellipse's x axis, towards +y
  bool clockwise;           // sweeps towards growing angles (see the top of this file)
  bool large_arc;           // takes the longer of the two arcs
};

// The same arc about its centre: point(t) = centre + R(phi) (rx cos t, ry sin t) for t from
// start_angle to start_angle + sweep_angle (radians; sweep_angle < 0 for counter-clockwise).
// The radii are those actually drawn: scaled up when the given ones cannot span the chord.
//
//   (-10,0)->(10,0), radius 10, clockwise -> centre (0,0), start_angle pi, sweep_angle pi
struct CenterArc {
  BoundsPoint center;
  double rx;
  double ry;
  double cos_phi;
  double sin_phi;
  double start_angle;
  double sweep_angle;
};

// How an endpoint arc is drawn.
enum class ArcShape {
  kNothing,   // the end point is the start point
  kLine,      // a zero radius, or no finite centre (NaN or infinite input): the chord
  kElliptic,  // the arc of `CenterArc`
};
struct ArcConversion {
  ArcShape shape = ArcShape::kNothing;
  CenterArc arc = {};  // set for kElliptic
};
ArcConversion ConvertArcToCenter(const EndpointArc& arc);

// Grow `box` by the exact bounds of the segment's image under `m`. The end points always count,
// non-finite ones as the box treats them. A Bezier coordinate with an infinite control value
// reaches that infinity inside the curve (with +inf and -inf both present, or a NaN, it is NaN
// there and left out). An arc whose centre cannot be found from non-finite input counts as its
// chord.
void AddLineBounds(BoundsBox& box, const Affine2D& m, BoundsPoint p0, BoundsPoint p1);
void AddQuadraticBounds(BoundsBox& box, const Affine2D& m, BoundsPoint p0, BoundsPoint p1,
                        BoundsPoint p2);
void AddCubicBounds(BoundsBox& box, const Affine2D& m, BoundsPoint p0, BoundsPoint p1,
                    BoundsPoint p2, BoundsPoint p3);
void AddArcBounds(BoundsBox& box, const Affine2D& m, const EndpointArc& arc);

}  // namespace pathinc
