#include "conversion/geometry_halves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "d2d/com_ptr.h"
#include "d2d/d2d1_api.h"
#include "d2d/d2d_helper.h"
#include "pathdata/command_walk.h"
#include "pathdata/path_builder.h"
#include "pathdata/scanner.h"
#include "support/recording_d2d.h"
#include "support/scripted_reporter.h"

namespace pathinc {
namespace {

// A random path of every command: S and T right after M and Z, Z twice, F0/F1, numbers of
// every sign and size (zeros included, so that S meets a prior point of (0, 0)), and now and
// then a command short of its numbers (which then eats a following command letter as a number,
// or runs past the end).
std::string RandomPath(std::mt19937& rng, int commands, bool short_ones = true) {
  static const char* const kCommands[] = {"M", "L", "H", "V", "C", "S", "Q", "T", "A", "Z", "F1"};
  static const int kNumbers[] = {2, 2, 1, 1, 6, 4, 4, 4, 6, 0, 0};
  std::uniform_int_distribution<int> pick(0, 10);
  std::uniform_int_distribution<int> value(-40, 40);
  std::uniform_int_distribution<int> percent(0, 99);
  std::string path;
  for (int c = 0; c < commands; ++c) {
    int k = pick(rng);
    if (percent(rng) < 25) k = 0;  // many "M", many places to split
    if (percent(rng) < 3) {
      path += percent(rng) < 50 ? "F0 " : "Z Z ";
      continue;
    }
    path += kCommands[k];
    path += ' ';
    int numbers = kNumbers[k] * (1 + (percent(rng) < 20 ? 1 : 0));  // sometimes repeated
    if (short_ones && percent(rng) < 2) numbers -= 1;               // sometimes short
    for (int i = 0; i < numbers; ++i) {
      const int v = value(rng);
      path += std::to_string(percent(rng) < 15 ? 0 : v);
      if (percent(rng) < 30) path += "." + std::to_string(percent(rng));
      path += ' ';
    }
  }
  return path;
}

// The sink calls of a walk of the tokens from `first` to `end`, as the recording factory logs
// them, and whether the walk replayed them all.
testing::Log SinkCalls(const TokenList& tokens, std::int32_t first, std::int32_t end,
                       bool& complete) {
  auto log = std::make_shared<testing::Log>();
  ComPtr<ID2D1Factory> factory = testing::MakeRecordingFactory(log);
  ComPtr<ID2D1PathGeometry> geometry;
  EXPECT_EQ(factory->CreatePathGeometry(geometry.Put()), S_OK);
  ComPtr<ID2D1GeometrySink> sink;
  EXPECT_EQ(geometry->Open(sink.Put()), S_OK);
  SinkConsumer consumer(*sink.Get());
  complete = WalkCommandRange(tokens, first, end, Normalisation{}, consumer).complete;
  sink->Close();
  return *log;
}

// The one geometry's bounds, as the converter measures it.
bool WholeBounds(const TokenList& tokens, D2D1_RECT_F& bounds) {
  ComPtr<ID2D1Factory> factory;
  EXPECT_EQ(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, factory), S_OK);
  ComPtr<ID2D1PathGeometry> geometry;
  if (SvgToPath(geometry, factory, tokens, 0.0f, 0.0f, 0.0f) == 0) return false;
  const D2D1_MATRIX_3X2_F identity{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
  return !FAILED(geometry->GetBounds(&identity, &bounds));
}

void ExpectSameBits(const D2D1_RECT_F& a, const D2D1_RECT_F& b, const std::string& path) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(a.left), std::bit_cast<std::uint32_t>(b.left)) << path;
  EXPECT_EQ(std::bit_cast<std::uint32_t>(a.top), std::bit_cast<std::uint32_t>(b.top)) << path;
  EXPECT_EQ(std::bit_cast<std::uint32_t>(a.right), std::bit_cast<std::uint32_t>(b.right)) << path;
  EXPECT_EQ(std::bit_cast<std::uint32_t>(a.bottom), std::bit_cast<std::uint32_t>(b.bottom)) << path;
}

