// The path-data scanner: the token list of a path data text, and the readers that take
// numbers from it under a normalisation.
//
//   SVG_GetPathTokens("m10,20L30 40z")  -> "M" "10" "20" "L" "30" "40" "Z"
//   SVG_GetPathTokens("10    L")        -> "10" "" "L"   (runs of 5 to 8 blanks leave one "")
//   SVG_GetPathTokens("")               -> ""            (count is never below 1)
//   TokenNumber("1.2E3.4") -> 1200    TokenNumber("10-5") -> 10    TokenNumber("&O17") -> 15
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "d2d/d2d1_api.h"

namespace pathinc {

// The tokens of one path data text: upper-cased, split at blanks, tabs and commas, with every
// command letter (M L H V C Q S T A Z) and the pairs F0 F1 standing alone. Tokens are views into
// the list's own copy of the text.
class TokenList {
 public:
  std::int32_t count() const { return static_cast<std::int32_t>(spans_.size()); }
  // The token at `index`, 0 <= index < count().
  std::string_view operator[](std::int32_t index) const {
    const Span& s = spans_[static_cast<std::size_t>(index)];
    return std::string_view(text_.data() + s.begin, s.length);
  }

 private:
  friend class TokenListBuilder;
  struct Span {
    std::uint32_t begin;
    std::uint32_t length;
  };
  std::string text_;
  std::vector<Span> spans_;
};

// Splits `path_data` into `tokens`; `count` receives the number of tokens (at least 1).
// Tag "SVG_GETP". Memory exhausted: run-time error 7, and the list is the single empty token.
void SVG_GetPathTokens(std::string_view path_data, TokenList& tokens, std::int32_t& count);

// The bounds of one token list. SVG_GetPathTokens uses the defaults; a text longer than
// max_text_bytes, or one that would give more than max_tokens tokens, is run-time error 7.
struct TokenListLimits {
  std::uint64_t max_text_bytes = 0xFFFFFFFFu;  // spans hold 32-bit offsets
  std::int64_t max_tokens = 0x7FFFFFFF - 16;
};

// SVG_GetPathTokens under explicit bounds (same tag, same results within them).
void GetPathTokensWithin(std::string_view path_data, TokenList& tokens, std::int32_t& count,
                         const TokenListLimits& limits);

// The token number conversion: never fails, never reads outside `token`.
long double TokenNumber(std::string_view token);

// Readers. Each adds 1 to `index`, then converts the token it names; past the last token they
// raise run-time error 9 and, when the user continues, read the number as 0.
// value = (number + offset) * scale in extended precision, stored as a 32-bit float.
void SVG_GetSingle(std::int32_t& index, const TokenList& tokens, float offset, float scale,
                   float& value);
// As SVG_GetSingle, then rounded to a whole number (ties to even) as a signed 64-bit integer
// whose low 32 bits are stored; a product outside the 64-bit range gives 0.
void SVG_GetLong(std::int32_t& index, const TokenList& tokens, float offset, float scale,
                 std::int32_t& value);
// Two numbers: x with offset_x, then y with offset_y.
void SVG_GetPoint(std::int32_t& index, const TokenList& tokens, float offset_x, float offset_y,
                  float scale, D2D1_POINT_2F& point);
// One number into point.x; point.y = current.y.
void SVG_GetX(std::int32_t& index, const TokenList& tokens, float offset_x, float offset_y,
              float scale, D2D1_POINT_2F& point, const D2D1_POINT_2F& current);
// point.x = current.x; one number into point.y.
void SVG_GetY(std::int32_t& index, const TokenList& tokens, float offset_x, float offset_y,
              float scale, D2D1_POINT_2F& point, const D2D1_POINT_2F& current);

// Figure bookkeeping after a drawing command.
// current = point; figure_open = 1; prior = current.
void SVG_NoPrior(const D2D1_POINT_2F& point, std::int32_t& figure_open, D2D1_POINT_2F& prior,
                 D2D1_POINT_2F& current);
// figure_open = 1; current = end_point; prior = control_point.
void SVG_Prior(const D2D1_POINT_2F& end_point, const D2D1_POINT_2F& control_point,
               std::int32_t& figure_open, D2D1_POINT_2F& prior, D2D1_POINT_2F& current);

}  // namespace pathinc
