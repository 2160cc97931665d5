// What one conversion tells its listeners, kept to be told again later to others. A conversion
// made away from the batch loop (on another thread, ahead of its turn) is recorded; when its
// turn comes, the loop replays the record into the listeners it hands every conversion, which
// then see exactly what they would have seen had the file been converted there and then.
//
//   ConversionRecording recording;
//   Conversion r = converter.Convert(data, "wedge", recording.Hooks());
//   ...                                     // later, where the file's turn is
//   recording.Replay(observer.ConversionHooksFor(), r);
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "conversion/converter.h"

namespace pathinc {

class ConversionRecording final : public CommandEvents,
                                  public NumberObserver,
                                  public ConversionObserver {
 public:
  // Hooks that record every event, every number and the token list into this object.
  ConversionHooks Hooks() { return ConversionHooks{this, this, this}; }

  // Tells `hooks` what was recorded, in the order the conversion told it: the token list, the
  // events and numbers as they came, and `result` (the recorded conversion's result) last.
  void Replay(const ConversionHooks& hooks, const Conversion& result) const;

  void SetFillMode(D2D1_FILL_MODE mode) override { Add(Fill{mode}); }
  void BeginFigure(const D2D1_POINT_2F& p) override { Add(Begin{p}); }
  void EndFigure(FigureEnd why) override { Add(End{why}); }
  void AddLine(const D2D1_POINT_2F& p) override { Add(Line{p}); }
  void AddBezier(const D2D1_BEZIER_SEGMENT& b) override { Add(b); }
  void AddQuadraticBezier(const D2D1_QUADRATIC_BEZIER_SEGMENT& q) override { Add(q); }
  void AddArc(const D2D1_ARC_SEGMENT& a) override { Add(a); }
  void OnNumber(std::int32_t token_index, long double value) override {
    Add(Number{token_index, value});
  }
  void OnOverruledFill(std::int32_t token_index) override { Add(Overruled{token_index}); }
  void Scanned(const TokenList& /*tokens*/) override {}
  void Converted(const TokenList& tokens, const Conversion& /*result*/) override {
    tokens_ = tokens;
  }

 private:
  struct Fill {
    D2D1_FILL_MODE mode;
  };
  struct Overruled {
    std::int32_t token_index;
  };
  struct Begin {
    D2D1_POINT_2F p;
  };
  struct End {
    FigureEnd why;
  };
  struct Line {
    D2D1_POINT_2F p;
  };
  struct Number {
    std::int32_t token_index;
    long double value;
  };
  using Step = std::variant<Fill, Begin, End, Line, D2D1_BEZIER_SEGMENT,
                            D2D1_QUADRATIC_BEZIER_SEGMENT, D2D1_ARC_SEGMENT, Number, Overruled>;
  void Add(const Step& step) { steps_.push_back(step); }

  TokenList tokens_;
  std::vector<Step> steps_;
};

}  // namespace pathinc
