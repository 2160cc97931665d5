// What the batch loop tells whoever watches the run: which file it takes up, the first line it
// read from it, the listeners of its conversion, what the conversion gave, and that the file is
// done. Nothing watches by default; the diagnostics install an observer for the length of a run.
#pragma once

#include <string_view>

#include "conversion/converter.h"

namespace pathinc {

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
  // The file is converted; its include file is written next.
  virtual void FileConverted(const Conversion& /*conversion*/) {}
  // The output file has been written, or its writing failed and was continued.
  virtual void FileDone() = 0;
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
