#include "codegen/svg_path_consumer.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "d2d/geometry_bounds.h"

namespace pathinc {

void AppendSvgNumber(std::string& out, float value) {
  char buffer[32];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
  const char* begin = buffer;
  std::size_t length = static_cast<std::size_t>(r.ptr - buffer);
  // "0.5" -> ".5" and "-0.5" -> "-.5"
  if (length >= 3 && buffer[0] == '0' && buffer[1] == '.') {
    ++begin;
    --length;
  } else if (length >= 4 && buffer[0] == '-' && buffer[1] == '0' && buffer[2] == '.') {
    buffer[1] = '-';
    ++begin;
    --length;
  }
  out.append(begin, length);
}

void SvgPathConsumer::Command(char letter) {
  d_.push_back(letter);
}

void SvgPathConsumer::Number(float value) {
  if (std::isnan(value)) value = 0.0f;
  if (std::isinf(value)) {
    drawable_ = false;
    value = 0.0f;
  }
  const std::size_t at = d_.size();
  AppendSvgNumber(d_, value);
  // A separator only where the two numbers would otherwise run together.
  if (at > 0 && d_[at] != '-') {
    const char before = d_[at - 1];
    if ((before >= '0' && before <= '9') || before == '.') d_.insert(at, 1, ' ');
  }
}

void SvgPathConsumer::Point(const D2D1_POINT_2F& p) {
  Number(p.x);
  Number(p.y);
}

void SvgPathConsumer::EnsureFigure() {
  if (open_) return;
  Command('M');
  Point(last_);
  open_ = true;
  ++figures_;
}

void SvgPathConsumer::Segment(char letter) {
  EnsureFigure();
  Command(letter);
  ++segments_;
}

void SvgPathConsumer::BeginFigure(const D2D1_POINT_2F& p) {
  if (open_) Command('Z');
  Command('M');
  Point(p);
  open_ = true;
  ++figures_;
  last_ = p;
}

void SvgPathConsumer::EndFigure(FigureEnd) {
  if (!open_) return;
  Command('Z');
  open_ = false;
}

void SvgPathConsumer::AddLine(const D2D1_POINT_2F& p) {
  Segment('L');
  Point(p);
  last_ = p;
}

void SvgPathConsumer::AddBezier(const D2D1_BEZIER_SEGMENT& b) {
  Segment('C');
  Point(b.point1);
  Point(b.point2);
  Point(b.point3);
  last_ = b.point3;
}

void SvgPathConsumer::AddQuadraticBezier(const D2D1_QUADRATIC_BEZIER_SEGMENT& q) {
  Segment('Q');
  Point(q.point1);
  Point(q.point2);
  last_ = q.point2;
}

void SvgPathConsumer::AddArc(const D2D1_ARC_SEGMENT& a) {
  Segment('A');
  const float sweep_flag = a.sweepDirection == D2D1_SWEEP_DIRECTION_CLOCKWISE ? 1.0f : 0.0f;
  const ArcConversion c =
      ConvertArcToCenter(EndpointArc{{last_.x, last_.y},
                                     {a.point.x, a.point.y},
                                     a.size.width,
                                     a.size.height,
                                     a.rotationAngle,
                                     a.sweepDirection == D2D1_SWEEP_DIRECTION_CLOCKWISE,
                                     a.arcSize == D2D1_ARC_SIZE_LARGE});
  constexpr double kQuarterTurn = 1.5707963267948966;
  const double turn = std::fabs(c.arc.sweep_angle);
  if (c.shape == ArcShape::kElliptic && turn > kQuarterTurn * (1.0 + 1e-9)) {
    // An arc of more than a quarter turn is written as equal pieces of at most a quarter turn,
    // each a small arc of the radii actually drawn. Near a half turn the centre of an arc hangs
    // on the square root of a tiny difference, and a reader working in 32-bit floats (as
    // browsers do) places it visibly wrong; the pieces leave nothing to solve.
    const int pieces = static_cast<int>(std::ceil(turn / kQuarterTurn - 1e-9));
    const CenterArc& e = c.arc;
    for (int i = 1; i <= pieces; ++i) {
      if (i > 1) Command('A');
      Number(static_cast<float>(e.rx));
      Number(static_cast<float>(e.ry));
      Number(a.rotationAngle);
      Number(0.0f);
      Number(sweep_flag);
      if (i == pieces) {
        Point(a.point);
      } else {
        const double t = e.start_angle + e.sweep_angle * i / pieces;
        // cos and sin of a multiple of a quarter turn, exact where they vanish
        const double cos_t = std::fabs(std::cos(t)) < 1e-15 ? 0.0 : std::cos(t);
        const double sin_t = std::fabs(std::sin(t)) < 1e-15 ? 0.0 : std::sin(t);
        const double ex = e.rx * cos_t, ey = e.ry * sin_t;
        Point({static_cast<float>(e.center.x + e.cos_phi * ex - e.sin_phi * ey),
               static_cast<float>(e.center.y + e.sin_phi * ex + e.cos_phi * ey)});
      }
    }
  } else {
    // SVG's grammar has no negative radius; the geometry counts a radius by its magnitude.
    Number(std::fabs(a.size.width));
    Number(std::fabs(a.size.height));
    Number(a.rotationAngle);
    Number(a.arcSize == D2D1_ARC_SIZE_LARGE ? 1.0f : 0.0f);
    Number(sweep_flag);
    Point(a.point);
  }
  last_ = a.point;
}

std::string SvgPathConsumer::TakePathData() {
  if (open_) Command('Z');
  std::string d = drawable_ ? std::move(d_) : std::string();
  *this = SvgPathConsumer();
  return d;
}

}  // namespace pathinc
