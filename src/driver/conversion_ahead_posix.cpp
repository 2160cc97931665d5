#include <sys/stat.h>

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "driver/conversion_ahead.h"
#include "driver/driver.h"
#include "driver/host_files.h"
#include "runtime/errors.h"

namespace pathinc {
namespace {

// What tells one state of an input file from another: a file replaced, rewritten or removed
// since it was read no longer matches.
struct FileIdentity {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  static FileIdentity Of(const std::string& path) {
    struct stat st {};
    FileIdentity id;
    if (::stat(path.c_str(), &st) != 0) return id;
    id.known = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modified = st.st_mtim;
    id.changed = st.st_ctim;
    return id;
  }
  bool Same(const FileIdentity& o) const {
    return known && o.known && device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

struct Slot {
  bool made = false;  // the conversion ahead is done (whether or not its result is usable)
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
    // A file whose size alone rules it out is left to the loop without being read here.
    slot.usable = slot.read.known && slot.read.size >= 0 &&
                  static_cast<std::size_t>(slot.read.size) <= ConversionAhead::kMostFileBytes &&
                  converter.ready() && ConvertHeld(converter, observer, name, slot.result);
  } catch (const std::exception&) {
    slot.usable = false;  // out of memory: the loop converts the file
  }
  if (!slot.usable) slot.result = AheadResult{};
  slot.made = true;
  return slot;
}

}  // namespace

// Files are claimed in the order of the batch, each by one thread: the second thread claims the
// next file nobody has claimed, up to kMostAhead past the loop; the loop claims its own file
// when nobody has, and converts it in its turn; and while the file it waits for is still being
// converted, the loop converts the next unclaimed one ahead as well, held like the second
// thread's, so that neither thread idles while the other has work. Each thread makes its own
// factory, and the stand-in's objects share nothing between factories: each thread converts
// with a Converter of its own (the loop's for files ahead is not the one it converts in turn
// with, whose bounds are those of the file before). The files claimed and not yet taken lie
// within kMostAhead of the loop's, so each has a place of its own in a ring made beforehand:
// nothing is allocated while the lock is held, and no failure there can lose a result.
struct ConversionAhead::State {
  State(const std::vector<std::string>& n, const BatchObserver& o)
      : names(n), observer(o), ring(kMostAhead) {}

  Slot& Place(std::size_t index) { return ring[index % kMostAhead]; }

  void Run() {
    NameTag tag("WINMAIN ");
    ReportCapture outside;  // nothing this thread raises is ever shown
    Converter converter;
    for (;;) {
      std::size_t index = 0;
      {
        std::unique_lock<std::mutex> lock(mutex);
        if (claimed - taken >= kMostAhead) {
          // Full: resumes once the loop has taken half of what is waiting, so that the two
          // threads do not wake each other for every file.
          ahead_waiting = true;
          changed.wait(lock, [this] { return stop || claimed - taken <= kMostAhead / 2; });
          ahead_waiting = false;
        }
        if (stop || claimed >= names.size()) return;
        index = claimed++;
      }
      Slot slot = MakeSlot(converter, observer, names[index]);
      bool wake = false;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (stop) return;
        Place(index) = std::move(slot);
        wake = loop_waiting;
      }
      if (wake) changed.notify_all();
    }
  }

  const std::vector<std::string>& names;
  const BatchObserver& observer;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Slot> ring;   // the places of the files from `taken` on
  std::size_t taken = 0;    // index of the file the loop takes next
  std::size_t claimed = 0;  // every file before this index has been claimed
  bool stop = false;
  bool ahead_waiting = false;                 // the thread waits for the loop to take results
  bool loop_waiting = false;                  // the loop waits for a result
  std::unique_ptr<Converter> loop_converter;  // the loop's, for files it converts ahead
  std::thread thread;
};

ConversionAhead::ConversionAhead(const std::vector<std::string>& names,
                                 const BatchObserver& observer)
    : state_(std::make_unique<State>(names, observer)) {
  if (names.size() < 2) return;
  try {
    state_->thread = std::thread([this] { state_->Run(); });
  } catch (const std::exception&) {
    // No second thread: the loop converts every file itself.
  }
}

ConversionAhead::~ConversionAhead() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stop = true;
  }
  state_->changed.notify_all();
  if (state_->thread.joinable()) state_->thread.join();
}

bool ConversionAhead::Take(std::size_t index, AheadResult& result) {
  State& s = *state_;
  if (!s.thread.joinable()) return false;
  std::unique_lock<std::mutex> lock(s.mutex);
  if (index != s.taken) return false;
  Slot slot;
  for (;;) {
    if (index >= s.claimed) {
      // Nobody has claimed it: the loop converts it in its turn.
      s.claimed = index + 1;
      break;
    }
    if (s.Place(index).made) {
      slot = std::move(s.Place(index));
      s.Place(index) = Slot{};
      break;
    }
    if (s.stop) return false;
    if (s.claimed < s.names.size() && s.claimed - s.taken < kMostAhead) {
      // Still being converted: convert the next unclaimed file meanwhile.
      const std::size_t ahead = s.claimed++;
      lock.unlock();
      Slot other;
      try {
        ReportCapture outside;  // nothing the loop raises for a later file is shown now
        if (!s.loop_converter) s.loop_converter = std::make_unique<Converter>();
        other = MakeSlot(*s.loop_converter, s.observer, s.names[ahead]);
      } catch (const std::exception&) {
        other = Slot{};  // out of memory: the loop converts that file in its turn
        other.made = true;
      }
      lock.lock();
      s.Place(ahead) = std::move(other);
      continue;
    }
    s.loop_waiting = true;
    s.changed.wait(lock, [&s, index] { return s.Place(index).made || s.stop; });
    s.loop_waiting = false;
  }
  ++s.taken;
  const bool wake = s.ahead_waiting && s.claimed - s.taken <= kMostAhead / 2;
  lock.unlock();
  if (wake) s.changed.notify_all();
  // The file as it is now must be the file that was read.
  if (!slot.usable || !FileIdentity::Of(InputFilePath(s.names[index])).Same(slot.read)) {
    return false;
  }
  result = std::move(slot.result);
  return true;
}

}  // namespace pathinc
