// The exact bounds of a large path's geometry, built in two halves on two threads.
//
// The halves are split at an "M" near the middle of the token list. Every figure's bounds
// depend on that figure alone (its start and its segments), so the bounds of the whole
// geometry are the union of the halves' bounds, bit for bit: the bounds are found in double
// precision and each side is rounded to a float once, and rounding keeps the order of values.
// An axis that a half leaves empty reads FLT_MAX..-FLT_MAX, which the union passes over.
//
// The halves stand for the one walk only when the first one's walk ends exactly before the
// "M" (a command short of numbers would read it as a number in the one walk, and reports
// running past the end in the half) and neither half reports anything. The sink then receives
// the same calls: the one walk ends the figure open before the "M" with kBeforeMove, the first
// half with kEndOfData, and both end it closed; the "M" sets the current and the prior point.
//
//   MeasureInHalves(tokens of a 50 MB path, bounds) -> true, bounds those of the one geometry
//   MeasureInHalves(tokens of "M 0 0 L 1 1", bounds) -> false (small: one walk pays)
#pragma once

#include "d2d/d2d1_api.h"
#include "pathdata/scanner.h"

namespace pathinc {

// Measures `tokens`' geometry (no transform) in two halves where that is sure to give the
// bounds of the one geometry; false, with nothing reported or set, where it is not (a small
// list, no "M" to split at, a half that reports or stops, a host that keeps to one thread
// because its Direct2D factory is single-threaded). Each half has a factory of its own.
bool MeasureInHalves(const TokenList& tokens, D2D1_RECT_F& bounds);

// Where the halves would be split: the index of the first "M" at or after the middle, else of
// the last one before it; 0 when there is none past the first token.
std::int32_t HalvesSplit(const TokenList& tokens);

// One half on the calling thread: the tokens from `first` up to `end` built into a geometry of
// a factory of its own and measured; false when that raised a report (held, not shown), did not
// replay every token, or could not be measured.
bool MeasurePart(const TokenList& tokens, std::int32_t first, std::int32_t end,
                 D2D1_RECT_F& bounds);

}  // namespace pathinc
