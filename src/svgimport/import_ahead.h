// The SVG files of an import read and imported ahead of the import's loop, on the threads of an
// ordered window.
//
// The loop looks at file k's .txt, says what the import found and writes the .txt, while the
// files after it are read and imported here. Reading and importing show nothing and write
// nothing (the import's findings are data until the loop says them), so what the loop says and
// writes is what a run on one thread says and writes. The loop takes a file's result only when
// the file is still the one that was read; otherwise it reads and imports the file itself.
//
//   ImportAhead ahead(names, options, jobs);   // starts the threads, where the host allows
//   ImportedSvg svg;
//   if (!ahead.Take(k, svg)) svg = ReadAndImport(names[k], options);
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "driver/regular_file.h"
#include "svgimport/svg_import.h"

namespace pathinc::svgimport {

struct ImportedSvg {
  using Read = FileRead;
  Read read = Read::kFailed;
  SvgImport import;  // when read
};

// Reads input/<name>, at most options.xml.max_file_bytes of it, and imports what it read.
ImportedSvg ReadAndImport(const std::string& name, const ImportOptions& options);

class ImportAhead {
 public:
  // How many files the threads may be ahead of the loop.
  static constexpr std::size_t kMostAhead = 8;
  // Larger files are left to the loop: several of them held at once would cost more memory
  // than the time they save.
  static constexpr std::size_t kMostFileBytes = std::size_t{1} << 20;

  // `names` (the SVG files in the order of the import) and `options` must outlive this object.
  // `jobs` threads import ahead; none is started for one job or fewer than two files, nor where
  // the host does not allow it.
  ImportAhead(const std::vector<std::string>& names, const ImportOptions& options,
              std::size_t jobs);
  // Stops the thread (the file it is on is finished first) and drops what it made.
  ~ImportAhead();
  ImportAhead(const ImportAhead&) = delete;
  ImportAhead& operator=(const ImportAhead&) = delete;

  // The result for names[index], waiting for it; false when the loop must read and import that
  // file itself (among others when the file is no longer the one that was read). Every index is
  // taken, in ascending order, also those of files the loop then passes over.
  bool Take(std::size_t index, ImportedSvg& result);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace pathinc::svgimport
