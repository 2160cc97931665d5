/*
 * Measures a long path as two independent token ranges, one beside the other, and joins their
 * boxes. Each range gets its own factory, geometry and sink, so the two walks share only the token
 * list, which they read. Any doubt about either range gives false and leaves the caller's bounds
 * untouched, so the path can still be measured in one walk.
 */
#include "conversion/geometry_halves.h"

#include <algorithm>

#include "d2d/com_ptr.h"
#include "d2d/d2d_helper.h"
#include "pathdata/command_walk.h"
#include "pathdata/path_builder.h"
#include "runtime/beside.h"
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

  D2D1_RECT_F first{};
  D2D1_RECT_F second{};
  bool first_ok = false;
  bool second_ok = false;
  // Each task writes only its own box and flag, which are read after both have run.
  if (!RunBeside([&] { first_ok = MeasurePart(tokens, 0, split, first); },
                 [&] { second_ok = MeasurePart(tokens, split, tokens.count(), second); })) {
    return false;
  }
  if (!first_ok || !second_ok) return false;
  // For example, (0, 0, 10, 10) and (20, -5, 30, 5) join to (0, -5, 30, 10).
  bounds.left = std::min(first.left, second.left);
  bounds.top = std::min(first.top, second.top);
  bounds.right = std::max(first.right, second.right);
  bounds.bottom = std::max(first.bottom, second.bottom);
  return true;
}

// With 100 tokens and "M" at 0 and 40 only, the search from 50 finds nothing and the one down from
// 49 returns 40. Index 0 is never a split, as it would leave the first half empty.
std::int32_t HalvesSplit(const TokenList& tokens) {
  const std::int32_t count = tokens.count();
  for (std::int32_t i = count / 2; i < count; ++i) {
    if (i > 0 && tokens[i] == "M") return i;
  }
  for (std::int32_t i = count / 2 - 1; i > 0; --i) {
    if (tokens[i] == "M") return i;
  }
  return 0;
}

bool MeasurePart(const TokenList& tokens, std::int32_t first, std::int32_t end,
                 D2D1_RECT_F& bounds) {
  NameTag tag("SVGTOPAT");
  ReportCapture capture;
  ComPtr<ID2D1Factory> factory;
  if (D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, factory) != S_OK) return false;
  ComPtr<ID2D1PathGeometry> geometry;
  if (FAILED(factory->CreatePathGeometry(geometry.Put()))) return false;
  {
    ComPtr<ID2D1GeometrySink> sink;
    if (FAILED(geometry->Open(sink.Put()))) return false;
    SinkConsumer consumer(*sink.Get());
    const WalkResult walked = WalkCommandRange(tokens, first, end, Normalisation{}, consumer);
    // Close stands first in the test so that the sink is closed even after an incomplete walk.
    if (FAILED(sink->Close()) || !walked.complete) return false;
  }
  const D2D1_MATRIX_3X2_F identity{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
  if (FAILED(geometry->GetBounds(&identity, &bounds))) return false;
  // The box may already be written when a held report makes this false, so use it only on true.
  return capture.empty();
}

}  // namespace pathinc
