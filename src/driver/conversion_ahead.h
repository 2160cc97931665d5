// The files of a batch converted ahead of the batch loop, on the threads of an ordered window.
//
// The loop converts file k while the files after it are read and converted here, each with its
// reports held back (see ReportCapture). The loop takes a file's result only when nothing was
// held for it and its geometry was measured; otherwise it reads and converts the file itself, in
// order, so that every report is shown where a run on one thread shows it, its answer applies
// there, and whatever the loop does after a report is exactly what it did before. Nothing here
// writes a file or shows anything: a Cancel in the loop ends the run with nothing written after
// the cancelled file.
//
//   ConversionAhead ahead(names, observer, jobs);   // starts the threads, where the host allows
//   AheadResult r;
//   if (ahead.Take(k, r)) ...                  // r.path_data, r.conversion, r.watch or r.recording
//   else ...                                   // convert names[k] in its turn
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "conversion/conversion_recording.h"
#include "conversion/converter.h"
#include "driver/batch_observer.h"

namespace pathinc {

struct AheadResult {
  std::string path_data;  // the input's first line
  Conversion conversion;  // its whole text and bounds
  // The batch observer's watch of the conversion, handed to it in the file's turn; where the
  // observer has none, what the conversion told its listeners, to be replayed into the batch's
  // in the file's turn.
  std::unique_ptr<AheadWatch> watch;
  ConversionRecording recording;
};

class ConversionAhead {
 public:
  // Input files whose first line is longer than this are left to the loop (which writes their
  // text in pieces rather than whole).
  static constexpr std::size_t kMostPathBytes = std::size_t{1} << 20;
  // Files larger than this are not read ahead at all (their first line may be short, but
  // reading all of a large file twice costs more than converting it in turn).
  static constexpr std::size_t kMostFileBytes = std::size_t{4} << 20;
  // How many files the threads may be ahead of the loop.
  static constexpr std::size_t kMostAhead = 16;

  // `names`: the input files in the order of the batch; they and `observer` (whose watches the
  // conversions are made under) must outlive this object. `jobs` threads convert ahead; none is
  // started for one job or fewer than two files, nor where the host does not allow it.
  ConversionAhead(const std::vector<std::string>& names, const BatchObserver& observer,
                  std::size_t jobs);
  // Stops the thread (the file it is on is finished first) and drops what it made.
  ~ConversionAhead();
  ConversionAhead(const ConversionAhead&) = delete;
  ConversionAhead& operator=(const ConversionAhead&) = delete;

  // The result for names[index], waiting for it; false when the loop must convert that file
  // itself, among others when the input file is no longer the one that was read (removed,
  // replaced or changed since, e.g. while a report waited for its answer, or an input that is
  // a link to an output written since). Indexes are taken in ascending order.
  bool Take(std::size_t index, AheadResult& result);

  // The host's part: on Windows no second thread touches Direct2D (the factory is
  // single-threaded), so nothing is converted ahead there.
  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace pathinc
