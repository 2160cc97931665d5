#include "pathdata/path_reader.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "runtime/errors.h"

namespace pathinc {
namespace {

// `x` rounded to a whole number in the current rounding mode (ties to even by default), as
// nearbyint does, without its saving and restoring of the floating-point environment: below
// 2^63 in magnitude, adding 2^63 of the same sign leaves no fraction bits in the 64-bit
// significand, so the sum is rounded by the addition itself, and taking 2^63 off again is exact
// (the compiler may not fold the two, as floating-point addition does not associate).
// Larger values, infinities and NaN are already whole (or not numbers) and stay as they are.
long double NearestWhole(long double x) {
  if (!(std::fabs(x) < 0x1p63L)) return x;
  const long double bias = x < 0 ? -0x1p63L : 0x1p63L;
  return (x + bias) - bias;
}

}  // namespace

bool PathReader::Repeats() const {
  if (index_ >= end_ - 1) return false;
  const std::string_view next = tokens_[index_ + 1];
  if (next.empty()) return true;
  const char c = next[0];
  return (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// Advances the index and gives (number of its token + offset) * scale in extended precision.
// Past the end of the list: run-time error 9, then the number of the empty token.
long double PathReader::ReadScaled(float offset, float scale) {
  index_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(index_) + 1u);
  long double number = 0.0L;
  if (index_ < 0 || index_ > end_ - 1) {
    reports_.Raise(kSubscriptOutOfRange);
    number = TokenNumber(std::string_view());
  } else {
    number = tokens_.Number(index_);
    if (observer_ != nullptr) observer_->OnNumber(index_, number);
  }
  const long double sum = number + static_cast<long double>(offset);
  return sum * static_cast<long double>(scale);
}

float PathReader::Single(float offset, float scale) {
  NameTag tag(reports_, "SVG_GETS");
  return static_cast<float>(ReadScaled(offset, scale));
}

std::int32_t PathReader::Long(float offset, float scale) {
  NameTag tag(reports_, "SVG_GETL");
  const long double product = ReadScaled(offset, scale);
  const long double whole = NearestWhole(product);
  std::int64_t result = 0;
  if (whole >= -0x1p63L && whole < 0x1p63L) result = static_cast<std::int64_t>(whole);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(result)));
}

D2D1_POINT_2F PathReader::Point() {
  NameTag tag(reports_, "SVG_GETP");
  D2D1_POINT_2F point;
  point.x = Single(n_.offset_x, n_.scale);
  point.y = Single(n_.offset_y, n_.scale);
  return point;
}

D2D1_POINT_2F PathReader::X() {
  NameTag tag(reports_, "SVG_GETX");
  D2D1_POINT_2F point;
  point.x = Single(n_.offset_x, n_.scale);
  point.y = current_.y;
  return point;
}

D2D1_POINT_2F PathReader::Y() {
  NameTag tag(reports_, "SVG_GETY");
  D2D1_POINT_2F point;
  point.x = current_.x;
  point.y = Single(n_.offset_y, n_.scale);
  return point;
}

// The copies run in the order written, each taking its source as it stands at that moment, so a
// point of the reader's own (current or prior) may be passed.
void PathReader::NoPrior(const D2D1_POINT_2F& point) {
  NameTag tag(reports_, "SVG_NOPR");
  current_ = point;
  figure_open_ = true;
  prior_ = current_;
}

void PathReader::Prior(const D2D1_POINT_2F& end_point, const D2D1_POINT_2F& control_point) {
  NameTag tag(reports_, "SVG_PRIO");
  figure_open_ = true;
  current_ = end_point;
  prior_ = control_point;
}

}  // namespace pathinc
