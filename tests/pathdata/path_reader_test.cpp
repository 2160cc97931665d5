/*
 * Feeds short path texts to the scanner, reads the tokens back through a PathReader, and checks
 * the values, the token index, the reports raised and the figure state. Load fills the fixture's
 * token list and builds the reader over it; a read then takes the next token, so the calls in a
 * test follow the order of the tokens in its text. Errors gather in raised_ and reach the
 * recording reporter when Reports() is called.
 */
#include "pathdata/path_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/errors.h"
#include "support/scripted_reporter.h"

namespace pathinc {
namespace {

using testing::RecordingScope;

class PathReaderTest : public ::testing::Test {
 protected:
  // A reader of `text` under `n`, having taken `skip` tokens as commands.
  PathReader& Load(std::string_view text, Normalisation n = {}, int skip = 0) {
    ScanPathTokens(text, tokens_);
    // Destroys the reader of an earlier Load, so a reference kept from that call is dead. The
    // raised reports and the observer carry over.
    reader_.emplace(tokens_, n, raised_, &observer_);
    for (int i = 0; i < skip; ++i) reader_->NextToken();
    return *reader_;
  }
  // The reports raised so far, shown.
  const std::vector<std::string>& Reports() {
    // Hands over what has been raised since the last call, while the reporter keeps the earlier
    // reports: a test that calls this after one error and again after a second sees one report,
    // then two.
    ShowReports(raised_);
    return scope_.reporter.reports;
  }

  struct Observer final : NumberObserver {
    void OnNumber(std::int32_t index, long double value) override {
      seen.emplace_back(index, value);
    }
    std::vector<std::pair<std::int32_t, long double>> seen;
  };

