// The one interpretation of path-data commands. WalkCommands reads the token list command by
// command (values per command, implicit repetition, current point, prior control point, the
// figure-open flag) and reports drawing events to a consumer. The geometry builder turns the
// events into sink calls; the include-file generator turns the same events into text.
//
// Every event comes in an order that Direct2D's sink accepts: segments only inside a figure,
// BeginFigure only outside one, and SetFillMode before everything else. The first F0 or F1
// token of the list (wherever it stands) decides the fill mode: SetFillMode(ALTERNATE or
// WINDING) comes first, once; a later F token of the other mode changes nothing (the number
// observer is told of it). A list without F tokens gives no SetFillMode.
//
//   "M 0 0 L 10 0 10 10 Z" -> BeginFigure(0,0) AddLine(10,0) AddLine(10,10) EndFigure(kClose)
//   "M 1 2 3 4"            -> BeginFigure(1,2) AddLine(3,4) EndFigure(kEndOfData)
//   "L 5 5"                -> BeginFigure(0,0) AddLine(5,5) EndFigure(kEndOfData)
//   "Z Z"                  -> nothing
//   "M 0 0 Z 5 5"          -> BeginFigure(0,0) EndFigure(kClose), then it stops: "5" is no command
//   "M 0 0 L 1 1 F1 Z F0"  -> SetFillMode(WINDING) BeginFigure(0,0) AddLine(1,1) EndFigure(kClose);
//                             the observer hears OnOverruledFill(8)
#pragma once

#include <concepts>
#include <cstdint>
#include <string_view>

#include "d2d/d2d1_api.h"
#include "pathdata/path_reader.h"
#include "pathdata/scanner.h"

