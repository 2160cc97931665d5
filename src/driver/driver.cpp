#include "driver/driver.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "conversion/converter.h"
#include "driver/batch_observer.h"
#include "driver/file_conversion.h"
#include "files/file_identity.h"
#include "files/host_files.h"
#include "runtime/errors.h"
#include "runtime/exit_codes.h"
#include "runtime/ordered_window.h"

namespace pathinc {
namespace {

// The text of a large output goes to its file in pieces of this size, one piece of memory used
// again and again.
constexpr std::size_t kOutputPieceSize = std::size_t{256} << 10;

// What every output ends with after its text.
constexpr std::string_view kTextEnd = "\r\n";

// How many files the threads may be ahead of the loop.
constexpr std::size_t kMostAhead = 16;
// Files larger than this are not read ahead at all (their first line may be short, but reading
// all of a large file twice costs more than converting it in turn).
constexpr std::size_t kMostFileBytesAhead = std::size_t{4} << 20;
// A result ahead whose first line is longer than this is dropped: the loop converts the file
// in its turn, writing the text in pieces rather than holding it whole.
constexpr std::size_t kMostPathBytesAhead = std::size_t{1} << 20;

// Writes an output's text as it is made. The file is opened when the first piece arrives (a
// text of one piece is opened and written after it is whole, as a whole text is). The reports
// of the open and the writes are raised on the loop's reports, which the loop shows once the
// text is complete: there, after whatever the conversion itself reports, is where a whole text
// would meet them. After a piece whose write raised a report, the rest of the text is not
// written (as one failed write of the whole text stops). A read-only output keeps the pieces
// instead, to be left alone when it already holds the whole text.
class OutputPieces final : public TextPieces {
 public:
  OutputPieces(Reports& reports, DataFile& file, std::string path)
      : reports_(reports), file_(file), path_(std::move(path)) {}

  // Writes the piece and gives its buffer back empty, for the next one.
  void TakePiece(std::string& text) override {
    if (!opened_ && !whole_) whole_ = ReadOnlyOutput(path_);
    if (whole_) {
      Step([this, &text] { kept_.append(text); });
    } else {
      Write(text);
    }
    text.clear();
  }

  // Writes `end` after the text (opening the file when no piece came).
  void Finish(std::string_view end) {
    if (whole_) {
      if (!file_.LeaveIfSame(path_, kept_, end)) {
        file_.OpenForWriting(path_);
        file_.Write(kept_, end);
      }
      std::string().swap(kept_);
      return;
    }
    if (!opened_) {
      opened_ = true;
      file_.OpenForWriting(path_);
    }
    file_.Write(end);
  }

 private:
  // Opens the file with the first piece, and writes unless a write has failed.
  void Write(std::string_view text) {
    if (!opened_) {
      opened_ = true;
      Step([this] { file_.OpenForWriting(path_); });
    }
    if (stopped_) return;
    stopped_ = Step([this, text] { file_.Write(text); });
  }

  // Runs `step`; true when it raised a report. A step that cannot get the memory it needs (a
  // name to keep) reports that.
  template <class Work>
  bool Step(Work step) {
    const std::uint64_t before = reports_.count();
    try {
      step();
    } catch (const std::exception&) {
      reports_.Raise(kOutOfMemory);
    }
    return reports_.count() != before;
  }

