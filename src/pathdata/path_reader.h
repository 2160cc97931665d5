// The reader of a command walk: takes the values of commands from a token list under a
// normalisation, and keeps the current point, the prior control point and the figure-open
// flag between commands.
//
//   tokens "M 10 20 H 30", normalisation scale 2, offsets (1, 1):
//     NextToken() -> "M"; Point() -> (22, 42); NoPrior((22, 42)); NextToken() -> "H";
//     X() -> (62, 42)   (y stays that of the current point)
//   A value past the last token is run-time error 9 and, when the user continues, reads as 0.
#pragma once

#include <cstdint>
#include <string_view>

#include "d2d/d2d1_api.h"
#include "pathdata/scanner.h"
#include "runtime/errors.h"

namespace pathinc {

// The normalisation under which coordinates are read: (v + offset) * scale.
struct Normalisation {
  float scale = 1.0f;
  float offset_x = 0.0f;
  float offset_y = 0.0f;
};

// Told of every token the reader takes as a number, with the number it stands for (before the
// normalisation). A value past the last token has no token and is not told. Told too of every
// F0 or F1 that the walk passes over because an earlier F token chose the other fill mode.
class NumberObserver {
 public:
  virtual ~NumberObserver() = default;
  virtual void OnNumber(std::int32_t token_index, long double value) = 0;
  virtual void OnOverruledFill(std::int32_t /*token_index*/) {}
};

class PathReader {
 public:
  // Reports raised while reading (a value past the last token) go to `reports`.
  PathReader(const TokenList& tokens, const Normalisation& n, Reports& reports,
             NumberObserver* observer = nullptr)
      : tokens_(tokens), n_(n), reports_(reports), observer_(observer), end_(tokens.count()) {}
  PathReader(const PathReader&) = delete;
  PathReader& operator=(const PathReader&) = delete;

  const TokenList& tokens() const { return tokens_; }
  // The index of the token read last (-1 before the first).
  std::int32_t index() const { return index_; }

  // Tokens as commands: whether one is left, and the next one.
  bool HasMoreTokens() const { return index_ < end_ - 1; }
  std::string_view NextToken() { return tokens_[++index_]; }
  // Tells the observer that the token read last, an F token, is overruled by an earlier one.
  void OverruledFill() const {
    if (observer_ != nullptr) observer_->OnOverruledFill(index_);
  }
  // True when another group of values follows: the next token is empty or begins with one of
  // "0123456789.-" ("+" ends the repetition).
  bool Repeats() const;

  // Values. Each takes the next token; the tag of a report is given with each.
  // (number + offset) * scale in extended precision, stored as a 32-bit float. "SVG_GETS".
  float Single(float offset, float scale);
  // As Single, then rounded to a whole number (ties to even) as a signed 64-bit integer whose
  // low 32 bits are kept; a product outside the 64-bit range gives 0. "SVG_GETL".
  std::int32_t Long(float offset, float scale);
  // A coordinate pair under the normalisation. "SVG_GETP".
  D2D1_POINT_2F Point();
  // One x under the normalisation; y is that of the current point. "SVG_GETX".
  D2D1_POINT_2F X();
  // x is that of the current point; one y under the normalisation. "SVG_GETY".
  D2D1_POINT_2F Y();
  // A length: scaled, not offset (an arc's radius).
  float Length() { return Single(0.0f, n_.scale); }
  // A number as it stands (an angle).
  float Plain() { return Single(0.0f, 1.0f); }
  // A flag: any whole number other than 0 is set.
  bool Flag() { return Long(0.0f, 1.0f) != 0; }

  // Bookkeeping after a drawing command.
  // current = point; figure open; prior = current. "SVG_NOPR".
  void NoPrior(const D2D1_POINT_2F& point);
  // Figure open; current = end_point; prior = control_point. "SVG_PRIO".
  void Prior(const D2D1_POINT_2F& end_point, const D2D1_POINT_2F& control_point);
  // After a "Z": no figure open; prior = current.
  void CloseFigure() {
    figure_open_ = false;
    prior_ = current_;
  }
  void OpenFigure() { figure_open_ = true; }
  void SetPrior(const D2D1_POINT_2F& prior) { prior_ = prior; }

  bool figure_open() const { return figure_open_; }
  const D2D1_POINT_2F& current() const { return current_; }
  const D2D1_POINT_2F& prior() const { return prior_; }

 private:
  long double ReadScaled(float offset, float scale);

  const TokenList& tokens_;
  const Normalisation n_;
  Reports& reports_;
  NumberObserver* const observer_;
  const std::int32_t end_;  // the count of the tokens read
  std::int32_t index_ = -1;
  bool figure_open_ = false;
  D2D1_POINT_2F current_{0.0f, 0.0f};
  D2D1_POINT_2F prior_{0.0f, 0.0f};
};

}  // namespace pathinc
