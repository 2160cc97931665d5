// SingleToText against std::to_chars on the same floats, in the same run: the floats are those
// the generator writes (normalised coordinates, arc radii and rotations).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <string>

#include "bench_support.h"
#include "codegen/number_text.h"

namespace pathinc::bench {
namespace {

void BM_SingleToText(benchmark::State& state) {
  const std::vector<float>& floats = GeneratedFloats();
  for (auto _ : state) {
    for (const float f : floats) {
      std::string text = SingleToText(f);
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * floats.size()));
}
BENCHMARK(BM_SingleToText);

void BM_SingleToChars(benchmark::State& state) {
  const std::vector<float>& floats = GeneratedFloats();
  char out[kMaxNumberText];
  for (auto _ : state) {
    for (const float f : floats) {
      benchmark::DoNotOptimize(SingleToChars(f, out));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * floats.size()));
}
BENCHMARK(BM_SingleToChars);

// The shortest round-trip form, the standard library's fastest float formatting.
void BM_StdToChars(benchmark::State& state) {
  const std::vector<float>& floats = GeneratedFloats();
  char out[64];
  for (auto _ : state) {
    for (const float f : floats) {
      benchmark::DoNotOptimize(std::to_chars(out, out + sizeof out, f).ptr);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * floats.size()));
}
BENCHMARK(BM_StdToChars);

}  // namespace
}  // namespace pathinc::bench