  Reports& reports_;
  DataFile& file_;
  std::string path_;
  bool opened_ = false;
  bool stopped_ = false;
  bool whole_ = false;  // a read-only output: the pieces are kept
  std::string kept_;
};

// A file converted ahead of its turn, and the file as it was before it was read.
struct Ahead {
  bool usable = false;
  FileIdentity read;
  FileResult result;
};

// Reads and converts `name` ahead of its turn; unusable where the loop must convert it in its
// turn: a file that is no regular file (a pipe could block the thread) or too large, a read
// that raised a report (the file may change before its turn), a geometry not measured (the
// turn falls back on the bounds of the file before), a long text, a report lost for memory.
Ahead ConvertAhead(Converter& converter, const std::string& name, const FileWants& wants) {
  Ahead ahead;
  // The identity before the read is the one compared in the file's turn: a change made during
  // or after the read changes what that later look finds.
  ahead.read = FileIdentity::Of(InputFilePath(name));
  if (!ahead.read.known || !ahead.read.regular || ahead.read.size > kMostFileBytesAhead ||
      !converter.ready()) {
    return ahead;
  }
  ahead.result = ConvertFile(converter, name, wants);
  const FileResult& r = ahead.result;
  ahead.usable = r.read_reports.empty() && r.path_data.size() <= kMostPathBytesAhead &&
                 r.conversion.measured && !r.conversion_reports.lost();
  if (!ahead.usable) ahead.result = FileResult{};
  return ahead;
}

}  // namespace

std::int32_t WinMain(InstanceHandle, InstanceHandle, const char*, std::int32_t) {
  return RunBatch(OrderedWindow::DefaultWorkers());
}

std::int32_t RunBatch(std::size_t jobs) {
  Converter converter;
  return RunBatch(converter, jobs);
}

std::int32_t RunBatch(Converter& converter, std::size_t jobs) {
  if (!converter.ready()) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX",
                  static_cast<unsigned long>(static_cast<std::uint32_t>(converter.factory_result())));
    CurrentBatchObserver().RunRefused(
        std::string("the Direct2D factory could not be created (HRESULT ") + code +
        "): nothing was converted");
    return kExitNoDirect2D;
  }
  // The loop's own reports: those of the output files.
  Reports reports;
  NameTag tag(reports, "WINMAIN ");
  RemoveStrayOutputTemporaries();

  std::vector<std::string> names;
  {
    InputSearch search;
    for (std::string name; search.Next(name);) names.push_back(std::move(name));
  }
  BatchObserver& observer = CurrentBatchObserver();
  const FileWants wants = observer.Wants();

  // The files after the one in its turn are read and converted on the window's threads, each
  // with a Converter of its own (each thread makes its own factory, and the stand-in's objects
  // share nothing between factories). Files in their turn are converted by the loop, with the
  // converter whose bounds are those of the file before.
  std::vector<Ahead> ring(kMostAhead);
  std::vector<std::unique_ptr<Converter>> converters(jobs + 1);
  OrderedWindow window(names.size(), jobs, kMostAhead, [&](std::size_t index, std::size_t worker) {
    Ahead& slot = ring[index % kMostAhead];
    slot = Ahead{};
    if (worker == 0) return;  // the loop's own thread: the file is converted in its turn
    try {
      if (!converters[worker]) converters[worker] = std::make_unique<Converter>();
      slot = ConvertAhead(*converters[worker], names[index], wants);
    } catch (const std::exception&) {
      slot = Ahead{};  // out of memory: the loop converts that file in its turn
    }
  });

  DataFile file(reports);
  for (std::size_t index = 0; index < names.size(); ++index) {
    const std::string& file_name = names[index];
    const std::string_view figure = FigureName(file_name);
    observer.FileStarted(file_name, figure);
    window.Wait(index);
    Ahead& ahead = ring[index % kMostAhead];
    // The file as it is now must be the file that was read.
    const bool made_ahead =
        ahead.usable && FileIdentity::Of(InputFilePath(file_name)).Same(ahead.read);
    OutputPieces output(reports, file, OutputFilePath(figure));
    FileResult made;
    if (made_ahead) {
      made = std::move(ahead.result);
      converter.RememberBounds(made.conversion.bounds);
    } else {
      made = ConvertFile(converter, file_name, wants, &output, kOutputPieceSize);
    }
    ahead = Ahead{};

    ShowReports(made.read_reports);
    observer.FirstLineRead(made.path_data);
    const bool explained = made.walk_checked && !made.conversion_reports.empty();
    if (explained) observer.WalkChecked(made.walk_warnings);
    ShowReports(made.conversion_reports);
    if (made.walk_checked && !explained) observer.WalkChecked(made.walk_warnings);
    observer.FileConverted(made);

    if (made.conversion.in_pieces) {
      output.Finish(kTextEnd);
    } else if (!file.LeaveIfSame(OutputFilePath(figure), made.conversion.text, kTextEnd)) {
      // A read-only output that already holds the text is not written, and no error.
      file.OpenForWriting(OutputFilePath(figure));
      ShowReports(reports);
      file.Write(made.conversion.text, kTextEnd);
    }
    ShowReports(reports);
    made = FileResult{};  // dropped once written
    file.Close();
    ShowReports(reports);
    if (file.left_unchanged()) observer.OutputUnchanged();
    observer.FileDone();
  }
  return 0;
}

}  // namespace pathinc
