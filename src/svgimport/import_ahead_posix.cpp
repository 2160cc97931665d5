#include <exception>
#include <memory>
#include <utility>

#include "driver/file_identity_posix.h"
#include "driver/host_files.h"
#include "runtime/ordered_window.h"
#include "svgimport/import_ahead.h"

namespace pathinc::svgimport {
namespace {

struct Slot {
  bool usable = false;
  FileIdentity read;  // the file as it was before it was read
  ImportedSvg result;
};

Slot MakeSlot(const std::string& name, const ImportOptions& options) {
  Slot slot;
  try {
    // The identity before the read is the one compared in the file's turn: a change made during
    // or after the read changes what that later look finds.
    slot.read = FileIdentity::Of(InputFilePath(name));
    // Only a regular file is read here: a pipe put in the place of a listed file could block
    // the thread, and with it the end of the run.
    slot.usable = slot.read.known && slot.read.regular && slot.read.size >= 0 &&
                  static_cast<std::size_t>(slot.read.size) <= ImportAhead::kMostFileBytes;
    if (slot.usable) slot.result = ReadAndImport(name, options);
  } catch (const std::exception&) {
    slot.usable = false;  // out of memory: the loop imports the file
  }
  if (!slot.usable) slot.result = ImportedSvg{};
  return slot;
}

}  // namespace

// Files are made ahead in order by the window's threads (see OrderedWindow), and by the loop
// when none has started the one it waits for.
struct ImportAhead::State {
  State(const std::vector<std::string>& n, const ImportOptions& o, std::size_t jobs)
      : names(n),
        options(o),
        ring(kMostAhead),
        window(n.size(), jobs, kMostAhead, [this](std::size_t index, std::size_t) {
          ring[index % kMostAhead] = MakeSlot(names[index], options);
        }) {}

  const std::vector<std::string>& names;
  const ImportOptions& options;
  std::vector<Slot> ring;  // by index % kMostAhead
  OrderedWindow window;    // last: its threads are stopped before the rest goes
};

ImportAhead::ImportAhead(const std::vector<std::string>& names, const ImportOptions& options,
                         std::size_t jobs) {
  // With one job the loop reads and imports every file itself, in its turn.
  if (jobs >= 2 && names.size() >= 2) state_ = std::make_unique<State>(names, options, jobs);
}

ImportAhead::~ImportAhead() = default;

bool ImportAhead::Take(std::size_t index, ImportedSvg& result) {
  if (!state_) return false;
  State& s = *state_;
  s.window.Wait(index);
  Slot& slot = s.ring[index % kMostAhead];
  // The file as it is now must be the file that was read.
  if (!slot.usable || !FileIdentity::Of(InputFilePath(s.names[index])).Same(slot.read)) {
    return false;
  }
  result = std::move(slot.result);
  return true;
}

}  // namespace pathinc::svgimport
