#include <exception>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/conversion_ahead.h"
#include "driver/driver.h"
#include "driver/file_identity_posix.h"
#include "driver/host_files.h"
#include "runtime/errors.h"
#include "runtime/ordered_window.h"

namespace pathinc {
namespace {

struct Slot {
  bool usable = false;
  FileIdentity read;  // the input as it was before it was read
  AheadResult result;
};

// Reads and converts `name` with every report held; false when any was held.
bool ConvertHeld(Converter& converter, const BatchObserver& observer, const std::string& name,
                 AheadResult& result) {
  ReportCapture capture;
  {
    DataFile file;
    file.OpenForReading(InputFilePath(name));
    file.ReadLine(result.path_data);
    file.Close();
  }
  if (!capture.empty() || result.path_data.size() > ConversionAhead::kMostPathBytes) {
    return false;
  }
  const std::string_view figure = std::string_view(name).substr(0, name.find('.'));
  result.watch = observer.WatchAhead(name, result.path_data);
  result.conversion =
      converter.Convert(PathDataOf(result.path_data), figure,
                        result.watch ? result.watch->Hooks() : result.recording.Hooks());
  return capture.empty() && result.conversion.measured;
}

// Reads and converts names[index] into a slot that the loop may take in the file's turn.
Slot MakeSlot(Converter& converter, const BatchObserver& observer, const std::string& name) {
  Slot slot;
  try {
    // The identity before the read is the one compared in the file's turn: a change made during
    // or after the read changes what that later look finds.
    slot.read = FileIdentity::Of(InputFilePath(name));
    // A file whose size alone rules it out is left to the loop without being read here, and
    // so is anything but a regular file (a pipe put in its place could block the thread).
    slot.usable = slot.read.known && slot.read.regular && slot.read.size >= 0 &&
                  static_cast<std::size_t>(slot.read.size) <= ConversionAhead::kMostFileBytes &&
                  converter.ready() && ConvertHeld(converter, observer, name, slot.result);
  } catch (const std::exception&) {
    slot.usable = false;  // out of memory: the loop converts the file
  }
  if (!slot.usable) slot.result = AheadResult{};
  return slot;
}

}  // namespace

// Files are made ahead in the order of the batch by the window's threads (see OrderedWindow),
// and by the loop when none has started the one it waits for. Each thread makes its own
// factory, and the stand-in's objects share nothing between factories: each thread converts
// with a Converter of its own (the loop's for files ahead is not the one it converts in turn
// with, whose bounds are those of the file before).
struct ConversionAhead::State {
  State(const std::vector<std::string>& n, const BatchObserver& o, std::size_t jobs)
      : names(n),
        observer(o),
        converters(jobs + 1),
        ring(kMostAhead),
        window(n.size(), jobs, kMostAhead,
               [this](std::size_t index, std::size_t worker) { Make(index, worker); }) {}

  // Converts names[index] into its place in the ring, nothing it raises shown.
  void Make(std::size_t index, std::size_t worker) {
    Slot& slot = ring[index % kMostAhead];
    try {
      NameTag tag("WINMAIN ");
      ReportCapture outside;
      if (!converters[worker]) converters[worker] = std::make_unique<Converter>();
      slot = MakeSlot(*converters[worker], observer, names[index]);
    } catch (const std::exception&) {
      slot = Slot{};  // out of memory: the loop converts that file in its turn
    }
  }

  const std::vector<std::string>& names;
  const BatchObserver& observer;
  std::vector<std::unique_ptr<Converter>> converters;  // by worker, the loop's first
  std::vector<Slot> ring;                              // by index % kMostAhead
  OrderedWindow window;  // last: its threads are stopped before the rest goes
};

ConversionAhead::ConversionAhead(const std::vector<std::string>& names,
                                 const BatchObserver& observer, std::size_t jobs) {
  // With one job the loop converts every file itself, in its turn.
  if (jobs >= 2 && names.size() >= 2) state_ = std::make_unique<State>(names, observer, jobs);
}

ConversionAhead::~ConversionAhead() = default;

bool ConversionAhead::Take(std::size_t index, AheadResult& result) {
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

}  // namespace pathinc
