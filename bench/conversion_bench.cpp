// Whole conversions of icon-sized paths, as the batch makes them for a folder of icons: the
// scan, the geometry with its bounds and the include file's text, with no file in between.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/converter.h"
#include "diagnostics/diagnostic_output.h"
#include "diagnostics/run_record.h"
#include "diagnostics/session.h"
#include "driver/file_conversion.h"
#include "path_gen.h"

namespace pathinc::bench {
namespace {

// The first 1,000 of the icons that bench/run_e2e.sh makes with its default seed.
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
      Reports reports;
      Conversion made = converter.Convert(icon, "icon", reports);
      benchmark::DoNotOptimize(made.text.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * icons.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ConvertIcons)->Unit(benchmark::kMillisecond);

// Takes what a run says and shows none of it: the terminal's writes are file work.
class NoOutput final : public DiagnosticOutput {
 public:
  void Say(std::string_view line) override { said_ += line.size(); }
  ReportAnswer Report(std::string_view, std::string_view, bool) override {
    return ReportAnswer::kContinue;
  }
  void Progress(std::size_t, std::size_t) override {}
  void Finish(const RunRecord&) override {}
  std::size_t said() const { return said_; }

 private:
  std::size_t said_ = 0;
};

// What the batch does for each of the 10,000 icon files of bench/run_e2e.sh (default seed)
// besides reading and writing it: the diagnostics' calls around the conversion (the first
// line's checks, the walk's checks, the warnings' text, the run's record) and the conversion
// itself, one run's session for each pass. Its icons are as many as that run's and all
// different, so that, unlike BM_ConvertIcons's 1,000, they do not stay in the caches from one
// pass to the next.
void BM_ConvertIconFiles(benchmark::State& state) {
  static const std::vector<std::string> icons = MakeIcons(10000, 20261215);
  std::vector<std::string> figures;
  std::vector<std::string> file_names;
  for (std::size_t i = 0; i < icons.size(); ++i) {
    figures.push_back(IconFigure(i));
    file_names.push_back(figures.back() + ".txt");
  }
  Converter converter;
  std::size_t bytes = 0;
  for (const std::string& icon : icons) bytes += icon.size();
  NoOutput output;
  for (auto _ : state) {
    DiagnosticSession session(DiagnosticSettings{}, output);
    for (std::size_t i = 0; i < icons.size(); ++i) {
      session.FileStarted(file_names[i], figures[i]);
      FileResult made;
      made.path_data = icons[i];
      ConvertRead(converter, file_names[i], made, session.Wants());
      session.FirstLineRead(made.path_data);
      session.WalkChecked(made.walk_warnings);
      benchmark::DoNotOptimize(made.conversion.text.data());
      session.FileConverted(made);
      session.FileDone();
    }
  }
  // The warnings' text made in a pass, as a check that the checks ran.
  state.counters["warning_bytes"] = static_cast<double>(output.said() / state.iterations());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * icons.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ConvertIconFiles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pathinc::bench
