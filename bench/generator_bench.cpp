// The two walks of a long path: the builder with the bounds, and the include-file generator.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench_support.h"
#include "codegen/emitters.h"
#include "codegen/generator.h"
#include "d2d/d2d_helper.h"
#include "pathdata/path_builder.h"
#include "support/svg_to_code.h"

namespace pathinc::bench {
namespace {

void BM_SvgToCode(benchmark::State& state) {
  // Fetched before the timed loop, so that generating the path on first use is not measured.
  const std::string& path = LongPath();
  std::size_t produced = 0;
  for (auto _ : state) {
    // The scale and offsets are the constants GeneratedFloats() applies by hand.
    std::string text = SvgToCode(path, 0.001f, -500.0f, -500.0f, "bench");
    // Kept outside the loop because text dies with each pass; the counter shows the last pass's
    // size.
    produced = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * path.size()));
  state.counters["out_bytes"] = static_cast<double>(produced);
}
BENCHMARK(BM_SvgToCode)->Unit(benchmark::kMillisecond);

void BM_SvgToPathAndBounds(benchmark::State& state) {
  const std::string& path = LongPath();
  // The factory and the matrix are made once, untimed; the geometry and its reports are new in
  // each pass, so their creation and release are timed.
  ComPtr<ID2D1Factory> factory;
  D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, factory);
  const D2D1_MATRIX_3X2_F identity = CD2D1Helper().Identity();
  for (auto _ : state) {
    ComPtr<ID2D1PathGeometry> geometry;
    Reports reports;
    SvgToPath(geometry, factory, path, 0.0f, 0.0f, 0.0f, reports);
    D2D1_RECT_F bounds{};
    geometry->GetBounds(&identity, &bounds);
    benchmark::DoNotOptimize(bounds);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * path.size()));
}
BENCHMARK(BM_SvgToPathAndBounds)->Unit(benchmark::kMillisecond);

// The emitters alone: the two point lines per float pair.
void BM_AddPoint(benchmark::State& state) {
  const std::vector<float>& floats = GeneratedFloats();
  // Integer division drops an odd last float: 7 floats give 3 points. Neighbours are paired as
  // they come, so a pair need not be a real coordinate pair.
  const std::size_t points = floats.size() / 2;
  std::string text;
  Reports reports;
  for (auto _ : state) {
    // Without this the text would grow from pass to pass.
    text.clear();
    for (std::size_t i = 0; i < points; ++i) {
      SVG_AddPoint(reports, text, D2D1_POINT_2F{floats[2 * i], floats[2 * i + 1]}, "bez.point1");
    }
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points));
  // Counts the bytes of output from one pass, whereas the two benchmarks above count input bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_AddPoint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pathinc::bench
