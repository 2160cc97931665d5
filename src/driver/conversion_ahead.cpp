/*
 * One worker thread converts the files in order and queues a slot for each, usable or not, while
 * Take pops slots from the front in the same order. The queue, taken_ and stop_ are shared under
 * mutex_, and both sides sleep on changed_. A false from Take leaves the file to the caller.
 */
#include "driver/conversion_ahead.h"

#include <exception>
#include <string_view>
#include <utility>

#include "driver/host_files.h"
#include "runtime/errors.h"

namespace pathinc {

ConversionAhead::ConversionAhead(const std::vector<std::string>& names) : names_(names) {
  if (names_.size() < 2 || !HostConvertsOnSecondThread()) return;
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::exception&) {
    // No second thread: the loop converts every file itself.
  }
}

ConversionAhead::~ConversionAhead() {
  {
    // Set under the lock, so a thread between its test and its sleep cannot miss the wake-up.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool ConversionAhead::Take(std::size_t index, AheadResult& result) {
  if (!thread_.joinable()) return false;
  std::unique_lock<std::mutex> lock(mutex_);
  if (index != taken_) return false;
  changed_.wait(lock, [this] { return !done_.empty() || stop_; });
  if (done_.empty()) return false;
  Slot slot = std::move(done_.front());
  done_.pop_front();
  // An unusable slot is counted too, so the next index still meets its own slot.
  ++taken_;
  lock.unlock();
  changed_.notify_all();
  if (!slot.usable) return false;
  result = std::move(slot.result);
  return true;
}

void ConversionAhead::Run() {
  NameTag tag("WINMAIN ");
  ReportCapture outside;  // nothing this thread raises is ever shown
  Converter converter;
  for (std::size_t index = 0; index < names_.size(); ++index) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // taken_ never passes index, so the unsigned difference cannot wrap; with 3 taken, index 18
      // goes ahead and 19 waits.
      changed_.wait(lock, [this, index] { return stop_ || index - taken_ < kMostAhead; });
      if (stop_) return;
    }
    Slot slot;
    try {
      slot.usable = converter.ready() && ConvertHeld(converter, names_[index], slot.result);
    } catch (const std::exception&) {
      slot = Slot{};  // out of memory: the loop converts the file
    }
    if (!slot.usable) slot.result = AheadResult{};
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
      done_.push_back(std::move(slot));
    }
    changed_.notify_all();
  }
}

bool ConversionAhead::ConvertHeld(Converter& converter, const std::string& name,
                                  AheadResult& result) {
  ReportCapture capture;
  {
    DataFile file;
    file.OpenForReading(InputFilePath(name));
    file.ReadLine(result.path_data);
    file.Close();
  }
  if (!capture.empty() || result.path_data.size() > kMostPathBytes) return false;
  const std::string_view figure = std::string_view(name).substr(0, name.find('.'));
  result.conversion = converter.Convert(result.path_data, figure);
  // The conversion's own reports land in the same capture as those of the read, so it is tested
  // again.
  return capture.empty() && result.conversion.measured;
}

}  // namespace pathinc
