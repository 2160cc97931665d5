// The scanner: tokenising a long path, converting tokens to numbers, reading points.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_support.h"
#include "pathdata/path_reader.h"
#include "pathdata/scanner.h"
#include "support/path_tokens.h"

namespace pathinc::bench {
namespace {

// The list is declared outside the loop, so every pass after the first scans into a list that
// still holds the previous pass's tokens.
void BM_GetPathTokens(benchmark::State& state) {
  const std::string& path = LongPath();
  TokenList tokens;
  std::int32_t count = 0;
  for (auto _ : state) {
    SVG_GetPathTokens(path, tokens, count);
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * path.size()));
  state.counters["tokens"] = count;
}
BENCHMARK(BM_GetPathTokens)->Unit(benchmark::kMillisecond);

void BM_TokenNumber(benchmark::State& state) {
  const std::vector<std::string>& numbers = NumberTokens();
  for (auto _ : state) {
    // One iteration converts the whole list, so the reported time is per list, while the item rate
    // below is per token.
    for (const std::string& token : numbers) benchmark::DoNotOptimize(TokenNumber(token));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers.size()));
}
BENCHMARK(BM_TokenNumber)->Unit(benchmark::kMillisecond);

// The walk's point reader over a list of numbers only: two tokens per call, with the
// normalisation.
void BM_GetPoint(benchmark::State& state) {
  std::string data;
  for (const std::string& token : NumberTokens()) {
    data += token;
    data += ' ';
  }
  TokenList tokens;
  std::int32_t count = 0;
  SVG_GetPathTokens(data, tokens, count);
  const std::int32_t points = count / 2;
  Reports reports;
  for (auto _ : state) {
    PathReader reader(tokens, Normalisation{0.001f, -500.0f, -500.0f}, reports);
    for (std::int32_t i = 0; i < points; ++i) {
      D2D1_POINT_2F p = reader.Point();
      benchmark::DoNotOptimize(p);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * points);
}
BENCHMARK(BM_GetPoint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pathinc::bench
