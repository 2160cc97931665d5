// SVG path data of what the generated code draws: a consumer of the command walk that writes
// the figure, in the coordinates the walk hands it, as absolute commands M L C Q A Z.
//
//   "M 0 0 L 10 0 L 10 10 Z" (scale .1, offsets -5) -> "M-.5-.5L.5-.5L.5 .5Z"
//   "M 0 0 A 10 0 0 1 10 0"  (identity)              -> "M0 0A10 10 0 0 0 10 0Z"
//   "M 0 0 A 5 0 0 0 10 0"   (identity)              -> "M0 0A5 5 0 0 1 5-5A5 5 0 0 1 10 0Z"
//   "L 3 4"                  (identity)              -> "M0 0L3 4Z"
//
// Every figure is closed with Z, as the generated code ends every figure closed. Events out of
// order are written as the geometry records them: a segment outside a figure begins one at the
// last point sent (the origin at first), a BeginFigure inside a figure ends that figure first,
// an EndFigure outside a figure adds nothing. Direct2D's sweep direction is mapped to SVG's
// sweep flag (clockwise in y-down coordinates is flag 1); the arc's size gives rx and ry. An
// arc of more than a quarter turn is written as equal pieces of the same ellipse (see AddArc).
// Numbers are the shortest text that reads back as the same 32-bit float, without a leading
// zero; a NaN is written as 0, as the generated text writes it, and an infinite number makes
// the figure undrawable (SVG has no text for it).
#pragma once

#include <cstdint>
#include <string>

#include "d2d/d2d1_api.h"
#include "pathdata/command_walk.h"

namespace pathinc {

// Appends the shortest round-trip text of a finite `value` ("-.5", "12", "1e-05").
void AppendSvgNumber(std::string& out, float value);

class SvgPathConsumer final : public CommandEvents {
 public:
  void SetFillMode(D2D1_FILL_MODE mode) override { nonzero_ = mode == D2D1_FILL_MODE_WINDING; }
  void BeginFigure(const D2D1_POINT_2F& p) override;
  void EndFigure(FigureEnd why) override;
  void AddLine(const D2D1_POINT_2F& p) override;
  void AddBezier(const D2D1_BEZIER_SEGMENT& b) override;
  void AddQuadraticBezier(const D2D1_QUADRATIC_BEZIER_SEGMENT& q) override;
  void AddArc(const D2D1_ARC_SEGMENT& a) override;

  // Ends an open figure with Z and hands over the path data; "" when a number was infinite.
  // The consumer starts afresh afterwards.
  std::string TakePathData();

  // Figures begun (explicitly or by a segment outside a figure) and segments added so far.
  std::int64_t figure_count() const { return figures_; }
  std::int64_t segment_count() const { return segments_; }
  // False once an infinite number has been met.
  bool drawable() const { return drawable_; }
  // True when the walk set the fill mode WINDING (path data whose first F token is F1): the
  // figure is then filled by SVG's nonzero rule, else by even-odd.
  bool nonzero() const { return nonzero_; }

 private:
  void Command(char letter);
  void Number(float value);
  void Point(const D2D1_POINT_2F& p);
  void EnsureFigure();
  void Segment(char letter);

  std::string d_;
  D2D1_POINT_2F last_{0.0f, 0.0f};
  bool open_ = false;
  bool drawable_ = true;
  bool nonzero_ = false;
  std::int64_t figures_ = 0;
  std::int64_t segments_ = 0;
};

static_assert(CommandConsumer<SvgPathConsumer>);

}  // namespace pathinc
