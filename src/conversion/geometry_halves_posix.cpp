#include <algorithm>
#include <exception>
#include <thread>

#include "conversion/geometry_halves.h"
#include "runtime/errors.h"

namespace pathinc {
namespace {

// From this many tokens on (about 300 KB of path data), the second half's thread pays for
// itself many times over; below it, the one walk is as quick.
constexpr std::int32_t kHalvesTokens = std::int32_t{1} << 16;

}  // namespace

bool MeasureInHalves(const TokenList& tokens, D2D1_RECT_F& bounds) {
  if (tokens.count() < kHalvesTokens || tokens.scan_failed()) return false;
  const std::int32_t split = HalvesSplit(tokens);
  if (split == 0) return false;

  D2D1_RECT_F second{};
  bool second_ok = false;
  std::thread thread;
  try {
    thread = std::thread([&] { second_ok = MeasurePart(tokens, split, tokens.count(), second); });
  } catch (const std::exception&) {
    return false;
  }
  D2D1_RECT_F first{};
  const bool first_ok = MeasurePart(tokens, 0, split, first);
  thread.join();
  if (!first_ok || !second_ok) return false;
  bounds.left = std::min(first.left, second.left);
  bounds.top = std::min(first.top, second.top);
  bounds.right = std::max(first.right, second.right);
  bounds.bottom = std::max(first.bottom, second.bottom);
  return true;
}

}  // namespace pathinc
