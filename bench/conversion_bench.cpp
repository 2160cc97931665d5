// Whole conversions of icon-sized paths, as the batch makes them for a folder of icons: the
// scan, the geometry with its bounds and the include file's text, with no file in between.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/converter.h"
#include "path_gen.h"

namespace pathinc::bench {
namespace {

// 1,000 icons as bench/run_e2e.sh makes them.
const std::vector<std::string>& Icons() {
  static const std::vector<std::string> icons = MakeIcons(1000, 20261215);
  return icons;
}

void BM_ConvertIcons(benchmark::State& state) {
  const std::vector<std::string>& icons = Icons();
  Converter converter;
  std::size_t bytes = 0;
  for (const std::string& icon : icons) bytes += icon.size();
  for (auto _ : state) {
    for (const std::string& icon : icons) {
      Conversion made = converter.Convert(icon, "icon");
      benchmark::DoNotOptimize(made.text.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * icons.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ConvertIcons)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pathinc::bench
