// The one interpretation of path-data commands. WalkCommands reads the token list command by
// command (values per command, implicit repetition, current point, prior control point, the
// figure-open flag) and reports drawing events to a consumer. The geometry builder turns the
// events into sink calls; the include-file generator turns the same events into text.
//
//   "M 0 0 L 10 0 10 10 Z" -> BeginFigure(0,0) AddLine(10,0) AddLine(10,10) EndFigure(kClose)
//   "M 1 2 3 4"            -> BeginFigure(1,2) BeginFigure(3,4) EndFigure(kEndOfData)
//   "M 0 0 Z 5 5"          -> BeginFigure(0,0) EndFigure(kClose), then false: "5" is no command
#pragma once

#include <concepts>
#include <cstdint>
#include <string_view>

#include "d2d/d2d1_api.h"
#include "pathdata/scanner.h"

namespace pathinc {

// The normalisation under which coordinates are read: (v + offset) * scale.
struct Normalisation {
  float scale = 1.0f;
  float offset_x = 0.0f;
  float offset_y = 0.0f;
};

// Why a figure is ended.
enum class FigureEnd {
  kBeforeMove,  // an "M" while a figure is open
  kClose,       // a "Z", whether or not a figure is open
  kEndOfData,   // the end of the token list while a figure is open
};

template <class C>
concept CommandConsumer = requires(C& c, const D2D1_POINT_2F& p, const D2D1_BEZIER_SEGMENT& b,
                                   const D2D1_QUADRATIC_BEZIER_SEGMENT& q,
                                   const D2D1_ARC_SEGMENT& a, FigureEnd why) {
  c.BeginFigure(p);
  c.EndFigure(why);
  c.AddLine(p);
  c.AddBezier(b);
  c.AddQuadraticBezier(q);
  c.AddArc(a);
};

namespace walk_detail {

enum class Command {
  kNone,
  kFill,
  kMove,
  kLine,
  kHorizontal,
  kVertical,
  kCubic,
  kSmooth,
  kQuadratic,
  kSmoothQuadratic,
  kArc,
  kClose
};

inline Command Classify(std::string_view token) {
  if (token.size() == 1) {
    switch (token[0]) {
      case 'M':
        return Command::kMove;
      case 'L':
        return Command::kLine;
      case 'H':
        return Command::kHorizontal;
      case 'V':
        return Command::kVertical;
      case 'C':
        return Command::kCubic;
      case 'Q':
        return Command::kQuadratic;
      case 'S':
        return Command::kSmooth;
      case 'T':
        return Command::kSmoothQuadratic;
      case 'A':
        return Command::kArc;
      case 'Z':
        return Command::kClose;
      default:
        return Command::kNone;
    }
  }
  if (token == "F0" || token == "F1") return Command::kFill;
  return Command::kNone;
}

// True when another group of values follows: the next token is empty or begins with one of
// "0123456789.-" ("+" ends the repetition).
inline bool Repeats(const TokenList& tokens, std::int32_t index) {
  if (index >= tokens.count() - 1) return false;
  std::string_view next = tokens[index + 1];
  if (next.empty()) return true;
  char c = next[0];
  return (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// 2 * current - prior, in extended precision, stored as a 32-bit float.
inline float Reflect(float current, float prior) {
  return static_cast<float>(2.0L * static_cast<long double>(current) -
                            static_cast<long double>(prior));
}

}  // namespace walk_detail

// Replays `tokens` into `consumer`. Returns true when the whole list was replayed (an open
// figure has then been ended with kEndOfData), false when a token that is no command stood
// where a command was expected (nothing is ended then).
template <CommandConsumer Consumer>
bool WalkCommands(const TokenList& tokens, const Normalisation& n, Consumer& consumer) {
  using walk_detail::Command;
  using walk_detail::Repeats;
  const std::int32_t count = tokens.count();
  std::int32_t index = -1;
  std::int32_t figure_open = 0;
  D2D1_POINT_2F current{0.0f, 0.0f};
  D2D1_POINT_2F prior{0.0f, 0.0f};
  D2D1_POINT_2F pa{0.0f, 0.0f};
  D2D1_BEZIER_SEGMENT bez{};
  D2D1_QUADRATIC_BEZIER_SEGMENT qbez{};
  D2D1_ARC_SEGMENT darc{};
  std::int32_t large_arc = 0;
  std::int32_t sweep = 0;

  while (index < count - 1) {
    ++index;
    switch (walk_detail::Classify(tokens[index])) {
      case Command::kNone:
        return false;
      case Command::kFill:
        break;
      case Command::kMove:
        if (figure_open != 0) consumer.EndFigure(FigureEnd::kBeforeMove);
        do {
          SVG_GetPoint(index, tokens, n.offset_x, n.offset_y, n.scale, pa);
          consumer.BeginFigure(pa);
        } while (Repeats(tokens, index));
        SVG_NoPrior(pa, figure_open, prior, current);
        break;
      case Command::kLine:
        do {
          SVG_GetPoint(index, tokens, n.offset_x, n.offset_y, n.scale, pa);
          consumer.AddLine(pa);
        } while (Repeats(tokens, index));
        SVG_NoPrior(pa, figure_open, prior, current);
        break;
      case Command::kHorizontal:
        do {
          SVG_GetX(index, tokens, n.offset_x, n.offset_y, n.scale, pa, current);
          consumer.AddLine(pa);
        } while (Repeats(tokens, index));
        SVG_NoPrior(pa, figure_open, prior, current);
        break;
      case Command::kVertical:
        do {
          SVG_GetY(index, tokens, n.offset_x, n.offset_y, n.scale, pa, current);
          consumer.AddLine(pa);
        } while (Repeats(tokens, index));
        SVG_NoPrior(pa, figure_open, prior, current);
        break;
      case Command::kCubic:
        do {
          SVG_GetPoint(index, tokens, n.offset_x, n.offset_y, n.scale, bez.point1);
          SVG_GetPoint(index, tokens, n.offset_x, n.offset_y, n.scale, bez.point2);
          SVG_GetPoint(index, tokens, n.offset_x, n.offset_y, n.scale, bez.point3);
          consumer.AddBezier(bez);
          SVG_Prior(bez.point3, bez.point2, figure_open, prior, current);
        } while (Repeats(tokens, index));
        break;
      case Command::kSmooth:
        figure_open = 1;
        do {
          SVG_GetPoint(index, tokens, n.offset_x, n.offset_y, n.scale, bez.point2);
          SVG_GetPoint(index, tokens, n.offset_x, n.offset_y, n.scale, bez.point3);
          if (prior.x == 0.0f && prior.y == 0.0f) prior = current;
          bez.point1.x = walk_detail::Reflect(current.x, prior.x);
          bez.point1.y = walk_detail::Reflect(current.y, prior.y);
          consumer.AddBezier(bez);
          SVG_Prior(bez.point3, bez.point2, figure_open, prior, current);
        } while (Repeats(tokens, index));
        break;
      case Command::kQuadratic:
      case Command::kSmoothQuadratic:
        do {
          SVG_GetPoint(index, tokens, n.offset_x, n.offset_y, n.scale, qbez.point1);
          SVG_GetPoint(index, tokens, n.offset_x, n.offset_y, n.scale, qbez.point2);
          consumer.AddQuadraticBezier(qbez);
          SVG_Prior(qbez.point2, qbez.point1, figure_open, prior, current);
        } while (Repeats(tokens, index));
        break;
      case Command::kArc:
        do {
          SVG_GetSingle(index, tokens, 0.0f, n.scale, darc.size.width);
          darc.size.height = darc.size.width;
          SVG_GetSingle(index, tokens, 0.0f, 1.0f, darc.rotationAngle);
          SVG_GetLong(index, tokens, 0.0f, 1.0f, large_arc);
          SVG_GetLong(index, tokens, 0.0f, 1.0f, sweep);
          darc.arcSize = large_arc != 0 ? D2D1_ARC_SIZE_LARGE : D2D1_ARC_SIZE_SMALL;
          darc.sweepDirection =
              sweep != 0 ? D2D1_SWEEP_DIRECTION_COUNTER_CLOCKWISE : D2D1_SWEEP_DIRECTION_CLOCKWISE;
          SVG_GetPoint(index, tokens, n.offset_x, n.offset_y, n.scale, darc.point);
          consumer.AddArc(darc);
        } while (Repeats(tokens, index));
        SVG_NoPrior(darc.point, figure_open, prior, current);
        break;
      case Command::kClose:
        consumer.EndFigure(FigureEnd::kClose);
        figure_open = 0;
        prior = current;
        break;
    }
  }
  if (figure_open != 0) {
    consumer.EndFigure(FigureEnd::kEndOfData);
    figure_open = 0;
  }
  return true;
}

}  // namespace pathinc
