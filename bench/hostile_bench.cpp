// Hostile inputs at two sizes, ten times apart: the time of each must grow in proportion
// (a ratio near 10, and the same bytes per second at both sizes), and the memory with the
// input and the output. Both sizes are well beyond the processor's caches, so that the ratio
// shows the work done and not where the bytes happen to live. Each case runs one file's whole road:
// the first line read from a file where the case is about files, then the builder, the bounds, the
// normalisation and the generator, with every report answered "continue".
//
//   build-bench/bench/pathinc_bench --benchmark_filter=Hostile
//
// The counters: output_bytes (the generated text), reports_per_run (error reports answered
// "continue"), peak_rss_mb (the process's peak so far, so meaningful for the larger size, which
// runs second).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "conversion/converter.h"
#include "files/host_files.h"
#include "runtime/errors.h"
#include "support/scripted_reporter.h"

namespace pathinc::bench {
namespace {

constexpr std::int64_t kMB = 1 << 20;

std::string Repeat(std::string_view piece, std::size_t bytes) {
  std::string out;
  out.reserve(bytes + piece.size());
  while (out.size() < bytes) out += piece;
  out.resize(bytes);
  return out;
}

// The road of one file's path data; returns the size of the generated text.
std::size_t Road(const std::string& path_data) {
  static Converter converter;
  Reports reports;
  const Conversion converted = converter.Convert(path_data, "hostile", reports);
  ShowReports(reports);
  benchmark::DoNotOptimize(converted.text.data());
  return converted.text.size();
}

// Keeps freed memory in the process while a case runs, and runs the case once before timing
// it, so that both sizes are timed on pages already in use. Without this, glibc gives large
// buffers back to the system when they are freed (above its moving mmap threshold, or beyond
// its trim threshold at the top of the heap): every run of the larger size then pays for fresh
// pages while the smaller size reuses warm ones, and the ratio of the two shows page faults,
// not work. The default behaviour comes back when the case ends.
class WarmHeap {
 public:
  WarmHeap() {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, -1);  // never
  }
  ~WarmHeap() {
    mallopt(M_MMAP_MAX, 65536);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    malloc_trim(0);
  }
  WarmHeap(const WarmHeap&) = delete;
  WarmHeap& operator=(const WarmHeap&) = delete;
};

double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Finish(benchmark::State& state, std::int64_t input_bytes, std::size_t output_bytes,
            const testing::ScriptedReporter& reporter) {
  state.SetBytesProcessed(state.iterations() * input_bytes);
  state.SetComplexityN(input_bytes);
  state.counters["output_bytes"] = static_cast<double>(output_bytes);
  state.counters["reports_per_run"] = static_cast<double>(reporter.shown);
  state.counters["peak_rss_mb"] = PeakRssMb();
}

// Path data of about `bytes` bytes for one of the cases below. The last one made is kept for
// the next runs of the same case; it goes when another is made.
using Maker = std::string (*)(std::size_t bytes);
const std::string& Input(Maker make, std::size_t bytes) {
  static Maker last_maker = nullptr;
  static std::size_t last_bytes = 0;
  static std::string last;
  if (make != last_maker || bytes != last_bytes) {
    std::string().swap(last);
    last = make(bytes);
    last_maker = make;
    last_bytes = bytes;
  }
  return last;
}

// Runs the road over the case's path data.
void RunRoad(benchmark::State& state, Maker make) {
  const std::string& path_data = Input(make, static_cast<std::size_t>(state.range(0)));
  testing::ScriptedReporter reporter;
  ScopedReporter scope(reporter);
  const WarmHeap warm;
  std::size_t output = Road(path_data);
  for (auto _ : state) output = Road(path_data);
  reporter.shown /= static_cast<long>(state.iterations()) + 1;
  Finish(state, static_cast<std::int64_t>(path_data.size()), output, reporter);
}

// A file in a scratch folder holding `bytes`; removed at exit.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string& bytes) {
    char pattern[] = "/tmp/pathinc-hostile-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    path_ = pattern;
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~ScratchFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Reads the first line of a file holding the case's bytes, then runs the road over it.
void RunFile(benchmark::State& state, Maker make) {
  const ScratchFile file(make(static_cast<std::size_t>(state.range(0))));
  testing::ScriptedReporter reporter;
  ScopedReporter scope(reporter);
  const WarmHeap warm;
  const auto once = [&file] {
    std::string line;
    Reports reports;
    DataFile data(reports);
    data.OpenForReading(file.path());
    data.ReadLine(line);
    data.Close();
    ShowReports(reports);
    return Road(line);
  };
  std::size_t output = once();
  for (auto _ : state) output = once();
  reporter.shown /= static_cast<long>(state.iterations()) + 1;
  Finish(state, static_cast<std::int64_t>(state.range(0)), output, reporter);
}

// --- The cases -------------------------------------------------------------------------------

// A first line of realistic segments with long decimals, then CR LF and a line never read.
std::string LongFirstLine(std::size_t bytes) {
  std::string out = "M 0 0";
  out += Repeat(" L 12.3456789012 -3.25000001 C 1 2 3 4 5.5 6.25", bytes);
  out += "\r\nL 1 1\r\n";
  return out;
}
void BM_HostileFirstLine(benchmark::State& state) {
  RunFile(state, LongFirstLine);
}
BENCHMARK(BM_HostileFirstLine)
    ->Arg(10 * kMB)
    ->Arg(100 * kMB)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

std::string Blanks(std::size_t bytes) {
  return std::string(bytes, ' ');
}
void BM_HostileBlanks(benchmark::State& state) {
  RunRoad(state, Blanks);
}
BENCHMARK(BM_HostileBlanks)
    ->Arg(10000000)
    ->Arg(100000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Blanks between two numbers of one repetition: the empty tokens are values.
std::string BlanksInRepetition(std::size_t bytes) {
  std::string out = "M 0 0 L 1 1";
  out.append(bytes, ' ');
  out += "2 2";
  return out;
}
void BM_HostileBlanksInRepetition(benchmark::State& state) {
  RunRoad(state, BlanksInRepetition);
}
BENCHMARK(BM_HostileBlanksInRepetition)
    ->Arg(10000000)
    ->Arg(100000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

std::string CommandLetters(std::size_t bytes) {
  return Repeat("MLHVCSQTAZmlhvcsqtaz", bytes);
}
void BM_HostileCommandLetters(benchmark::State& state) {
  RunRoad(state, CommandLetters);
}
BENCHMARK(BM_HostileCommandLetters)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// NUL, control and high bytes after the digits of every number.
std::string OddBytesInTokens(std::size_t bytes) {
  static constexpr char kPiece[] = " 0\0\xff 1\x80\x01 L 2\xfe\x7f 3\x9b\0";
  std::string out = "M";
  out += Repeat(std::string_view(kPiece, sizeof kPiece - 1), bytes);
  return out;
}
void BM_HostileOddBytes(benchmark::State& state) {
  RunRoad(state, OddBytesInTokens);
}
BENCHMARK(BM_HostileOddBytes)
    ->Arg(10000000)
    ->Arg(100000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A first byte that ends the line at once: whatever follows is never read, so the time stays
// flat while the file grows.
std::string Byte26ThenJunk(std::size_t bytes) {
  std::string out(1, '\x1a');
  out.append(bytes, '7');
  return out;
}
std::string CrThenJunk(std::size_t bytes) {
  std::string out(1, '\r');
  out.append(bytes, '7');
  return out;
}
void BM_HostileByte26File(benchmark::State& state) {
  RunFile(state, Byte26ThenJunk);
}
BENCHMARK(BM_HostileByte26File)->Arg(0)->Arg(100 * kMB)->Unit(benchmark::kMicrosecond);
void BM_HostileCrLine(benchmark::State& state) {
  RunFile(state, CrThenJunk);
}
BENCHMARK(BM_HostileCrLine)->Arg(0)->Arg(100 * kMB)->Unit(benchmark::kMicrosecond);

std::string LineRepetition(std::size_t bytes) {
  std::string out = "M 0 0 L";
  out += Repeat(" 1 2 3 4", bytes);
  return out;
}
void BM_HostileRepetitionL(benchmark::State& state) {
  RunRoad(state, LineRepetition);
}
BENCHMARK(BM_HostileRepetitionL)
    ->Arg(10000000)
    ->Arg(100000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

std::string ArcRepetition(std::size_t bytes) {
  std::string out = "M 0 0 A";
  out += Repeat(" 5 30 1 0 10 10 7 -45 0 1 0 0", bytes);
  return out;
}
void BM_HostileRepetitionA(benchmark::State& state) {
  RunRoad(state, ArcRepetition);
}
BENCHMARK(BM_HostileRepetitionA)
    ->Arg(10000000)
    ->Arg(100000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Coordinates of ten thousand digits, and exponents of ten thousand digits.
std::string LongNumbers(std::size_t bytes) {
  const std::string digits(10000, '7');
  std::string piece = " 1";
  piece += digits;
  piece += " -0.";
  piece += digits;
  piece += "E";
  piece += digits;
  std::string out = "M 0 0 L";
  out += Repeat(piece, bytes);
  return out;
}
void BM_HostileLongNumbers(benchmark::State& state) {
  RunRoad(state, LongNumbers);
}
BENCHMARK(BM_HostileLongNumbers)
    ->Arg(10000000)
    ->Arg(100000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace pathinc::bench