namespace pathinc {

// Why a figure is ended.
enum class FigureEnd {
  kBeforeMove,  // an "M" while a figure is open
  kClose,       // a "Z" while a figure is open
  kEndOfData,   // the end of the token list while a figure is open
};

template <class C>
concept CommandConsumer = requires(C& c, const D2D1_POINT_2F& p, const D2D1_BEZIER_SEGMENT& b,
                                   const D2D1_QUADRATIC_BEZIER_SEGMENT& q,
                                   const D2D1_ARC_SEGMENT& a, FigureEnd why, D2D1_FILL_MODE mode) {
  c.SetFillMode(mode);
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

// The commands that add segments to a figure.
inline bool Draws(Command command) {
  return command != Command::kNone && command != Command::kFill && command != Command::kMove &&
         command != Command::kClose;
}

// The fill mode an F token stands for.
inline D2D1_FILL_MODE FillModeOf(std::string_view token) {
  return token == "F1" ? D2D1_FILL_MODE_WINDING : D2D1_FILL_MODE_ALTERNATE;
}

// The index of the first F token from `first` up to (not including) `end`, or -1.
inline std::int32_t FirstFillToken(const TokenList& tokens, std::int32_t first, std::int32_t end) {
  for (std::int32_t i = first; i < end; ++i) {
    const std::string_view token = tokens[i];
    if (token.size() == 2 && token[0] == 'F' && (token[1] == '0' || token[1] == '1')) return i;
  }
  return -1;
}

// 2 * current - prior, in extended precision, stored as a 32-bit float.
inline float Reflect(float current, float prior) {
  return static_cast<float>(2.0L * static_cast<long double>(current) -
                            static_cast<long double>(prior));
}

}  // namespace walk_detail

// Where a walk ended: `complete` when the whole list was replayed (an open figure has then been
// ended with kEndOfData), else it stopped at the token `stop_index`, which is no command and
// stood where a command was expected (nothing is ended then). A complete walk has `stop_index`
// equal to the token count.
struct WalkResult {
  bool complete = false;
  std::int32_t stop_index = 0;
};

namespace walk_detail {

template <CommandConsumer Consumer>
WalkResult Walk(const TokenList& tokens, PathReader& r, std::int32_t end, Consumer& consumer);

}  // namespace walk_detail

// Replays `tokens` into `consumer`, raising on `reports` what the reading raises; `numbers`,
// when given, is told of every number read.
template <CommandConsumer Consumer>
WalkResult WalkCommands(const TokenList& tokens, const Normalisation& n, Consumer& consumer,
                        Reports& reports, NumberObserver* numbers = nullptr) {
  PathReader r(tokens, n, reports, numbers);
  return walk_detail::Walk(tokens, r, tokens.count(), consumer);
}

template <CommandConsumer Consumer>
WalkResult walk_detail::Walk(const TokenList& tokens, PathReader& r, std::int32_t end,
                             Consumer& consumer) {
  using walk_detail::Command;
  D2D1_POINT_2F pa{0.0f, 0.0f};
  D2D1_BEZIER_SEGMENT bez{};
  D2D1_QUADRATIC_BEZIER_SEGMENT qbez{};
  D2D1_ARC_SEGMENT darc{};

  // The fill mode is set before the first figure, so the first F token is looked for first.
  const std::int32_t deciding = FirstFillToken(tokens, r.index() + 1, end);
  const D2D1_FILL_MODE mode =
      deciding >= 0 ? FillModeOf(tokens[deciding]) : D2D1_FILL_MODE_ALTERNATE;
  if (deciding >= 0) consumer.SetFillMode(mode);

  while (r.HasMoreTokens()) {
    const Command command = walk_detail::Classify(r.NextToken());
    // A drawing command that finds no figure open begins one at the current point first.
    if (walk_detail::Draws(command) && !r.figure_open()) consumer.BeginFigure(r.current());
    switch (command) {
      case Command::kNone:
        return WalkResult{false, r.index()};
      case Command::kFill:
        if (FillModeOf(tokens[r.index()]) != mode) r.OverruledFill();
        break;
      case Command::kMove:
        if (r.figure_open()) consumer.EndFigure(FigureEnd::kBeforeMove);
        pa = r.Point();
        consumer.BeginFigure(pa);
        // Later pairs are lines to those points.
        while (r.Repeats()) {
          pa = r.Point();
          consumer.AddLine(pa);
        }
        r.NoPrior(pa);
        break;
      case Command::kLine:
        do {
          pa = r.Point();
          consumer.AddLine(pa);
        } while (r.Repeats());
        r.NoPrior(pa);
        break;
      case Command::kHorizontal:
        do {
          pa = r.X();
          consumer.AddLine(pa);
        } while (r.Repeats());
        r.NoPrior(pa);
        break;
      case Command::kVertical:
        do {
          pa = r.Y();
          consumer.AddLine(pa);
        } while (r.Repeats());
        r.NoPrior(pa);
        break;
      case Command::kCubic:
        do {
          bez.point1 = r.Point();
          bez.point2 = r.Point();
          bez.point3 = r.Point();
          consumer.AddBezier(bez);
          r.Prior(bez.point3, bez.point2);
        } while (r.Repeats());
        break;
      case Command::kSmooth:
        r.OpenFigure();
        do {
          bez.point2 = r.Point();
          bez.point3 = r.Point();
          // A prior control point of exactly (0, 0) counts as none, and the curve reflects the
          // current point instead. This is the format's rule and generated files depend on it,
          // so it stays, although it is decided in the frame being read: the builder reads raw
          // coordinates and the generator normalised ones, and a point at (0, 0) in one frame
          // is elsewhere in the other, so the two can decide it differently for one path.
          if (r.prior().x == 0.0f && r.prior().y == 0.0f) r.SetPrior(r.current());
          bez.point1.x = walk_detail::Reflect(r.current().x, r.prior().x);
          bez.point1.y = walk_detail::Reflect(r.current().y, r.prior().y);
          consumer.AddBezier(bez);
          r.Prior(bez.point3, bez.point2);
        } while (r.Repeats());
        break;
      case Command::kQuadratic:
      case Command::kSmoothQuadratic:
        do {
          qbez.point1 = r.Point();
          qbez.point2 = r.Point();
          consumer.AddQuadraticBezier(qbez);
          r.Prior(qbez.point2, qbez.point1);
        } while (r.Repeats());
        break;
      case Command::kArc:
        do {
          darc.size.width = r.Length();
          darc.size.height = darc.size.width;
          darc.rotationAngle = r.Plain();
          const bool large_arc = r.Flag();
          const bool sweep = r.Flag();
          darc.arcSize = large_arc ? D2D1_ARC_SIZE_LARGE : D2D1_ARC_SIZE_SMALL;
          darc.sweepDirection =
              sweep ? D2D1_SWEEP_DIRECTION_COUNTER_CLOCKWISE : D2D1_SWEEP_DIRECTION_CLOCKWISE;
          darc.point = r.Point();
          consumer.AddArc(darc);
        } while (r.Repeats());
        r.NoPrior(darc.point);
        break;
      case Command::kClose:
        if (r.figure_open()) consumer.EndFigure(FigureEnd::kClose);
        r.CloseFigure();
        break;
    }
  }
  if (r.figure_open()) {
    consumer.EndFigure(FigureEnd::kEndOfData);
    r.CloseFigure();
  }
  return WalkResult{true, end};
}

// The walk's events as a virtual interface, for a consumer chosen at run time (a preview that
// draws the same walk as the text).
class CommandEvents {
 public:
  virtual ~CommandEvents() = default;
  virtual void SetFillMode(D2D1_FILL_MODE mode) = 0;
  virtual void BeginFigure(const D2D1_POINT_2F& p) = 0;
  virtual void EndFigure(FigureEnd why) = 0;
  virtual void AddLine(const D2D1_POINT_2F& p) = 0;
  virtual void AddBezier(const D2D1_BEZIER_SEGMENT& b) = 0;
  virtual void AddQuadraticBezier(const D2D1_QUADRATIC_BEZIER_SEGMENT& q) = 0;
  virtual void AddArc(const D2D1_ARC_SEGMENT& a) = 0;
};

// Hands every event to `first`, then to `second`.
template <CommandConsumer First>
class TeeConsumer {
 public:
  TeeConsumer(First& first, CommandEvents& second) : first_(first), second_(second) {}
  void SetFillMode(D2D1_FILL_MODE mode) {
    first_.SetFillMode(mode);
    second_.SetFillMode(mode);
  }
  void BeginFigure(const D2D1_POINT_2F& p) {
    first_.BeginFigure(p);
    second_.BeginFigure(p);
  }
  void EndFigure(FigureEnd why) {
    first_.EndFigure(why);
    second_.EndFigure(why);
  }
  void AddLine(const D2D1_POINT_2F& p) {
    first_.AddLine(p);
    second_.AddLine(p);
  }
  void AddBezier(const D2D1_BEZIER_SEGMENT& b) {
    first_.AddBezier(b);
    second_.AddBezier(b);
  }
  void AddQuadraticBezier(const D2D1_QUADRATIC_BEZIER_SEGMENT& q) {
    first_.AddQuadraticBezier(q);
    second_.AddQuadraticBezier(q);
  }
  void AddArc(const D2D1_ARC_SEGMENT& a) {
    first_.AddArc(a);
    second_.AddArc(a);
  }

 private:
  First& first_;
  CommandEvents& second_;
};

}  // namespace pathinc
