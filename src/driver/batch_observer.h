// What the batch loop tells whoever watches the run: which file it takes up, the first line it
// read from it, the listeners of its conversion, what the conversion gave, and that the file is
// done. Nothing watches by default; the diagnostics install an observer for the length of a run.
#pragma once

#include <memory>
#include <string_view>

#include "conversion/converter.h"

namespace pathinc {

// An observer's watch of one file's conversion made away from the batch loop, ahead of the
// file's turn and on another thread: the conversion is made with its hooks there, and the watch
// is handed back to the observer in the file's turn.
class AheadWatch {
 public:
  virtual ~AheadWatch() = default;
  virtual ConversionHooks Hooks() = 0;
};

class BatchObserver {
 public:
  virtual ~BatchObserver() = default;
  // `file_name` is the name the search gave (without folder), `figure` its output name.
  virtual void FileStarted(std::string_view file_name, std::string_view figure) = 0;
  // The path data read from the file (empty after a failed read).
  virtual void FirstLineRead(std::string_view path_data) = 0;
  // The listeners of the file's conversion, which follows at once (the path data read stays
  // as it was until the conversion returns).
  virtual ConversionHooks ConversionHooksFor() { return {}; }
  // A watch for the conversion of `file_name` (its first line `path_data`) made ahead of the
  // file's turn; null when the conversion's calls of the hooks are to be recorded there and
  // told again in the turn to the hooks ConversionHooksFor gives. Called on the thread that
  // converts ahead, while the loop goes on: it may read nothing the run changes.
  virtual std::unique_ptr<AheadWatch> WatchAhead(std::string_view /*file_name*/,
                                                 std::string_view /*path_data*/) const {
    return nullptr;
  }
  // In the turn of a file converted ahead under `watch` (one WatchAhead made), in place of
  // ConversionHooksFor and the calls of its hooks.
  virtual void WatchedAhead(AheadWatch& /*watch*/) {}
  // The file is converted; its include file is written next.
  virtual void FileConverted(const Conversion& /*conversion*/) {}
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
