// Fuzz target: the conversion of one input file (the batch driver's Converter) on arbitrary
// path data, with a reporter that always continues.
//
// Properties checked on every input:
// - the stand-in sink saw its calls in an order Direct2D accepts (the geometry was measured);
// - the text is empty, or begins with the head's first line and ends with "End Function" and
//   two line ends;
// - it is empty exactly when the walk stopped at a token that is no command, and then the
//   builder gave up too;
// - whenever it is not empty, the sink calls that it spells out (their kinds and order, every
//   number as SingleToText writes the builder's value) are exactly the calls that the builder
//   sends under the same normalisation, the final Close aside;
// - the builder and the generator read the same numbers, so they raise the same number of
//   reports (one per number missing at the end of the data);
// - the warnings about the conversion are at most one per cause, each at a column within the
//   path data (or just after it).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/converter.h"
#include "conversion/walk_checks.h"
#include "fuzz_support.h"
#include "runtime/startup.h"
#include "support/recording_d2d.h"

namespace pathinc::fuzz {
namespace {

constexpr std::string_view kHeadFirstLine = "#Include This Once\r\n";
constexpr std::string_view kTailEnd = "End Function\r\n\r\n";

std::string Lines(const testing::Log& log) {
  std::string out;
  for (const std::string& line : log) out += "\n    " + Printable(line);
  return out;
}

std::string FirstDifference(const testing::Log& spelled, const testing::Log& sent) {
  std::size_t k = 0;
  while (k < spelled.size() && k < sent.size() && spelled[k] == sent[k]) ++k;
  std::string out = "first difference at call " + std::to_string(k) + " of " +
                    std::to_string(spelled.size()) + " spelled / " + std::to_string(sent.size()) +
                    " sent";
  const std::size_t from = k < 2 ? 0 : k - 2;
  testing::Log a(spelled.begin() + static_cast<long>(std::min(from, spelled.size())),
                 spelled.begin() + static_cast<long>(std::min(k + 3, spelled.size())));
  testing::Log b(sent.begin() + static_cast<long>(std::min(from, sent.size())),
                 sent.begin() + static_cast<long>(std::min(k + 3, sent.size())));
  return out + "\n  spelled:" + Lines(a) + "\n  sent:" + Lines(b);
}

// Hands the token list and the result to a WalkChecker and keeps what it says.
struct WalkWatch final : ConversionObserver {
  explicit WalkWatch(WalkChecker& w) : checker(w) {}
  void Scanned(const TokenList& tokens) override { checker.Scanned(tokens); }
  void Converted(const TokenList& tokens, const Conversion& result) override {
    said = checker.Finish(tokens, result);
  }
  WalkChecker& checker;
  std::vector<Diagnostic> said;
};

}  // namespace
}  // namespace pathinc::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pathinc;
  using namespace pathinc::fuzz;
  if (size > kMaxInputBytes) return -1;
  const std::string path_data(reinterpret_cast<const char*>(data), size);
  testing::ScriptedReporter reporter;
  ScopedReporter scope(reporter);

  // The driver's conversion: build, measure, normalise, generate.
  WalkChecker checker;
  WalkWatch watch(checker);
  checker.Start("input/fuzz.txt", path_data);
  ConversionHooks hooks;
  hooks.numbers = &checker;
  hooks.observer = &watch;
  Reports raised;
  const Conversion converted = TheConverter().Convert(path_data, "fuzz", raised, hooks);
  ShowReports(raised);
  const std::string& text = converted.text;
  const long reports_converting = reporter.shown;

  FUZZ_CHECK(text.empty() || (text.starts_with(kHeadFirstLine) && text.ends_with(kTailEnd)),
             path_data);
  FUZZ_CHECK(text.empty() == !converted.complete, path_data,
             "text of " + std::to_string(text.size()) + " bytes");
  // The walk calls the sink only in an order Direct2D accepts, so the stand-in measured it.
  FUZZ_CHECK(converted.measured, path_data);
  // Each cause is said once: nine causes at the most (the F of the other mode the ninth).
  FUZZ_CHECK(watch.said.size() <= 9, path_data, std::to_string(watch.said.size()) + " warnings");
  for (const Diagnostic& d : watch.said) {
    FUZZ_CHECK(d.line == 1 && d.column >= 1 && static_cast<std::size_t>(d.column) <= size + 1,
               path_data, d.message);
  }
  const Normalisation& n = converted.normalisation;

  // The same normalisation through a sink that logs every call.
  // The builder and the generator read the same numbers, so they raise the same reports.
  testing::BuildResult logged = testing::BuildAndLog(path_data, n.scale, n.offset_x, n.offset_y,
                                                     testing::LogNumbers::kNumberText);
  const long reports_building = reporter.shown - reports_converting;
  FUZZ_CHECK(reports_converting == 2 * reports_building, path_data,
             std::to_string(reports_converting) + " reports converting, " +
                 std::to_string(reports_building) + " building");
  FUZZ_CHECK(logged.result == (converted.complete ? -1 : 0), path_data);
  FUZZ_CHECK(!logged.calls.empty() && logged.calls.back() == "Close", path_data);
  if (!text.empty()) {
    logged.calls.pop_back();
    const testing::Log spelled = testing::ReadBackSinkCalls(text);
    FUZZ_CHECK(spelled == logged.calls, path_data, FirstDifference(spelled, logged.calls));
  }
  return 0;
}
