// The geometry builder: replays path data into a new Direct2D path geometry.
//
//   SvgToPath(g, f, "M 0 0 L 10 0 L 10 10", 0, 0, 0) -> -1, and g received
//       BeginFigure(0,0,FILLED) AddLine(10,0) AddLine(10,10) EndFigure(CLOSED) Close
//   SvgToPath(g, f, "F1 M 0 0 L 1 0 L 0 1", 0, 0, 0) -> -1, and g received
//       SetFillMode(WINDING) BeginFigure(0,0,FILLED) ... Close
//   SvgToPath(g, f, "", 0, 0, 0)                    -> 0 (the empty token is no command)
//   SvgToPath(g, f, "L 1 2 +3 4", 0, 0, 0)           -> 0 after BeginFigure(0,0,FILLED)
//       AddLine(1,2): "+3" is no command
#pragma once

#include <cstdint>
#include <string_view>

#include "d2d/com_ptr.h"
#include "d2d/d2d1_api.h"
#include "pathdata/command_walk.h"

namespace pathinc {

// Builds `geometry` from `path_data` under the normalisation (scale 0 stands for 1), raising on
// `reports` what the walk raises. Returns -1
// when the whole token list was replayed and the sink closed, 0 when the builder gave up: the
// factory has no ID2D1Factory interface, the geometry or its sink cannot be made, or a token
// that is no command stood where a command was expected (the sink is then closed at once).
std::int32_t SvgToPath(ComPtr<ID2D1PathGeometry>& geometry, ComPtr<ID2D1Factory> factory,
                       std::string_view path_data, float scale, float offset_x, float offset_y,
                       Reports& reports);

// The same from a token list scanned before (a failed scan is reported once the sink is open,
// where scanning `path_data` would report it).
std::int32_t SvgToPath(ComPtr<ID2D1PathGeometry>& geometry, ComPtr<ID2D1Factory> factory,
                       const TokenList& tokens, float scale, float offset_x, float offset_y,
                       Reports& reports);

// Sends the walk's events to a geometry sink: every figure begins filled and ends closed; the
// sink is told of the fill mode only when it is WINDING (ALTERNATE is its default).
class SinkConsumer {
 public:
  explicit SinkConsumer(ID2D1GeometrySink& sink) : sink_(sink) {}
  void SetFillMode(D2D1_FILL_MODE mode) {
    if (mode == D2D1_FILL_MODE_WINDING) sink_.SetFillMode(mode);
  }
  void BeginFigure(const D2D1_POINT_2F& p) { sink_.BeginFigure(p, D2D1_FIGURE_BEGIN_FILLED); }
  void EndFigure(FigureEnd) { sink_.EndFigure(D2D1_FIGURE_END_CLOSED); }
  void AddLine(const D2D1_POINT_2F& p) { sink_.AddLine(p); }
  void AddBezier(const D2D1_BEZIER_SEGMENT& b) { sink_.AddBezier(&b); }
  void AddQuadraticBezier(const D2D1_QUADRATIC_BEZIER_SEGMENT& q) { sink_.AddQuadraticBezier(&q); }
  void AddArc(const D2D1_ARC_SEGMENT& a) { sink_.AddArc(&a); }

 private:
  ID2D1GeometrySink& sink_;
};

}  // namespace pathinc
