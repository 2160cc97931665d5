// What the batch loop tells whoever watches the run, in each file's turn: which file it takes
// up, the first line it read from it, the warnings of its walk, what the conversion gave, and
// that the file is done. Nothing watches by default; the diagnostics install an observer for
// the length of a run.
#pragma once

#include <string_view>
#include <vector>

#include "driver/file_conversion.h"
#include "runtime/diagnostic.h"

namespace pathinc {

class BatchObserver {
 public:
  virtual ~BatchObserver() = default;
  // `file_name` is the name the search gave (without folder), `figure` its output name.
  virtual void FileStarted(std::string_view file_name, std::string_view figure) = 0;
  // The path data read from the file (empty after a failed read).
  virtual void FirstLineRead(std::string_view path_data) = 0;
  // What the run wants of each file's conversion beside its text. Asked once, before the
  // first file; the files may then be converted on any thread, ahead of their turn.
  virtual FileWants Wants() const { return {}; }
  // The warnings of the file's walk (when its walk was checked): told before the reports of the
  // conversion, which they explain, when it raised any, else after the conversion.
  virtual void WalkChecked(const std::vector<Diagnostic>& /*warnings*/) {}
  // The file is converted, its reports shown; its include file is written next.
  virtual void FileConverted(const FileResult& /*result*/) {}
  // The output file already held exactly the bytes of the conversion and was left as it was;
  // told just before FileDone.
  virtual void OutputUnchanged() {}
  // The output file has been written, or its writing failed and was continued.
  virtual void FileDone() = 0;
  // The run converts nothing, for the reason `reason` names; the batch ends at once.
  virtual void RunRefused(std::string_view /*reason*/) {}
};

// The observer of the running batch; one that does nothing when none is installed.
BatchObserver& CurrentBatchObserver();

// Installs an observer for the lifetime of this object, restoring the previous one after.
class ScopedBatchObserver {
 public:
  explicit ScopedBatchObserver(BatchObserver& observer);
  ~ScopedBatchObserver();
  ScopedBatchObserver(const ScopedBatchObserver&) = delete;
  ScopedBatchObserver& operator=(const ScopedBatchObserver&) = delete;

 private:
  BatchObserver* previous_;
};

}  // namespace pathinc
