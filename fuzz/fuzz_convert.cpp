// Fuzz target: the whole road of one input file on arbitrary path data, with a reporter that
// always continues. The geometry is built with the real stand-in factory, measured under the
// identity matrix, the normalisation derived from its bounds, and the include text generated
// under that normalisation, as the batch driver does.
//
// Properties checked on every input:
// - the text is empty, or begins with the head's first line and ends with "End Function" and
//   two line ends;
// - it is empty exactly when the builder gave up at a token that is no command;
// - whenever it is not empty, the sink calls that it spells out (their kinds and order, every
//   number as SingleToText writes the builder's value) are exactly the calls that the builder
//   sends under the same normalisation, the final Close aside;
// - the builder and the generator read the same numbers, so they raise the same number of
//   reports (one per number missing at the end of the data).
#include <cstdint>
#include <string>
#include <string_view>

#include "codegen/generator.h"
#include "d2d/d2d_helper.h"
#include "driver/normalisation.h"
#include "fuzz_support.h"
#include "pathdata/path_builder.h"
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

ComPtr<ID2D1Factory>& Factory() {
  static ComPtr<ID2D1Factory> factory = [] {
    SetProgramFloatingPointState();
    ComPtr<ID2D1Factory> made;
    if (D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, made) != S_OK || !made) {
      std::fprintf(stderr, "no factory\n");
      std::abort();
    }
    return made;
  }();
  return factory;
}

}  // namespace
}  // namespace pathinc::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pathinc;
  using namespace pathinc::fuzz;
  if (size > kMaxInputBytes) return -1;
  const std::string path_data(reinterpret_cast<const char*>(data), size);
  CountingReporter reporter;
  ScopedReporter scope(reporter);

  // The driver's road: build, measure under the identity, normalise, generate.
  ComPtr<ID2D1PathGeometry> geometry;
  const std::int32_t built = SvgToPath(geometry, Factory(), path_data, 0.0f, 0.0f, 0.0f);
  FUZZ_CHECK(built == -1 || built == 0, path_data);
  FUZZ_CHECK(geometry, path_data);
  D2D1_RECT_F bounds{0.0f, 0.0f, 0.0f, 0.0f};
  const D2D1_MATRIX_3X2_F identity = CD2D1Helper().Identity();
  geometry->GetBounds(&identity, &bounds);
  const Normalisation n = NormalisationFromBounds(bounds);
  const long reports_building = reporter.shown;

  const std::string text = SvgToCode(path_data, n.scale, n.offset_x, n.offset_y, "fuzz");
  const long reports_generating = reporter.shown - reports_building;
  FUZZ_CHECK(reports_generating == reports_building, path_data,
             std::to_string(reports_building) + " reports building, " +
                 std::to_string(reports_generating) + " generating");

  FUZZ_CHECK(text.empty() || (text.starts_with(kHeadFirstLine) && text.ends_with(kTailEnd)),
             path_data);
  FUZZ_CHECK(text.empty() == (built == 0), path_data,
             "builder result " + std::to_string(built) + ", text of " +
                 std::to_string(text.size()) + " bytes");

  // The same normalisation through a sink that logs every call.
  const long before_logging = reporter.shown;
  testing::BuildResult logged = testing::BuildAndLog(path_data, n.scale, n.offset_x, n.offset_y,
                                                     testing::LogNumbers::kNumberText);
  FUZZ_CHECK(reporter.shown - before_logging == reports_building, path_data);
  FUZZ_CHECK(logged.result == built, path_data);
  FUZZ_CHECK(!logged.calls.empty() && logged.calls.back() == "Close", path_data);
  if (!text.empty()) {
    logged.calls.pop_back();
    const testing::Log spelled = testing::ReadBackSinkCalls(text);
    FUZZ_CHECK(spelled == logged.calls, path_data, FirstDifference(spelled, logged.calls));
  }
  return 0;
}
