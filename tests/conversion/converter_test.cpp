/*
 * Runs Converter on small paths and holds its text, bounds, stop index, hook calls and reports to
 * known values, then holds ConvertInPieces to what a plain Convert gives for the same path.
 * Reports gather in the shared list `raised` during a conversion and reach the reporter when
 * ShowReports is called, so a test that looks at them clears the list first and keeps a
 * RecordingScope alive around both steps. The tests of pieces use a separate Converter for each
 * way of converting, since a converter can carry measured bounds over to its next path.
 */
#include "conversion/converter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "codegen/generator.h"
#include "support/golden.h"
#include "support/recording_d2d.h"
#include "support/scripted_reporter.h"

namespace pathinc {
namespace {

// The reports of the conversions, shown where a test looks at them.
Reports raised;

// Ten tokens: M, 0, 0, L, 10, 0, L, 10, 10, Z. The stop index 10 and the number indices expected
// below count from 0 in this list, so another path here changes those values too.
const std::string kWedge = "M 0 0 L 10 0 L 10 10 Z";

TEST(ConverterTest, WedgeGivesItsTextBoundsAndNormalisation) {
  Converter converter;
  ASSERT_TRUE(converter.ready());
  const Conversion c = converter.Convert(kWedge, "wedge", raised);
  // The converted text has no line break at its end while the golden text has CR LF there, so the
  // pair is added before the two are compared.
  EXPECT_EQ(c.text + "\r\n", testing::Golden("wedge.inc"));
  EXPECT_EQ(c.bounds.left, 0.0f);
  EXPECT_EQ(c.bounds.top, 0.0f);
  EXPECT_EQ(c.bounds.right, 10.0f);
  EXPECT_EQ(c.bounds.bottom, 10.0f);
  // The box is 10 by 10, so the scale is 1/10 and each offset is minus the centre, -(0 + 10) / 2 =
  // -5. As the box is square, these values do not tell which side sets the scale.
  EXPECT_EQ(c.normalisation.scale, 0.1f);
  EXPECT_EQ(c.normalisation.offset_x, -5.0f);
  EXPECT_EQ(c.normalisation.offset_y, -5.0f);
  EXPECT_TRUE(c.complete);
  // A walk that gets through the whole path stops one past the last token, so the index equals the
  // token count.
  EXPECT_EQ(c.stop_index, 10);
}

TEST(ConverterTest, WalkStoppedAtATokenThatIsNoCommand) {
  Converter converter;
  const Conversion c = converter.Convert("M 0 0 L 10 10 Z 5 5", "x", raised);
  EXPECT_EQ(c.text, "");
  EXPECT_FALSE(c.complete);
  // Tokens 0 to 6 are M, 0, 0, L, 10, 10, Z; index 7 is the first 5, which stands where a command
  // is due.
  EXPECT_EQ(c.stop_index, 7);
  EXPECT_EQ(c.bounds.right, 10.0f);  // the builder measured what came before
}

TEST(ConverterTest, BoundsThatCannotBeMeasuredAreThoseOfTheFileBefore) {
  // The recording factory's geometries refuse GetBounds; a failing factory makes none.
  auto log = std::make_shared<testing::Log>();
  testing::RecordingOptions failing;
  failing.fail_create = true;
  for (const testing::RecordingOptions& options : {testing::RecordingOptions{}, failing}) {
    // Made anew for each factory, so that no earlier path has left bounds behind and the initial
    // zeros show through.
    Converter converter(testing::MakeRecordingFactory(log, options));
    ASSERT_TRUE(converter.ready());
    const Conversion c = converter.Convert(kWedge, "w", raised);
    EXPECT_EQ(c.bounds.right, 0.0f);  // zero before any file
    // The zero box has no extent, and 1 divided by it in floating point is infinity.
    EXPECT_EQ(c.normalisation.scale, 1.0f / 0.0f);
  }
}

TEST(ConverterTest, AnObserverSeesTheTokenListBeforeTheNumbersAndTheResultAfter) {
  // One object takes both roles so that the order of calls across the two interfaces lands in one
  // string. OnNumber looks its token up through the pointer that Scanned stores, so Scanned has to
  // come first.
  struct Watch final : ConversionObserver, NumberObserver {
    void Scanned(const TokenList& tokens) override {
      order += "scanned " + std::to_string(tokens.count()) + ";";
      list = &tokens;
    }
    void OnNumber(std::int32_t index, long double) override {
      order += std::string((*list)[index]) + ";";
    }
    void Converted(const TokenList& tokens, const Conversion& result) override {
      // Compares addresses: the list handed over at the end is the same object as the one shown
      // after scanning, not a copy.
      EXPECT_EQ(&tokens, list);
      order += "converted " + std::to_string(result.stop_index) +
               (result.complete ? " complete" : "") + ";";
    }
    const TokenList* list = nullptr;
    std::string order;
  } watch;
  Converter converter;
  ConversionHooks hooks;
  hooks.numbers = &watch;
  hooks.observer = &watch;
  const Conversion c = converter.Convert("M 1 2 Z 3", "x", raised, hooks);
  // The five tokens are M, 1, 2, Z, 3. The 3 at index 4 follows Z, which takes no numbers, so the
  // walk stops there, OnNumber never hears of it, and Converted is still called.
  EXPECT_EQ(watch.order, "scanned 5;1;2;converted 4;");
  EXPECT_FALSE(c.complete);
}

TEST(ConverterTest, HooksSeeTheTextsEventsAndNumbers) {
  struct Count final : CommandEvents, NumberObserver {
    void SetFillMode(D2D1_FILL_MODE) override { ++events; }
    void BeginFigure(const D2D1_POINT_2F&) override { ++events; }
    void EndFigure(FigureEnd) override { ++events; }
    void AddLine(const D2D1_POINT_2F&) override { ++events; }
    void AddBezier(const D2D1_BEZIER_SEGMENT&) override { ++events; }
    void AddQuadraticBezier(const D2D1_QUADRATIC_BEZIER_SEGMENT&) override { ++events; }
    void AddArc(const D2D1_ARC_SEGMENT&) override { ++events; }
    void OnNumber(std::int32_t index, long double) override { indices.push_back(index); }
    int events = 0;
    std::vector<std::int32_t> indices;
  } count;
  Converter converter;
  const Conversion plain = converter.Convert(kWedge, "wedge", raised);
  // The same object is given as the event listener and the number listener; the observer stays
  // null.
  const Conversion hooked = converter.Convert(kWedge, "wedge", raised, ConversionHooks{&count, &count});
  EXPECT_EQ(hooked.text, plain.text);
  // With no F token in the path SetFillMode is not called, so the count is one event for each
  // command.
  EXPECT_EQ(count.events, 4);  // M, L, L, Z
  EXPECT_EQ(count.indices, (std::vector<std::int32_t>{1, 2, 4, 5, 7, 8}));
}

TEST(ConverterTest, ReportsAsTheBuilderAndTheGeneratorMeetThem) {
  testing::RecordingScope reports;
  raised.Clear();
  Converter converter;
  converter.Convert("M 0 0 L 10", "short", raised);
  ShowReports(raised);
  // L needs two numbers and finds one. The walk that builds the geometry and the walk that writes
  // the text each run into this, hence the same tag twice.
  EXPECT_EQ(reports.reporter.Tags(), (std::vector<std::string>{"SVG_GETS", "SVG_GETS"}));
}

// Collects the pieces of a text.
struct Pieces final : TextPieces {
  // The text arrives by reference: the piece is copied first and the caller's own string emptied
  // after, so the two lines cannot change places.
  void TakePiece(std::string& text) override {
    pieces.push_back(text);
    text.clear();
  }
  std::string Joined() const {
    std::string all;
    for (const std::string& piece : pieces) all += piece;
    return all;
  }
  std::vector<std::string> pieces;
};

TEST(ConverterTest, TextInPiecesIsTheWholeTextWhenTheWalkIsSureToReplayEveryToken) {
  std::string mixed;
  for (int i = 0; i < 40; ++i) {
    mixed += "M " + std::to_string(i) +
             " 0 L 10 10 20 5 H 3 V 7 C 1 2 3 4 5 6 S 7 8 9 10 "
             "Q 1 1 2 2 T 3 3 4 4 A 5 30 1 0 9 9 Z ";
  }
  // The sizes cover both ends: 1 is reached by any text at all, 1 << 20 is far more than the wedge
  // needs, and 100 and 4096 cut the longer path at many or few places.
  const struct {
    std::string path;
    std::size_t piece_size;
  } cases[] = {{kWedge, 1}, {kWedge, 1 << 20}, {mixed, 100}, {mixed, 4096}, {"", 1}};
  for (const auto& c : cases) {
    testing::RecordingScope reports;
    raised.Clear();
    Converter whole;
    Converter in_pieces;
    const Conversion expected = whole.Convert(c.path, "fig", raised);
    Pieces pieces;
    const Conversion got = in_pieces.ConvertInPieces(c.path, "fig", pieces, c.piece_size, raised);
    if (c.path.empty()) {  // the empty token is no command: no text, made whole
      EXPECT_FALSE(got.in_pieces);
      EXPECT_EQ(got.text, "");
      EXPECT_TRUE(pieces.pieces.empty());
      continue;
    }
    EXPECT_TRUE(got.in_pieces) << c.piece_size;
    EXPECT_EQ(got.text, "");
    EXPECT_EQ(pieces.Joined(), expected.text) << c.piece_size;
    EXPECT_TRUE(got.complete);
    EXPECT_EQ(got.stop_index, expected.stop_index);
    EXPECT_TRUE(got.measured);
    // Every piece but the last holds at least a piece's size; none is much larger.
    for (std::size_t i = 0; i + 1 < pieces.pieces.size(); ++i) {
      // The loop condition adds 1 to i instead of taking 1 from size(), which would wrap around
      // for an empty vector.
      EXPECT_GE(pieces.pieces[i].size(), c.piece_size);
      // A piece may run over its size by less than 1536 characters: for a size of 100, pieces of
      // 100 to 1635 pass.
      EXPECT_LT(pieces.pieces[i].size(), c.piece_size + 1536);
    }
    if (c.piece_size == 100) {
      // Shows that the text really was cut along the way; one single piece would pass the
      // comparison of the joined text as well.
      EXPECT_GT(pieces.pieces.size(), 100u);
    }
    ShowReports(raised);
    EXPECT_EQ(reports.reporter.shown, 0);
  }
}

TEST(ConverterTest, ALargePathsTextInPiecesIsTheWholeTextWithItsHooksOnTheCallingThread) {
  // Past about 65,000 tokens each walk reads its numbers itself: the text, the events of the
  // hook and the numbers stay those of a whole conversion, and the hooks are called on the
  // thread that converts, in the walk's order.
  struct Log final : CommandEvents, NumberObserver {
    // A call from another thread is remembered in a flag and checked once after the conversion,
    // while the log itself keeps the order of the calls.
    void Note(char what) {
      if (std::this_thread::get_id() != caller) foreign = true;
      log += what;
    }
    // The comparison gives 0 or 1 and picks the letter: 'F' for winding, 'f' for alternate.
    void SetFillMode(D2D1_FILL_MODE mode) override { Note("fF"[mode == D2D1_FILL_MODE_WINDING]); }
    void BeginFigure(const D2D1_POINT_2F& p) override { Note('B'), Point(p); }
    // The enum value is the index into three letters, so FigureEnd values have to stay within 0 to
    // 2 for a letter to come out.
    void EndFigure(FigureEnd why) override { Note("kcE"[static_cast<int>(why)]); }
    void AddLine(const D2D1_POINT_2F& p) override { Note('L'), Point(p); }
    // Logs the first control point alone; the other two points of the segment are covered by the
    // comparison of the texts.
    void AddBezier(const D2D1_BEZIER_SEGMENT& b) override { Note('C'), Point(b.point1); }
    void AddQuadraticBezier(const D2D1_QUADRATIC_BEZIER_SEGMENT& q) override {
      Note('Q'), Point(q.point2);
    }
    void AddArc(const D2D1_ARC_SEGMENT& a) override { Note('A'), Point(a.point); }
    void OnNumber(std::int32_t index, long double) override {
      Note('n');
      log += std::to_string(index);
    }
    void Point(const D2D1_POINT_2F& p) { log += std::to_string(p.x) + "," + std::to_string(p.y); }
    // Taken when the Log is constructed, so it has to be made on the thread that then converts.
    std::thread::id caller = std::this_thread::get_id();
    bool foreign = false;
    std::string log;
  };
  std::string large;
  // Each round adds 46 tokens, so 1500 rounds give 69,000, which is past the limit. Fewer rounds
  // or a shorter round could fall below it.
  for (int i = 0; i < 1500; ++i) {
    const std::string k = std::to_string(i % 97);
    large += "M " + k + " 0 L 10 10 20 5 H 3 V 7 C 1 2 3 4 5 6 S 7 8 9 " + k +
             " Q 1 1 2 2 T 3 3 4 4 A 5 30 1 0 9 9 Z F1 L 4 4 ";
  }
  Converter whole_converter;
  Log whole_log;
  const Conversion whole =
      whole_converter.Convert(large, "big", raised, ConversionHooks{&whole_log, &whole_log});
  // The smaller size makes many cuts; the larger, 4,194,304, lets a great deal of text gather
  // before a piece is due.
  for (const std::size_t piece_size : {std::size_t{4096}, std::size_t{1} << 22}) {
    testing::RecordingScope reports;
    raised.Clear();
    Converter converter;
    Log log;
    Pieces pieces;
    const Conversion got =
        converter.ConvertInPieces(large, "big", pieces, piece_size, raised, ConversionHooks{&log, &log});
    ASSERT_TRUE(got.in_pieces);
    EXPECT_TRUE(pieces.Joined() == whole.text) << piece_size;  // (no 4 MB diff on failure)
    EXPECT_TRUE(log.log == whole_log.log) << piece_size;
    EXPECT_FALSE(log.foreign);
    EXPECT_EQ(got.stop_index, whole.stop_index);
    ShowReports(raised);
    EXPECT_EQ(reports.reporter.shown, 0);
  }
  // Guards the premise of the test: should the path shrink below the limit, the comparisons above
  // would still pass without trying the large case.
  EXPECT_GT(whole.stop_index, 65536);
}

TEST(ConverterTest, TextIsMadeWholeWhenTheGeometrysWalkStoppedOrReported) {
  // A stopped walk gives no text at all; a path that runs short of numbers is reported by the
  // builder first, and its text is made whole, with the generator's reports after the builder's.
  for (const std::string path : {"M 0 0 L 10 10 Z 5 5", "M 0 0 L 10", "L 1 2 +3 4"}) {
    testing::RecordingScope reports;
    raised.Clear();
    Converter whole;
    const Conversion expected = whole.Convert(path, "x", raised);
    ShowReports(raised);
    const std::vector<std::string> expected_tags = reports.reporter.Tags();
    // The tags of the whole conversion are already copied, so the reporter is emptied to let the
    // second conversion's tags stand alone in the last comparison.
    reports.reporter.reports.clear();
    Converter in_pieces;
    Pieces pieces;
    // With a piece size of 1 any text given out in pieces would reach the collector, so an empty
    // collector means that none was.
    const Conversion got = in_pieces.ConvertInPieces(path, "x", pieces, 1, raised);
    EXPECT_FALSE(got.in_pieces) << path;
    EXPECT_TRUE(pieces.pieces.empty()) << path;
    EXPECT_EQ(got.text, expected.text) << path;
    EXPECT_EQ(got.complete, expected.complete) << path;
    ShowReports(raised);
    EXPECT_EQ(reports.reporter.Tags(), expected_tags) << path;
  }
}

}  // namespace
}  // namespace pathinc
