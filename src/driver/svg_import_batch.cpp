#include "driver/svg_import_batch.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "files/file_identity.h"
#include "files/host_files.h"
#include "runtime/ordered_window.h"

namespace pathinc {
namespace {

using svgimport::ImportedSvg;
using svgimport::ImportOptions;

// How many files the threads may be ahead of the loop.
constexpr std::size_t kMostAhead = 8;
// Larger files are left to the loop: several of them held at once would cost more memory than
// the time they save.
constexpr std::size_t kMostFileBytesAhead = std::size_t{1} << 20;

// A file read and imported ahead of its turn, and the file as it was before it was read.
struct Ahead {
  bool usable = false;
  FileIdentity read;
  ImportedSvg result;
};

// Reads and imports `name` ahead of its turn. Only a regular file is read here: a pipe put in
// the place of a listed file could block the thread, and with it the end of the run.
Ahead ImportAhead(const std::string& name, const ImportOptions& options) {
  Ahead ahead;
  // The identity before the read is the one compared in the file's turn: a change made during
  // or after the read changes what that later look finds.
  ahead.read = FileIdentity::Of(InputFilePath(name));
  ahead.usable = ahead.read.known && ahead.read.regular && ahead.read.size <= kMostFileBytesAhead;
  if (ahead.usable) ahead.result = svgimport::ReadAndImport(name, options);
  return ahead;
}

}  // namespace

svgimport::FolderImportSummary ImportSvgFolder(const ImportOptions& options,
                                               const svgimport::DiagnosticSink& sink,
                                               std::size_t jobs) {
  svgimport::FolderImport folder(options, sink);
  const std::vector<std::string>& names = folder.names();
  // Reading and importing show nothing and write nothing (the import's findings are data until
  // the turn says them), so what the turns say and write is what a run on one thread says and
  // writes. Every index is waited for, also those of files the turn passes over.
  std::vector<Ahead> ring(kMostAhead);
  OrderedWindow window(names.size(), jobs, kMostAhead, [&](std::size_t index, std::size_t worker) {
    Ahead& slot = ring[index % kMostAhead];
    slot = Ahead{};
    if (worker == 0) return;  // the loop's own thread: the file is imported in its turn
    try {
      slot = ImportAhead(names[index], options);
    } catch (const std::exception&) {
      slot = Ahead{};  // out of memory: the turn imports the file
    }
  });
  for (std::size_t index = 0; index < names.size(); ++index) {
    window.Wait(index);
    Ahead& ahead = ring[index % kMostAhead];
    // The file as it is now must be the file that was read.
    const bool taken =
        ahead.usable && FileIdentity::Of(InputFilePath(names[index])).Same(ahead.read);
    folder.Turn(index, taken ? &ahead.result : nullptr);
    ahead = Ahead{};
  }
  return folder.summary();
}

}  // namespace pathinc
