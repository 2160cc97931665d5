#include <exception>
#include <memory>
#include <utility>

#include "driver/file_identity_posix.h"
#include "driver/host_files.h"
#include "runtime/work_ahead_posix.h"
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

// Files are made ahead in order (see WorkAhead), by the second thread and by the loop while it
// waits for one.
struct ImportAhead::State {
  State(const std::vector<std::string>& n, const ImportOptions& o)
      : names(n), options(o), ahead(n.size(), kMostAhead) {}

  void Run() {
    std::size_t index = 0;
    while (ahead.Claim(index) && ahead.Put(index, MakeSlot(names[index], options))) {
    }
  }

  const std::vector<std::string>& names;
  const ImportOptions& options;
  WorkAhead<Slot> ahead;  // last: its thread is stopped before the rest goes
};

ImportAhead::ImportAhead(const std::vector<std::string>& names, const ImportOptions& options)
    : state_(std::make_unique<State>(names, options)) {
  // Without a second thread the loop imports every file itself.
  // The thread knows the state alone: it outlives state_'s pointer, which is cleared first.
  State* const state = state_.get();
  if (names.size() >= 2) state->ahead.Start([state] { state->Run(); });
}

ImportAhead::~ImportAhead() = default;

bool ImportAhead::Take(std::size_t index, ImportedSvg& result) {
  State& s = *state_;
  Slot slot;
  if (!s.ahead.Take(index, slot,
                    [&s](std::size_t next) { return MakeSlot(s.names[next], s.options); })) {
    return false;
  }
  // The file as it is now must be the file that was read.
  if (!slot.usable || !FileIdentity::Of(InputFilePath(s.names[index])).Same(slot.read)) {
    return false;
  }
  result = std::move(slot.result);
  return true;
}

}  // namespace pathinc::svgimport