// For many random paths and every "M" as the split: whenever both halves measure without a
// report, the sink of the one walk receives the first half's calls then the second's, and the
// union of the halves' bounds is the one geometry's, bit for bit.
TEST(GeometryHalves, HalvesThatMeasureCleanlyGiveTheOneGeometrysCallsAndBounds) {
  std::mt19937 rng(20261213);
  int clean = 0;
  int refused = 0;
  for (int p = 0; p < 400; ++p) {
    const std::string path = RandomPath(rng, 1 + p % 30);
    TokenList tokens;
    ASSERT_TRUE(ScanPathTokens(path, tokens));
    testing::RecordingScope reports;  // what the one walk reports is answered "continue"
    D2D1_RECT_F whole{};
    const bool whole_ok = WholeBounds(tokens, whole);
    const bool whole_reported = reports.reporter.shown > 0;
    bool whole_complete = false;
    testing::Log whole_calls = SinkCalls(tokens, 0, tokens.count(), whole_complete);
    for (std::int32_t split = 1; split < tokens.count(); ++split) {
      if (tokens[split] != "M") continue;
      const int shown = reports.reporter.shown;
      D2D1_RECT_F first{};
      D2D1_RECT_F second{};
      const bool ok = MeasurePart(tokens, 0, split, first) &&
                      MeasurePart(tokens, split, tokens.count(), second);
      EXPECT_EQ(reports.reporter.shown, shown) << "the halves show nothing";
      if (!ok) {
        ++refused;
        continue;
      }
      ++clean;
      ASSERT_TRUE(whole_ok) << path;
      EXPECT_FALSE(whole_reported) << path;
      bool a_complete = false;
      bool b_complete = false;
      testing::Log calls = SinkCalls(tokens, 0, split, a_complete);
      ASSERT_EQ(calls.back(), "Close");
      calls.pop_back();
      const testing::Log b = SinkCalls(tokens, split, tokens.count(), b_complete);
      calls.insert(calls.end(), b.begin(), b.end());
      EXPECT_EQ(calls, whole_calls) << path << " split at " << split;
      D2D1_RECT_F joined{std::min(first.left, second.left), std::min(first.top, second.top),
                         std::max(first.right, second.right),
                         std::max(first.bottom, second.bottom)};
      ExpectSameBits(joined, whole, path);
    }
  }
  // Both kinds occur: the generator makes paths of each.
  EXPECT_GT(clean, 500);
  EXPECT_GT(refused, 20);
}

// A large path is measured in halves where the host allows it, with the one geometry's bounds;
// small lists, lists without an "M" past the first token, and halves that report are not.
TEST(GeometryHalves, MeasureInHalvesOnlyWhereItIsSure) {
  std::mt19937 rng(7);
  std::string large;
  while (large.size() < 600000) large += RandomPath(rng, 50, false) + "M 1 2 L 3 4 ";
  large = "M 0 0 " + large;
  struct Case {
    std::string path;
    bool halves;
  };
  std::string no_move(large);
  for (char& c : no_move) {
    if (c == 'M') c = 'L';
  }
  // Every "M" after an "L 1" that is short of a number: the one walk reads the "M" as one, the
  // first half runs past its end.
  std::string short_before_move;
  for (const char c : large) {
    if (c == 'M') short_before_move += "L 1 ";
    short_before_move += c;
  }
  const Case cases[] = {
      {large, true}, {no_move, false}, {short_before_move, false}, {"M 0 0 L 5 5 M 1 1", false}};
  for (const Case& c : cases) {
    TokenList tokens;
    ASSERT_TRUE(ScanPathTokens(c.path, tokens));
    testing::RecordingScope reports;
    D2D1_RECT_F halves{};
    const bool in_halves = MeasureInHalves(tokens, halves);
    EXPECT_EQ(reports.reporter.shown, 0);
    EXPECT_EQ(in_halves, c.halves) << c.path.size();
    if (!in_halves) continue;
    D2D1_RECT_F whole{};
    ASSERT_TRUE(WholeBounds(tokens, whole));
    ExpectSameBits(halves, whole, "large");
  }
}

}  // namespace
}  // namespace pathinc
