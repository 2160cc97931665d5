/*
 * Derives three benchmark inputs in a chain: a generated path, the number tokens scanned from it,
 * and floats computed from those tokens. Each is a function-local static built on first use, so
 * asking for the floats first builds the other two. A reporter is also installed during static
 * initialisation, before main runs.
 */
#include "bench_support.h"

#include <cstdio>
#include <string_view>

#include "path_gen.h"
#include "pathdata/scanner.h"
#include "support/path_tokens.h"
#include "runtime/errors.h"

namespace pathinc::bench {
namespace {

constexpr std::size_t kLongPathBytes = 1 << 20;
constexpr std::uint64_t kSeed = 20261213;

// Well-formed inputs raise no report; one that does is a broken benchmark.
class FailingReporter final : public Reporter {
 public:
  ReportAnswer Show(std::string_view report_text) override {
    // The precision argument bounds the print, as a string_view need not end in a NUL.
    std::fprintf(stderr, "benchmark raised a run-time error:\n%.*s\n",
                 static_cast<int>(report_text.size()), report_text.data());
    return ReportAnswer::kTerminate;
  }
};

FailingReporter failing_reporter;
// Must follow failing_reporter: it takes that object when constructed and is destroyed before it.
ScopedReporter installed(failing_reporter);

bool IsNumberStart(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == '-';
}

}  // namespace

const std::string& LongPath() {
  static const std::string path = MakePathData(kLongPathBytes, kSeed);
  return path;
}

const std::vector<std::string>& NumberTokens() {
  static const std::vector<std::string> numbers = [] {
    TokenList tokens;
    std::int32_t count = 0;
    SVG_GetPathTokens(LongPath(), tokens, count);
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < count; ++i) {
      const std::string_view token = tokens[i];
      // Drops empty tokens and command letters; "-5" and ".5" stay.
      if (!token.empty() && IsNumberStart(token[0])) out.emplace_back(token);
    }
    return out;
  }();
  return numbers;
}

const std::vector<float>& GeneratedFloats() {
  static const std::vector<float> floats = [] {
    std::vector<float> out;
    out.reserve(NumberTokens().size());
    // For example, token 250 becomes (250 - 500) * 0.001 = -0.25.
    for (const std::string& token : NumberTokens()) {
      // The inputs span about 0..1000: normalised as the driver would.
      out.push_back(static_cast<float>((TokenNumber(token) - 500.0L) * 0.001L));
    }
    return out;
  }();
  return floats;
}

}  // namespace pathinc::bench
