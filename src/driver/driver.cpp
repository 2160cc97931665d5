#include "driver/driver.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "conversion/converter.h"
#include "driver/batch_observer.h"
#include "driver/conversion_ahead.h"
#include "driver/host_files.h"
#include "runtime/errors.h"
#include "runtime/large_buffer.h"

namespace pathinc {
namespace {

// The text of a large output goes to its file in pieces of this size, one piece of memory used
// again and again.
constexpr std::size_t kOutputPieceSize = std::size_t{4} << 20;

// The text before the first "." of the file name; the whole name when it has none.
std::string_view FigureName(std::string_view file_name) {
  return file_name.substr(0, file_name.find('.'));
}

// Writes an output's text as it is made. The file is opened when the first piece arrives (a
// text of one piece is opened and written after it is whole, as a whole text is). The reports
// of the open and the writes are held back and shown by Finish, once the text is complete:
// there, after whatever the conversion itself reports, is where a whole text would meet them.
// After a piece whose write raised a report, the rest of the text is not written (as one
// failed write of the whole text stops).
//
// A text of more than one piece is written on a thread of its own while the next pieces are
// made, each piece copied into one of a few buffers that go round between the two threads.
class OutputPieces final : public TextPieces {
 public:
  OutputPieces(DataFile& file, std::string path) : file_(file), path_(std::move(path)) {}
  ~OutputPieces() { StopWriter(); }
  OutputPieces(const OutputPieces&) = delete;
  OutputPieces& operator=(const OutputPieces&) = delete;

  void Piece(std::string_view text) override {
    if (!writer_.joinable() && (text.size() < kOutputPieceSize || !StartWriter())) {
      Write(text);
      return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !spare_.empty() || in_flight_ < kBuffers; });
    std::string buffer;
    if (!spare_.empty()) {
      buffer = std::move(spare_.back());
      spare_.pop_back();
    } else {
      ++in_flight_;
    }
    lock.unlock();
    buffer.assign(text);  // a spare buffer has the room already
    lock.lock();
    pending_.push_back(std::move(buffer));
    lock.unlock();
    changed_.notify_all();
  }

  // Waits for the writes, then shows the held reports; opens the file first when no piece came.
  void Finish() {
    StopWriter();
    if (!opened_) {
      opened_ = true;
      file_.OpenForWriting(path_);
    }
    std::vector<ReportCapture::Held> held;
    held.swap(held_);
    ReportCapture::Show(held);
  }

 private:
  static constexpr std::size_t kBuffers = 3;

  // Opens the file with the first piece, and writes unless a write has failed; reports held.
  void Write(std::string_view text) {
    if (!opened_) {
      opened_ = true;
      Hold([this] { file_.OpenForWriting(path_); });
    }
    if (stopped_) return;
    stopped_ = Hold([this, text] { file_.Write(text); });
  }

  // Runs `step` with its reports held; true when it raised one.
  template <class Step>
  bool Hold(Step step) {
    ReportCapture capture;
    step();
    held_.insert(held_.end(), capture.held().begin(), capture.held().end());
    return !capture.held().empty();
  }

  bool StartWriter() {
    try {
      writer_ = std::thread([this] { WriteQueued(); });
      return true;
    } catch (const std::exception&) {
      return false;  // written on this thread
    }
  }

  void WriteQueued() {
    NameTag tag("WINMAIN ");
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return !pending_.empty() || done_; });
      if (pending_.empty()) return;
      std::string piece = std::move(pending_.front());
      pending_.pop_front();
      lock.unlock();
      Write(piece);
      lock.lock();
      spare_.push_back(std::move(piece));
      changed_.notify_all();
    }
  }

  void StopWriter() {
    if (!writer_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    writer_.join();
  }

  DataFile& file_;
  std::string path_;
  bool opened_ = false;
  bool stopped_ = false;
  std::vector<ReportCapture::Held> held_;

  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> pending_;  // pieces to write, first to last
  std::vector<std::string> spare_;   // written pieces' buffers
  std::size_t in_flight_ = 0;        // buffers made so far
  bool done_ = false;                // no more pieces come
};

}  // namespace

std::int32_t WinMain(InstanceHandle, InstanceHandle, const char*, std::int32_t) {
  NameTag tag("WINMAIN ");
  RemoveStrayOutputTemporaries();
  Converter converter;
  if (!converter.ready()) return 0;

  std::vector<std::string> names;
  {
    InputSearch search;
    for (std::string name; search.Next(name);) names.push_back(std::move(name));
  }
  // The files after the one being converted are read and converted on a second thread.
  ConversionAhead ahead(names);

  DataFile file;
  std::string path_data;
  AheadResult made;
  BatchObserver& observer = CurrentBatchObserver();
  for (std::size_t index = 0; index < names.size(); ++index) {
    const std::string& file_name = names[index];
    const std::string_view figure = FigureName(file_name);
    observer.FileStarted(file_name, figure);
    const bool made_ahead = ahead.Take(index, made);
    if (made_ahead) {
      path_data.swap(made.path_data);
    } else {
      file.OpenForReading(InputFilePath(file_name));
      file.ReadLine(path_data);
      file.Close();
    }
    observer.FirstLineRead(path_data);

    if (made_ahead) {
      converter.RememberBounds(made.conversion.bounds);
      file.OpenForWriting(OutputFilePath(figure));
      DiscardWhileWriting(std::move(made.conversion.text),
                          [&file](std::string_view text) { file.Write(text); });
    } else {
      OutputPieces output(file, OutputFilePath(figure));
      Conversion converted =
          converter.ConvertInPieces(path_data, figure, output, kOutputPieceSize);
      if (converted.in_pieces) {
        output.Finish();
      } else {
        file.OpenForWriting(OutputFilePath(figure));
        // The text is dropped once written: its memory may serve the file's cache meanwhile.
        DiscardWhileWriting(std::move(converted.text),
                            [&file](std::string_view text) { file.Write(text); });
      }
    }
    file.Write("\r\n");
    file.Close();
    observer.FileDone();
  }
  return 0;
}

}  // namespace pathinc