  RecordingScope scope_;
  ::pathinc::Reports raised_;
  TokenList tokens_;
  Observer observer_;
  // Declared last, so it is destroyed before the list, the reports and the observer it was given.
  std::optional<PathReader> reader_;
};

struct SingleCase {
  const char* name;
  const char* token;
  float offset;
  float scale;
  float expected;
};

void PrintTo(const SingleCase& c, std::ostream* os) {
  *os << c.name;
}

class PathReaderSingle : public PathReaderTest, public ::testing::WithParamInterface<SingleCase> {};

TEST_P(PathReaderSingle, StoresTheExtendedProductRoundedOnce) {
  const SingleCase& c = GetParam();
  PathReader& r = Load(std::string("M ") + c.token, {}, 1);
  EXPECT_EQ(r.Single(c.offset, c.scale), c.expected);
  EXPECT_EQ(r.index(), 1);
  EXPECT_TRUE(Reports().empty());
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// In SumKeptInExtended, (16777216 + 1) * 0.75 is 12582912.75 and rounds to 12582913, where a float
// sum would give 12582912. 1E5000 is beyond the conversion's own range and becomes 2^127, which a
// float still holds, so that case stays finite while 1E40 goes to infinity.
INSTANTIATE_TEST_SUITE_P(
    ReadersValues, PathReaderSingle,
    ::testing::Values(SingleCase{"OffsetThenScale", "10", 5.0f, 0.5f, 7.5f},
                      // A float sum would lose the 1 before the scaling.
                      SingleCase{"SumKeptInExtended", "16777216", 1.0f, 0.75f, 12582913.0f},
                      // Just above a float tie; a double in between would round onto the tie.
                      SingleCase{"NoDoubleIntermediate", "16777217.0000000018", 0.0f, 1.0f,
                                 16777218.0f},
                      SingleCase{"BeyondFloatRange", "1E40", 0.0f, 1.0f, kInfinity},
                      SingleCase{"BeyondFloatRangeNegative", "-1E40", 0.0f, 1.0f, -kInfinity},
                      SingleCase{"OverflowValue", "1E5000", 0.0f, 1.0f, 1.7014118346046923e38f},
                      SingleCase{"OffsetOnEmptyNumber", "PX", -2.0f, 4.0f, -8.0f}),
    [](const ::testing::TestParamInfo<SingleCase>& info) { return std::string(info.param.name); });

TEST_F(PathReaderTest, ReadingPastTheEndReportsAndReadsZero) {
  // The skip takes the only token, so the read finds none and computes (0 + 2) * 3 = 6. The index
  // still moves on, from 0 to 1.
  PathReader& r = Load("5", {}, 1);
  EXPECT_EQ(r.Single(2.0f, 3.0f), 6.0f);
  EXPECT_EQ(r.index(), 1);
  EXPECT_EQ(Reports(), std::vector<std::string>{ComposeReport(kSubscriptOutOfRange, "SVG_GETS")});
  r.Single(2.0f, 3.0f);
  EXPECT_EQ(r.index(), 2);
  EXPECT_EQ(Reports().size(), 2u);
}

TEST_F(PathReaderTest, EachReadNamesItsOwnTagPastTheEnd) {
  PathReader& r = Load("1", {1.0f, 0.0f, 0.0f}, 1);
  // The missing number counts as 0, and 0 + 2.5 rounds to the even 2.
  EXPECT_EQ(r.Long(2.5f, 1.0f), 2);
  r.Point();
  r.X();
  r.Y();
  // A point reads its numbers as singles, so a missing one is reported under "SVG_GETS".
  Reports();
  EXPECT_EQ(scope_.reporter.Tags(),
            (std::vector<std::string>{"SVG_GETL", "SVG_GETS", "SVG_GETS", "SVG_GETS", "SVG_GETS"}));
  EXPECT_EQ(r.index(), 5);
}

TEST_F(PathReaderTest, LongRoundsToEvenAndKeepsTheLow32Bits) {
  struct LongCase {
    const char* token;
    float offset;
    std::int32_t expected;
  };
  const std::vector<LongCase> cases = {
      {"0.5", 0.0f, 0},
      {"1.5", 0.0f, 2},
      {"2.5", 0.0f, 2},
      {"1", 0.0f, 1},
      {"-1", 0.0f, -1},
      {"-1.5", 0.0f, -2},
      {"-2.5", 0.0f, -2},
      {"-0.5", 0.0f, 0},
      {"2", 0.5f, 2},
      {"3", 0.5f, 4},
      {"2.50000001", 0.0f, 3},
      {"4294967301", 0.0f, 5},            // 2^32 + 5
      {"4294967295", 0.0f, -1},           // 2^32 - 1
      {"2147483648", 0.0f, INT32_MIN},    // 2^31
      {"9223372036854775807", 0.0f, -8},  // truncated to 2^63 - 8, still in range
      {"-9223372036854775808", 0.0f, 8},  // -(2^63 - 8)
      {"1E19", 0.0f, 0},                  // beyond the 64-bit range
      {"-9.3E18", 0.0f, 0},
      {"1E5000", 0.0f, 0},
  };
  std::string text;
  for (const LongCase& c : cases) text += std::string(c.token) + " ";
  PathReader& r = Load(text);
  // One reader serves the whole table, so a Long that took more or less than one token would shift
  // the later cases.
  for (const LongCase& c : cases) {
    EXPECT_EQ(r.Long(c.offset, 1.0f), c.expected) << c.token << " + " << c.offset;
  }
  EXPECT_EQ(r.index() + 1, static_cast<std::int32_t>(cases.size()));
  EXPECT_TRUE(Reports().empty());
  // Builds a new reader, so r must not be used from here on. (1 + infinity) * 0 is the NaN.
  EXPECT_EQ(Load("1").Long(kInfinity, 0.0f), 0);  // NaN
}

TEST_F(PathReaderTest, PointsTakeTheNormalisationAndTheCurrentPoint) {
  // Radius and angle aside, every value is (number + offset) * scale.
  PathReader& r = Load("L 1 2 3 4 5 6 7 8", Normalisation{2.0f, 10.0f, 20.0f}, 1);
  const D2D1_POINT_2F p = r.Point();
  EXPECT_EQ(p.x, 22.0f);
  EXPECT_EQ(p.y, 44.0f);
  r.NoPrior(D2D1_POINT_2F{7.0f, 8.0f});
  const D2D1_POINT_2F x = r.X();
  EXPECT_EQ(x.x, 26.0f);
  EXPECT_EQ(x.y, 8.0f);
  // X() left the current point alone: x is still the 7 set by NoPrior, not the 26 just read.
  const D2D1_POINT_2F y = r.Y();
  EXPECT_EQ(y.x, 7.0f);
  EXPECT_EQ(y.y, 48.0f);
  // Length takes the scale without an offset, 5 * 2, and Plain takes neither.
  EXPECT_EQ(r.Length(), 10.0f);
  EXPECT_EQ(r.Plain(), 6.0f);
  EXPECT_TRUE(r.Flag());
  EXPECT_EQ(r.index(), 7);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(PathReaderTest, TellsTheObserverOfEveryNumberToken) {
  PathReader& r = Load("M 1.5 10-5 L", {}, 1);
  // Takes 1.5 and the 10 that begins "10-5". The "M" was skipped through NextToken, which tells
  // the observer nothing, so the first index seen is 1.
  r.Point();
  r.Single(0.0f, 1.0f);  // the "L", read as a number
  r.Single(0.0f, 1.0f);  // past the end: no token, not told
  ASSERT_EQ(observer_.seen.size(), 3u);
  EXPECT_EQ(observer_.seen[0], std::make_pair(std::int32_t{1}, 1.5L));
  EXPECT_EQ(observer_.seen[1], std::make_pair(std::int32_t{2}, 10.0L));
  EXPECT_EQ(observer_.seen[2], std::make_pair(std::int32_t{3}, 0.0L));
  EXPECT_EQ(tokens_.Offset(2), 6u);  // "10-5" begins at byte 6 of the text
}

TEST_F(PathReaderTest, RepetitionGoesOnWhileANumberOrAnEmptyTokenFollows) {
  // Five blanks after a command leave an empty token before the 1, and that counts as going on; a
  // plus sign does not.
  const std::pair<const char*, bool> cases[] = {
      {"L 1", true},  {"L .5", true}, {"L -1", true},    {"L +1", false},
      {"L Z", false}, {"L", false},   {"L     1", true},
  };
  for (const auto& [text, repeats] : cases) {
    EXPECT_EQ(Load(text, {}, 1).Repeats(), repeats) << text;
  }
}

TEST_F(PathReaderTest, BookkeepingSetsTheFigureState) {
  PathReader& r = Load("");
  EXPECT_FALSE(r.figure_open());
  r.NoPrior(D2D1_POINT_2F{1.0f, 2.0f});
  EXPECT_TRUE(r.figure_open());
  EXPECT_EQ(r.current().x, 1.0f);
  EXPECT_EQ(r.prior().y, 2.0f);

  r.CloseFigure();
  EXPECT_FALSE(r.figure_open());
  r.Prior(D2D1_POINT_2F{5.0f, 6.0f}, D2D1_POINT_2F{3.0f, 4.0f});
  EXPECT_TRUE(r.figure_open());
  EXPECT_EQ(r.current().x, 5.0f);
  EXPECT_EQ(r.current().y, 6.0f);
  EXPECT_EQ(r.prior().x, 3.0f);
  EXPECT_EQ(r.prior().y, 4.0f);

  // The reader's own points may be passed: each copy takes its source as it stands then.
  r.NoPrior(r.prior());
  EXPECT_EQ(r.current().x, 3.0f);
  EXPECT_EQ(r.prior().x, 3.0f);
  r.SetPrior(D2D1_POINT_2F{7.0f, 8.0f});
  r.Prior(r.prior(), D2D1_POINT_2F{9.0f, 10.0f});
  EXPECT_EQ(r.current().x, 7.0f);
  EXPECT_EQ(r.prior().x, 9.0f);
  // Current held 7 before this call. It becomes 11 first, and the second argument refers to it, so
  // prior ends as 11 and not 7.
  r.Prior(D2D1_POINT_2F{11.0f, 12.0f}, r.current());  // read after current became the end
  EXPECT_EQ(r.prior().x, 11.0f);
  EXPECT_EQ(r.prior().y, 12.0f);
}

}  // namespace
}  // namespace pathinc
